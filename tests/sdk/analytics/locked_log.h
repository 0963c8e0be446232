#pragma once
// The log lines of a test, safe to read while the analytics threads still write.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"

namespace test {

class LockedLog {
 public:
  LockedLog() {
    id_ = engine::Log::AddSink([this](const engine::LogLine& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    });
  }
  ~LockedLog() { engine::Log::RemoveSink(id_); }
  LockedLog(const LockedLog&) = delete;
  LockedLog& operator=(const LockedLog&) = delete;

  // A line of this level holding `part`.
  bool Has(engine::LogLevel level, std::string_view part) {
    std::lock_guard lock(mutex_);
    for (const engine::LogLine& line : lines_)
      if (line.level == level && line.text.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<engine::LogLine> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  int id_ = 0;
  std::mutex mutex_;
  std::vector<engine::LogLine> lines_;
};

}  // namespace test
