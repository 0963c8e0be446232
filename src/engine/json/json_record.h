#pragma once
// Records as JSON text: compact, every member under its own name, in declaration order.
// A record opts in with one line beside its definition (in the record's namespace):
//
//   struct UserInfo { int32_t coin = 0; int32_t score = 0; int32_t level = 1; };
//   DOCKSIDE_JSON_RECORD(UserInfo, coin, score, level)
//
//   engine::ToJson(info)                    -> {"coin":0,"score":0,"level":1}
//   engine::FromJson<UserInfo>(text).value  -> the record, or nothing (see .error)
//
// Parsing never throws into game code: a text that is not JSON, not an object, or has a
// member of the wrong type or out of range gives an error value naming the fault.
// Members missing from the text keep the record's defaults; unknown members are ignored.

#include <cstdint>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/json/json_text.h"

namespace engine {

// Objects keep their members in the order they were added.
using Json = nlohmann::ordered_json;

template <class T>
struct JsonResult {
  std::optional<T> value;
  std::string error;  // empty when there is a value
  explicit operator bool() const { return value.has_value(); }
};

// Compact text. Bytes in strings that are not UTF-8 come out as U+FFFD instead of a throw.
inline std::string DumpJson(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace json_detail {

class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using json_text_detail::Plain;

inline void ExpectObject(const Json& json) {
  if (!json.is_object())
    throw RecordError(std::string("expected a JSON object, not ") + json.type_name());
}

template <class M>
void ReadValue(const Json& json, M& member) {
  if constexpr (std::is_same_v<M, bool>) {
    if (!json.is_boolean())
      throw RecordError(std::string("expected true or false, not ") + json.type_name());
    member = json.get<bool>();
  } else if constexpr (std::is_integral_v<M>) {
    if (!json.is_number_integer())
      throw RecordError(std::string("expected a whole number, not ") +
                        (json.is_number() ? json.dump() : json.type_name()));
    // nlohmann narrows silently; an out-of-range number is a fault, not a wrapped value.
    const bool fits = json.is_number_unsigned()
                          ? json.get<uint64_t>() <= uint64_t(std::numeric_limits<M>::max())
                          : std::in_range<M>(json.get<int64_t>());
    if (!fits) throw RecordError(json.dump() + " is out of range");
    member = json.get<M>();
  } else if constexpr (std::is_floating_point_v<M>) {
    if (!json.is_number())
      throw RecordError(std::string("expected a number, not ") + json.type_name());
    member = json.get<M>();
  } else if constexpr (std::is_same_v<M, std::string>) {
    if (!json.is_string())
      throw RecordError(std::string("expected a string, not ") + json.type_name());
    member = json.get<std::string>();
  } else {
    json.get_to(member);  // nested records, lists, maps
  }
}

template <class M>
void ReadMember(const Json& object, const char* name, M& member) {
  auto it = object.find(name);
  if (it == object.end()) return;
  try {
    ReadValue(*it, member);
  } catch (const std::exception& e) {
    throw RecordError(std::string("member \"") + name + "\": " + Plain(e.what()));
  }
}

}  // namespace json_detail

// Parses any JSON text into a tree (nested at most kJsonMaxDepth deep); never throws.
inline JsonResult<Json> ParseJson(std::string_view text) {
  if (text.empty()) return {std::nullopt, "the text is empty"};
  std::string error;
  std::optional<Json> tree = ParseJsonText<Json>(text, error);
  if (!tree) return {std::nullopt, "not valid JSON: " + error};
  return {std::move(tree), {}};
}

template <class T>
std::string ToJson(const T& record) {
  return DumpJson(Json(record));
}

template <class T>
JsonResult<T> FromJson(std::string_view text) {
  JsonResult<Json> parsed = ParseJson(text);
  if (!parsed) return {std::nullopt, std::move(parsed.error)};
  try {
    T record{};
    parsed.value->get_to(record);
    return {std::move(record), {}};
  } catch (const std::exception& e) {
    return {std::nullopt, json_detail::Plain(e.what())};
  }
}

}  // namespace engine

#define DOCKSIDE_JSON_WRITE_MEMBER(member) dockside_json[#member] = dockside_record.member;
#define DOCKSIDE_JSON_READ_MEMBER(member) \
  ::engine::json_detail::ReadMember(dockside_json, #member, dockside_record.member);

// Defines to_json and from_json for `Type` over the listed members, in that order.
#define DOCKSIDE_JSON_RECORD(Type, ...)                                                \
  inline void to_json(::engine::Json& dockside_json, const Type& dockside_record) {    \
    dockside_json = ::engine::Json::object();                                          \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(DOCKSIDE_JSON_WRITE_MEMBER, __VA_ARGS__)) \
  }                                                                                    \
  inline void from_json(const ::engine::Json& dockside_json, Type& dockside_record) {  \
    ::engine::json_detail::ExpectObject(dockside_json);                                \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(DOCKSIDE_JSON_READ_MEMBER, __VA_ARGS__))  \
  }
