#pragma once
// Whole files the game reads (settings, levels, the scene, scenarios, reports), read only
// when they are regular files and no larger than the bound of their kind. A FIFO in a
// file's place would block the reader for ever and a link to an endless device would
// fill memory: both are refused, by name, without a read.
//
//   std::string fault;
//   auto text = engine::ReadRegularFile(path, engine::kSettingsFileBytes, fault);
//   if (!text) return path.string() + ": " + fault;  // "is a FIFO, not a regular file"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Far beyond what any of the kind holds: the shipped files are a few tens of kilobytes,
// a recording's frame times some megabytes an hour, a campaign's report tens.
inline constexpr size_t kSettingsFileBytes = size_t{1} << 20;   // 1 MiB
inline constexpr size_t kContentFileBytes = size_t{16} << 20;   // levels, scene, looks
inline constexpr size_t kScenarioFileBytes = size_t{64} << 20;  // scenarios, recordings
inline constexpr size_t kReportFileBytes = size_t{256} << 20;   // reports to compare

// The file's bytes, or nothing with `fault` saying why (without the path): "no such file",
// "is a folder", "is a FIFO, not a regular file", "is larger than 1048576 bytes",
// "cannot be read (Permission denied)". Links are followed. Never blocks on a FIFO:
// the file is opened without waiting for a writer, and what was opened is checked.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, size_t maxBytes,
                                           std::string& fault);

// What a non-regular file is ("a folder", "a FIFO", "a device", "a socket"); empty for
// a regular file or one that cannot be looked at.
std::string NotRegularKind(const std::filesystem::path& path);

}  // namespace engine
