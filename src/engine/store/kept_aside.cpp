/*
 * Picks a free name for a damaged database file and moves the file there with its companions,
 * keeping each suffix so that SQLite still finds them beside the renamed file.
 */
#include "engine/store/kept_aside.h"

#include <ctime>
#include <string>

namespace engine {

namespace fs = std::filesystem;

namespace {
// Side files SQLite may leave beside a file; they belong to the file they sit by.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};
}  // namespace

fs::path AsideName(const fs::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const std::string base = file.string() + ".damaged-" + stamp;
  fs::path aside = base;
  std::error_code ec;
  // A leftover journal under the same name would be paired with this file, so it blocks the name
  // as well.
  for (int n = 2; fs::exists(aside, ec) || fs::exists(aside.string() + "-journal", ec); ++n)
    aside = base + "-" + std::to_string(n);
  return aside;
}

std::error_code MoveAside(const fs::path& file, const fs::path& aside) {
  std::error_code ec;
  for (const char* suffix : kCompanions) {
    const fs::path companion = file.string() + suffix;
    if (!fs::exists(companion, ec)) continue;
    fs::rename(companion, aside.string() + suffix, ec);
    if (ec) return ec;
  }
  // Last, so a companion that can't be moved leaves the main file in place.
  fs::rename(file, aside, ec);
  return ec;
}

}  // namespace engine
