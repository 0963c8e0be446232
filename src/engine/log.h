#pragma once
// The engine's debug log: plain lines at three levels, written to stderr and to
// whatever extra sinks are attached (tests attach a LogCapture to read them back).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Log, Warning, Error };

std::string_view LogLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Log, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  // Lines below this level are not written to stderr (sinks still see everything).
  static void SetStderrLevel(LogLevel level);
  static void SetStderrEnabled(bool enabled);

  using Sink = std::function<void(const LogLine&)>;
  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Collects every line written while it lives; keeps stderr quiet unless asked.
class LogCapture {
 public:
  explicit LogCapture(bool echoToStderr = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  bool Contains(LogLevel level, std::string_view text) const;
  size_t Count(LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
  int sinkId_;
  bool restoreStderr_;
};

// "{0} and {1}" style substitution, as the game's fixed log texts are written.
std::string FormatText(std::string_view pattern, const std::vector<std::string>& args);

}  // namespace engine
