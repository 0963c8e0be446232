// Floating-point text where the standard library has no from_chars/to_chars for it
// (libc++ 13): strtod and printf in the C locale, which is the only one the page runs
// in, held to from_chars' rules (no blanks, '+' or hexadecimal), and the shortest
// digits that read back the same value.

#include "engine/number_text.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {
namespace {

template <class Number>
std::from_chars_result Parse(const char* first, const char* last, Number& value) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' ||
                     *p == 'I' || *p == 'n' || *p == 'N'))
    return {first, std::errc::invalid_argument};
  std::string text(first, last);
  // "0x..." is read as its "0" alone, as from_chars' general format does.
  if (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) text.resize(p - first + 1);
  char* end = nullptr;
  errno = 0;
  const Number parsed = [&] {
    if constexpr (std::is_same_v<Number, float>)
      return std::strtof(text.c_str(), &end);
    else
      return std::strtod(text.c_str(), &end);
  }();
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = parsed;
  return {stop, std::errc()};
}

}  // namespace

std::from_chars_result ParseFloating(const char* first, const char* last, double& value) {
  return Parse(first, last, value);
}

std::from_chars_result ParseFloating(const char* first, const char* last, float& value) {
  return Parse(first, last, value);
}

std::to_chars_result FormatFloating(char* first, char* last, float value) {
  char buffer[32];
  int length = 0;
  for (int digits = 1; digits <= 9; ++digits) {
    length = std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) break;
  }
  if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, buffer, static_cast<size_t>(length));
  return {first + length, std::errc()};
}

}  // namespace engine
