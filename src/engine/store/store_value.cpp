/*
 * Converts a StoredValue to and from text, and refuses floats the store file cannot keep. The
 * variant's index, the StoreType enumerator and the position in the name table are one and the
 * same number, so the three lists must keep the same order. Writing switches on that type and
 * formats numbers or comma-joined components; reading takes the type from the caller, parses
 * strictly and reports a fault through the error string. Nothing here holds state between calls.
 */
#include "engine/store/store_value.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/number_text.h"

namespace engine {
namespace {

// Indexed by StoreType in one direction and searched in the other, so a new type needs its name at
// the position of its enumerator.
constexpr std::array<std::string_view, 10> kTypeNames = {
    "int", "float", "string", "bool", "int64", "quat", "vec2", "vec3", "vec2int", "vec3int"};

std::string FloatText(float value) {
  std::array<char, 32> buffer{};
  auto [end, ec] = FormatFloating(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), end);
}

// The whole text must be one number: stopping short of the end counts as failure, so "12x" gives
// nothing rather than 12. Empty text is refused too, which also rejects a gap between commas such
// as "1,,3".
template <class Number>
std::optional<Number> ParseNumber(std::string_view text) {
  Number value{};
  const char* first = text.data();
  const char* last = text.data() + text.size();
  auto [end, ec] = FromChars(first, last, value);
  if (ec != std::errc() || end != last || text.empty()) return std::nullopt;
  if constexpr (std::is_floating_point_v<Number>) {
    // Keeps reading in step with CheckStorable, so text cannot bring in a value that the store
    // would then refuse.
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

// "a,b,c" into exactly `count` numbers.
template <class Number, size_t count>
std::optional<std::array<Number, count>> ParseComponents(std::string_view text) {
  std::array<Number, count> parts{};
  for (size_t i = 0; i < count; ++i) {
    const size_t comma = text.find(',');
    const bool last = i + 1 == count;
    // A comma must be present before each component but the last, and absent at the last. With a
    // count of 3, "1,2" fails at i = 1 because no comma is left; with a count of 2, "1,2,3" fails
    // at i = 1 because one still is.
    if (last != (comma == std::string_view::npos)) return std::nullopt;
    // At the last component comma is npos, so substr takes all the remaining text.
    auto part = ParseNumber<Number>(text.substr(0, comma));
    if (!part) return std::nullopt;
    parts[i] = *part;
    if (!last) text.remove_prefix(comma + 1);
  }
  return parts;
}

// Float components go through FloatText, the same form a lone float gets; integer vectors take the
// other branch, chosen at compile time from the vector's value_type.
template <class Vector>
std::string ComponentsText(const Vector& v, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ',';
    if constexpr (std::is_same_v<typename Vector::value_type, float>)
      text += FloatText(v[i]);
    else
      text += std::to_string(v[i]);
  }
  return text;
}

}  // namespace

StoreType TypeOf(const StoredValue& value) {
  // Holds only while StoreType lists its enumerators in the order of the variant's alternatives.
  return static_cast<StoreType>(value.index());
}

std::string_view StoreTypeName(StoreType type) {
  return kTypeNames[static_cast<size_t>(type)];
}

std::optional<StoreType> ParseStoreType(std::string_view name) {
  for (size_t i = 0; i < kTypeNames.size(); ++i)
    if (kTypeNames[i] == name) return static_cast<StoreType>(i);
  return std::nullopt;
}

std::string ValueToText(const StoredValue& value) {
  switch (TypeOf(value)) {
    case StoreType::Int:
      return std::to_string(std::get<int32_t>(value));
    case StoreType::Float:
      return FloatText(std::get<float>(value));
    case StoreType::String:
      return std::get<std::string>(value);
    case StoreType::Bool:
      return std::get<bool>(value) ? "true" : "false";
    case StoreType::Int64:
      return std::to_string(std::get<int64_t>(value));
    case StoreType::Quat: {
      const Quat& q = std::get<Quat>(value);
      // Copying into a Vec4 by member name fixes the written order as x,y,z,w, independent of how
      // the quaternion orders its own components.
      return ComponentsText(Vec4(q.x, q.y, q.z, q.w), 4);
    }
    case StoreType::Vec2:
      return ComponentsText(std::get<Vec2>(value), 2);
    case StoreType::Vec3:
      return ComponentsText(std::get<Vec3>(value), 3);
    case StoreType::Vec2Int:
      return ComponentsText(std::get<Vec2Int>(value), 2);
    case StoreType::Vec3Int:
      return ComponentsText(std::get<Vec3Int>(value), 3);
  }
  return {};
}

std::optional<StoredValue> ValueFromText(StoreType type, std::string_view text,
                                         std::string& error) {
  // Serves only the error messages; error is left untouched when parsing succeeds, so callers
  // should go by the returned optional.
  const std::string quoted = "'" + std::string(text) + "'";
  switch (type) {
    case StoreType::Int:
      // The static type of the parsed number selects the variant alternative, so it must match the
      // case: an int64_t here would yield a value whose TypeOf is Int64.
      if (auto v = ParseNumber<int32_t>(text)) return *v;
      error = quoted + " is not a 32-bit integer";
      return std::nullopt;
    case StoreType::Float:
      if (auto v = ParseNumber<float>(text)) return *v;
      error = quoted + " is not a finite float";
      return std::nullopt;
    case StoreType::String:
      return std::string(text);
    case StoreType::Bool:
      // Matching is case-sensitive, so "True" is refused; "1" and "0" are accepted but ValueToText
      // writes them back as words.
      if (text == "true" || text == "1") return true;
      if (text == "false" || text == "0") return false;
      error = quoted + " is not a boolean (true, false, 1 or 0)";
      return std::nullopt;
    case StoreType::Int64:
      if (auto v = ParseNumber<int64_t>(text)) return *v;
      error = quoted + " is not a 64-bit integer";
      return std::nullopt;
    case StoreType::Quat:
      // The constructor takes w first while the text has it last: "0,0,0,1" becomes Quat(1, 0, 0,
      // 0), the identity. The components are kept as given, not normalised.
      if (auto c = ParseComponents<float, 4>(text)) return Quat((*c)[3], (*c)[0], (*c)[1], (*c)[2]);
      error = quoted + " is not a quaternion (x,y,z,w)";
      return std::nullopt;
    case StoreType::Vec2:
      if (auto c = ParseComponents<float, 2>(text)) return Vec2((*c)[0], (*c)[1]);
      error = quoted + " is not a 2-component float vector (x,y)";
      return std::nullopt;
    case StoreType::Vec3:
      if (auto c = ParseComponents<float, 3>(text)) return Vec3((*c)[0], (*c)[1], (*c)[2]);
      error = quoted + " is not a 3-component float vector (x,y,z)";
      return std::nullopt;
    case StoreType::Vec2Int:
      if (auto c = ParseComponents<int32_t, 2>(text)) return Vec2Int((*c)[0], (*c)[1]);
      error = quoted + " is not a 2-component integer vector (x,y)";
      return std::nullopt;
    case StoreType::Vec3Int:
      if (auto c = ParseComponents<int32_t, 3>(text)) return Vec3Int((*c)[0], (*c)[1], (*c)[2]);
      error = quoted + " is not a 3-component integer vector (x,y,z)";
      return std::nullopt;
  }
  error = "unknown type";
  return std::nullopt;
}

std::string CheckStorable(const StoredValue& value) {
  // Folds over its arguments, so a single NaN or infinite component fails the whole value.
  auto finite = [](auto... components) { return (std::isfinite(components) && ...); };
  bool ok = true;
  switch (TypeOf(value)) {
    case StoreType::Float:
      ok = finite(std::get<float>(value));
      break;
    case StoreType::Quat: {
      const Quat& q = std::get<Quat>(value);
      ok = finite(q.x, q.y, q.z, q.w);
      break;
    }
    case StoreType::Vec2: {
      const Vec2& v = std::get<Vec2>(value);
      ok = finite(v.x, v.y);
      break;
    }
    case StoreType::Vec3: {
      const Vec3& v = std::get<Vec3>(value);
      ok = finite(v.x, v.y, v.z);
      break;
    }
    // The remaining types hold integers, booleans or text, none of which can be non-finite.
    default:
      break;
  }
  return ok ? std::string() : "a float that is not finite (NaN or infinity) cannot be stored";
}

}  // namespace engine
