#pragma once
// JSON text into a tree: the one way every reader of the game turns text into JSON (files,
// stored values, service answers), never throwing.
//
//   std::string error;
//   std::optional<engine::Json> tree = engine::ParseJsonText<engine::Json>(text, error);
//   // error: "parse error at line 2, column 5: syntax error while parsing ..."
//
// Lists and objects nested deeper than kJsonMaxDepth are refused before any tree is built:
// a tree's copies, comparisons and its text are all made by recursion, so a value nested
// tens of thousands deep (a hostile answer, a damaged store) would exhaust the stack there.
// The bound sits far above anything the game writes or reads: a level's nodes, at most
// 100 deep, take two levels each.

#include <cstddef>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr size_t kJsonMaxDepth = 256;

namespace json_text_detail {

// nlohmann's messages begin with "[json.exception.kind.N] "; the rest is the useful part.
inline std::string Plain(const char* what) {
  std::string_view text(what);
  if (!text.empty() && text.front() == '[') {
    if (size_t end = text.find("] "); end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

}  // namespace json_text_detail

// Where `text` first opens a list or object deeper than kJsonMaxDepth, as a fault
// ("nested deeper than 256 lists and objects at line 1, column 257"); nothing when it does
// not. Brackets inside strings are not counted. One pass, without recursion.
inline std::optional<std::string> JsonDepthFault(std::string_view text) {
  size_t depth = 0, line = 1, lineStart = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      lineStart = i + 1;
    }
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kJsonMaxDepth)
        return "nested deeper than " + std::to_string(kJsonMaxDepth) +
               " lists and objects at line " + std::to_string(line) + ", column " +
               std::to_string(i - lineStart + 1);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::nullopt;
}

// The tree of `text` (J: nlohmann::json or nlohmann::ordered_json), or nothing with `error`
// saying what is wrong and where (nlohmann's line and column, or the depth fault above).
template <class J>
std::optional<J> ParseJsonText(std::string_view text, std::string& error) {
  error.clear();
  if (auto deep = JsonDepthFault(text)) {
    error = *deep;
    return std::nullopt;
  }
  try {
    return J::parse(text);
  } catch (const std::exception& e) {
    error = json_text_detail::Plain(e.what());
    return std::nullopt;
  }
}

}  // namespace engine
