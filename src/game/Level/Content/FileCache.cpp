/*
 * Takes one stat of a path and turns it into a stamp of that file's state, or into nothing when
 * the path is of the wrong kind or changed under two seconds ago. Both public functions run the
 * same check and differ in the kind of entry they accept. A caller that gets nothing has no key
 * for a cache and must read the disk.
 */
#include "Level/Content/FileCache.h"

#include <sys/stat.h>

#include <chrono>

namespace {

// Longer than any file system's clock tick for file times.
constexpr int64_t kSettledNs = 2'000'000'000;

int64_t Ns(const timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

namespace {

std::optional<FileStamp> Settled(const std::string& path, bool folder) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !(folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)))
    return std::nullopt;
  const FileStamp stamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                        static_cast<uint64_t>(st.st_size), Ns(st.st_ctim), Ns(st.st_mtim)};
  const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  // A time ahead of the system clock gives a negative age, which also counts as unsettled.
  if (now - stamp.changedNs < kSettledNs || now - stamp.modifiedNs < kSettledNs)
    return std::nullopt;
  return stamp;
}

}  // namespace

std::optional<FileStamp> SettledStamp(const std::string& path) {
  return Settled(path, false);
}

std::optional<FileStamp> SettledFolderStamp(const std::string& path) {
  return Settled(path, true);
}
