/*
 * Parses a hex colour strictly: the length and '#' are checked first, then each pair of digits
 * becomes a channel.
 */
#include "engine/render/color.h"

#include <charconv>

namespace engine {

std::optional<Color> ParseHexColor(std::string_view text) {
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  float channels[4] = {1, 1, 1, 1};
  // Seven characters give three passes, nine give four; without the fourth, alpha stays 1.
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    unsigned value = 0;
    const char* first = text.data() + 1 + i * 2;
    auto [end, error] = std::from_chars(first, first + 2, value, 16);
    // The end check refuses half-read pairs such as "1g", where from_chars succeeds after one
    // digit.
    if (error != std::errc() || end != first + 2) return std::nullopt;
    channels[i] = static_cast<float>(value) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace engine
