#pragma once
// The values the key-value store holds (one type per key) and their text form, which
// the store file uses for vectors and the `dockside store` command uses for everything.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/math.h"

namespace engine {

using Vec2Int = glm::ivec2;
using Vec3Int = glm::ivec3;

// In the order of StoredValue's alternatives.
enum class StoreType { Int, Float, String, Bool, Int64, Quat, Vec2, Vec3, Vec2Int, Vec3Int };

using StoredValue =
    std::variant<int32_t, float, std::string, bool, int64_t, Quat, Vec2, Vec3, Vec2Int, Vec3Int>;

StoreType TypeOf(const StoredValue& value);

// "int", "float", "string", "bool", "int64", "quat", "vec2", "vec3", "vec2int", "vec3int":
// these names are written into the store file, so they never change.
std::string_view StoreTypeName(StoreType type);
std::optional<StoreType> ParseStoreType(std::string_view name);

// Decimal integers, floats in their shortest exact form, "true" or "false", strings as
// they are; vectors and quaternions as comma-separated components (quaternions x,y,z,w).
std::string ValueToText(const StoredValue& value);

// Reads the text form of a value of `type`. On a fault, nothing, and `error` says what
// is wrong with the text.
std::optional<StoredValue> ValueFromText(StoreType type, std::string_view text, std::string& error);

// Floats must be finite: the file keeps no NaN or infinity. Empty when the value can be
// stored, else the reason it cannot.
std::string CheckStorable(const StoredValue& value);

}  // namespace engine
