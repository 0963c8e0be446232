/*
 * Write passes a line to stderr, if enabled and the level is high enough, and then to the sinks,
 * all under one mutex that also guards the sink list and the stderr settings. LogCapture registers
 * itself as a sink and keeps the lines for later queries. FormatText stands apart and uses none of
 * this state.
 */
#include "engine/log.h"

#include <cstdio>
#include <mutex>

#include "engine/quote.h"

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextId = 1;
  LogLevel stderrLevel = LogLevel::Log;
  bool stderrEnabled = true;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Log:
      return "log";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "log";
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  // Sinks may be called from the one SDK thread the game allows, so keep them serialised.
  std::lock_guard lock(s.mutex);
  if (s.stderrEnabled && level >= s.stderrLevel) {
    // One log line is one line on the terminal: text from content (a name with a
    // line break or a terminal escape) cannot start a line of its own.
    const std::string shown = EscapeControls(text);
    // The level names are string literals, so data() ends in the null that %s needs; the text is
    // printed by its length instead.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level).data(), static_cast<int>(shown.size()),
                 shown.data());
  }
  if (s.sinks.empty()) return;
  LogLine line{level, std::string(text)};
  // The mutex is still held here and is not recursive, so a sink must not write to the log or add
  // or remove sinks.
  for (auto& [id, sink] : s.sinks) sink(line);
}

void Log::SetStderrLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().stderrLevel = level;
}

void Log::SetStderrEnabled(bool enabled) {
  std::lock_guard lock(State().mutex);
  State().stderrEnabled = enabled;
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

LogCapture::LogCapture(bool echoToStderr) : restoreStderr_(!echoToStderr) {
  sinkId_ = Log::AddSink([this](const LogLine& line) { lines_.push_back(line); });
  if (restoreStderr_) Log::SetStderrEnabled(false);
}

LogCapture::~LogCapture() {
  // The sink holds a pointer to this object, so it has to be gone before lines_ is destroyed.
  Log::RemoveSink(sinkId_);
  if (restoreStderr_) Log::SetStderrEnabled(true);
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (const LogLine& line : lines_) {
    if (line.level == level && line.text.find(text) != std::string::npos) return true;
  }
  return false;
}

size_t LogCapture::Count(LogLevel level) const {
  size_t n = 0;
  for (const LogLine& line : lines_) n += line.level == level ? 1 : 0;
  return n;
}

// With the arguments a and b, "{1}-{0}" gives "b-a". A placeholder that is empty, not all digits
// or past the last argument stays as written: "{}", "{x}" and "{2}" come out unchanged.
std::string FormatText(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{') {
      size_t close = pattern.find('}', i);
      if (close != std::string_view::npos && close > i + 1) {
        std::string_view digits = pattern.substr(i + 1, close - i - 1);
        size_t index = 0;
        bool numeric = true;
        for (char c : digits) {
          if (c < '0' || c > '9') {
            numeric = false;
            break;
          }
          index = index * 10 + static_cast<size_t>(c - '0');
        }
        if (numeric && index < args.size()) {
          out += args[index];
          // Moves to the closing brace, which the loop's own increment then skips; the inserted
          // argument is not searched for placeholders.
          i = close;
          continue;
        }
      }
    }
    out += pattern[i];
  }
  return out;
}

}  // namespace engine
