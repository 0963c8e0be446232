#pragma once
// Opening the store's SQLite file: durability settings, the check that the file is
// sound and ours, and keeping a bad file aside before starting afresh. Internal to the
// store.

#include <filesystem>
#include <optional>
#include <string>

struct sqlite3;

namespace engine::store_file {

struct Opened {
  sqlite3* db = nullptr;  // null: nothing could be opened (see error)
  std::string error;      // empty when the file opened as it was
  std::optional<std::filesystem::path> keptAside;
};

// `name` is how faults name the store ("key-value store <file>").
Opened Open(const std::filesystem::path& file, const std::string& name);
Opened OpenInMemory();

}  // namespace engine::store_file
