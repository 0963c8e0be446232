#pragma once
// Numbers read from and written as text the way std::from_chars and std::to_chars do
// (no locale, no leading blanks or '+', the shortest text that reads back the same
// value). A standard library without their floating-point forms (libc++ 13, the web
// build's) has a definition of its own of ParseFloating and FormatFloating.

#include <charconv>
#include <type_traits>

namespace engine {

std::from_chars_result ParseFloating(const char* first, const char* last, double& value);
std::from_chars_result ParseFloating(const char* first, const char* last, float& value);
std::to_chars_result FormatFloating(char* first, char* last, float value);

// std::from_chars for any arithmetic type.
template <class Number>
std::from_chars_result FromChars(const char* first, const char* last, Number& value) {
  if constexpr (std::is_floating_point_v<Number>)
    return ParseFloating(first, last, value);
  else
    return std::from_chars(first, last, value);
}

}  // namespace engine
