#pragma once
// How the keyed stores turn a value of any type into a stored value.
//
// - SaveAsText (the monetization and first-open stores): integers as integers, strings
//   as strings, booleans as the integer 1 or 0, floats as floats, anything else as the
//   string of its JSON text.
// - SaveTyped / LoadTyped (the product-analytics store): every type the key-value store
//   has goes to its own typed set and get; anything else is JSON text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/json/json_record.h"
#include "engine/store/key_value_store.h"

namespace Storage {

template <class T>
inline constexpr bool kStoreHasType =
    std::is_same_v<T, int32_t> || std::is_same_v<T, float> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, bool> || std::is_same_v<T, int64_t> || std::is_same_v<T, engine::Quat> ||
    std::is_same_v<T, engine::Vec2> || std::is_same_v<T, engine::Vec3> ||
    std::is_same_v<T, engine::Vec2Int> || std::is_same_v<T, engine::Vec3Int>;

// A refusal of the store comes back as its text (the store has logged it too).
template <class T>
engine::StoreStatus SaveAsText(engine::KeyValueStore& store, std::string_view key, const T& value) {
  if constexpr (std::is_same_v<T, bool>)
    return store.SetInt(key, value ? 1 : 0);
  else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, float>)
    return store.Write(key, value);
  else if constexpr (std::is_convertible_v<const T&, std::string_view>)
    return store.SetString(key, std::string_view(value));
  else
    return store.SetString(key, engine::ToJson(value));
}

template <class T>
engine::StoreStatus SaveTyped(engine::KeyValueStore& store, std::string_view key, const T& value) {
  if constexpr (kStoreHasType<T>)
    return store.Write(key, value);
  else if constexpr (std::is_convertible_v<const T&, std::string_view>)
    return store.SetString(key, std::string_view(value));
  else
    return store.SetString(key, engine::ToJson(value));
}

// The store's own types read with their zero value as default; other types from the JSON
// text under the key (nothing when it is missing or does not parse).
template <class T>
using LoadedValue = std::conditional_t<kStoreHasType<T>, T, std::optional<T>>;

template <class T>
LoadedValue<T> LoadTyped(const engine::KeyValueStore& store, std::string_view key) {
  if constexpr (std::is_same_v<T, engine::Quat>)
    return store.GetQuat(key);
  else if constexpr (std::is_same_v<T, std::string>)
    return store.GetString(key);
  else if constexpr (std::is_arithmetic_v<T>)
    return store.Get<T>(key, T{});
  else if constexpr (kStoreHasType<T>)
    return store.Get<T>(key, T(0));  // the vectors
  else
    return engine::FromJson<T>(store.GetString(key)).value;
}

}  // namespace Storage
