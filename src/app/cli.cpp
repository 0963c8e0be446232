/*
 * Turns the words of the command line into a CommandLine, or into a UsageError whose text the
 * caller prints; nothing is printed here. ParseCommandLine reads the global options in order and
 * leaves the rest to the command, while the small parsers accept a text only if all of it is a
 * value.
 */
#include "app/cli.h"

#include <cerrno>
#include <cstdlib>

#include "platform/window.h"

namespace app {

// The first character must be a digit because strtoull itself would skip spaces and accept a sign,
// turning "-1" into a huge number. errno is cleared first since strtoull sets it only on failure;
// "12x" fails on the leftover x.
std::optional<uint64_t> ParseUnsigned(const std::string& text) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return static_cast<uint64_t>(value);
}

// Takes a sign and an exponent, as in "-2" or "1e3", so callers check the range themselves. A
// value too large for a double, such as "1e999", gives nothing.
std::optional<double> ParseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return value;
}

// Splits at the first x, so "540x960x2" leaves "960x2" as the height and is refused. The limits
// are checked on the 64-bit values, before the casts to int could cut them.
std::optional<WindowSize> ParseWindowSize(const std::string& text) {
  const size_t cross = text.find('x');
  if (cross == std::string::npos) return std::nullopt;
  const auto width = ParseUnsigned(text.substr(0, cross));
  const auto height = ParseUnsigned(text.substr(cross + 1));
  if (!width || !height || *width < platform::kLeastWindowWidth ||
      *height < platform::kLeastWindowHeight || *width > kLargestWindowSide ||
      *height > kLargestWindowSide)
    return std::nullopt;
  return WindowSize{static_cast<int>(*width), static_cast<int>(*height)};
}

// argv must not hold the program's name, as its first word is already read as an option or the
// command. An option given twice keeps its last value.
std::variant<CommandLine, UsageError> ParseCommandLine(const std::vector<std::string>& argv) {
  CommandLine line;
  size_t i = 0;
  // Steps i onto the value, and the loop's own ++i then passes it. The value may begin with a
  // dash: "--data-dir --help" names a folder called --help.
  auto value = [&](const std::string& option) -> std::optional<std::string> {
    if (i + 1 >= argv.size()) return std::nullopt;
    (void)option;
    return argv[++i];
  };
  for (; i < argv.size(); ++i) {
    const std::string& word = argv[i];
    if (word.empty() || word[0] != '-') break;
    if (word == "--help" || word == "-h") {
      line.global.help = true;
    } else if (word == "--screenshot" || word == "--frames") {
      auto v = value(word);
      if (!v) return UsageError{"option " + word + " needs a value"};
      if (word == "--screenshot") {
        line.global.screenshot = *v;
      } else {
        auto frames = ParseUnsigned(*v);
        if (!frames || *frames == 0)
          return UsageError{"option --frames needs a positive whole number, not '" + *v + "'"};
        line.global.frames = *frames;
      }
    } else if (word == "--window") {
      auto v = value(word);
      if (!v) return UsageError{"option --window needs a value"};
      line.global.window = ParseWindowSize(*v);
      if (!line.global.window)
        return UsageError{"option --window needs a size WIDTHxHEIGHT such as 540x960, from " +
                          std::to_string(platform::kLeastWindowWidth) + "x" +
                          std::to_string(platform::kLeastWindowHeight) + " to " +
                          std::to_string(kLargestWindowSide) + "x" +
                          std::to_string(kLargestWindowSide) + ", not '" + *v + "'"};
    } else if (word == "--data-dir" || word == "--settings" || word == "--seed") {
      auto v = value(word);
      if (!v) return UsageError{"option " + word + " needs a value"};
      if (word == "--data-dir") {
        line.global.dataDir = *v;
      } else if (word == "--settings") {
        line.global.settingsFile = *v;
      } else {
        auto seed = ParseUnsigned(*v);
        if (!seed) return UsageError{"option --seed needs a whole number, not '" + *v + "'"};
        line.global.seed = *seed;
      }
    } else {
      return UsageError{"unknown option '" + word + "'"};
    }
  }
  // With no word left, the command stays "play" without arguments. Words after the command go to
  // it untouched, dashes included.
  if (i < argv.size()) {
    line.command = argv[i++];
    line.args.assign(argv.begin() + static_cast<std::ptrdiff_t>(i), argv.end());
  }
  return line;
}

}  // namespace app
