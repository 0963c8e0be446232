#pragma once
// The command line: dockside [global options] [command] [arguments].

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app {

struct GlobalOptions {
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> settingsFile;
  std::optional<uint64_t> seed;
  // Draw the game in a window for `frames` frames and write the last one to this PNG.
  std::optional<std::filesystem::path> screenshot;
  std::optional<uint64_t> frames;
  bool help = false;
};

struct CommandLine {
  GlobalOptions global;
  std::string command = "play";
  std::vector<std::string> args;
};

struct UsageError {
  std::string message;
};

// Global options stop at the first word that is not one; that word is the command.
std::variant<CommandLine, UsageError> ParseCommandLine(const std::vector<std::string>& argv);

// Strict whole-string parses for option values.
std::optional<uint64_t> ParseUnsigned(const std::string& text);
std::optional<double> ParseNumber(const std::string& text);

}  // namespace app
