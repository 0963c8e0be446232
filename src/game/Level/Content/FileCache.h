#pragma once
// What the process has already read of files that do not change under it: every level
// session reads the same content folder, and reading and parsing it again each time
// costs more than some whole levels take to play. An entry is used only while the file
// on disk is the one it was read from (same device, inode, size, change and
// modification times), and a file changed in the last few seconds is never kept, so a
// write that lands within the file system's clock tick cannot hide behind old times.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

struct FileStamp {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t changedNs = 0, modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of a regular file that has not changed for a few seconds; nothing for
// anything else (missing, a folder, just written).
std::optional<FileStamp> SettledStamp(const std::string& path);
// The same for a folder: its times change whenever an entry is added, removed or renamed.
std::optional<FileStamp> SettledFolderStamp(const std::string& path);

// A thread-safe map from path to what was made of the file with the given stamp.
template <class T>
class FileCache {
 public:
  std::shared_ptr<const T> Find(const std::string& path, const FileStamp& stamp) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(path);
    if (it == entries_.end() || !(it->second.stamp == stamp)) return nullptr;
    return it->second.value;
  }
  void Keep(const std::string& path, const FileStamp& stamp, std::shared_ptr<const T> value) {
    std::lock_guard lock(mutex_);
    entries_[path] = {stamp, std::move(value)};
  }

 private:
  struct Entry {
    FileStamp stamp;
    std::shared_ptr<const T> value;
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};
