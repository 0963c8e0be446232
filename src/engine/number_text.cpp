/*
 * Hands floating-point text straight to the standard library; when no number can be read,
 * from_chars leaves `value` as it was.
 */
#include "engine/number_text.h"

namespace engine {

std::from_chars_result ParseFloating(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}

std::from_chars_result ParseFloating(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}

std::to_chars_result FormatFloating(char* first, char* last, float value) {
  return std::to_chars(first, last, value);
}

}  // namespace engine
