#pragma once
// The command line: dockside [global options] [command] [arguments].

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app {

// A window's size in pixels, from `--window WIDTHxHEIGHT`.
struct WindowSize {
  int width = 0, height = 0;
  bool operator==(const WindowSize&) const = default;
};

struct GlobalOptions {
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> settingsFile;
  std::optional<uint64_t> seed;
  // Draw the game in a window for `frames` frames and write the last one to this PNG.
  std::optional<std::filesystem::path> screenshot;
  std::optional<uint64_t> frames;
  // The size the game's window opens at (and a screenshot is drawn at); none: the look's.
  std::optional<WindowSize> window;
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
// "540x960" to a size from the window's least (platform::kLeastWindowWidth and
// kLeastWindowHeight) to kLargestWindowSide a side; else nothing.
std::optional<WindowSize> ParseWindowSize(const std::string& text);
// The largest side a window or a screenshot may ask for.
inline constexpr int kLargestWindowSide = 8192;

}  // namespace app
