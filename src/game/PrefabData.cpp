/*
 * Turns a level's JSON text into a tree of PrefabData, or into one error message that says where
 * the fault lies. ParseLevelText parses the text and hands the root to ReadNode, which reads a
 * node's fields through the small typed readers and calls itself for each child. The readers throw
 * Fault with the path of the node at hand, and ParseLevelText catches it, so reading stops at the
 * first fault and no partial tree is returned.
 */
#include "PrefabData.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/json/json_text.h"
#include "engine/quote.h"

namespace {

using nlohmann::json;

// Far beyond any designed board; a deeper tree is a damaged file, and building it
// would exhaust the stack.
constexpr int kMaxDepth = 100;

// A fault in one node, with the path of keys that leads to it.
struct Fault {
  std::string where;
  std::string what;
};

// An empty parent marks the root. Unnamed children are shown by their position counted from 0, so
// the third unnamed child of an unnamed root becomes "node #2 under the root node".
std::string NodePath(const std::string& parent, const std::string& name, size_t index) {
  if (parent.empty())
    return name.empty() ? std::string("the root node") : "node " + engine::Quoted(name);
  return "node " + (name.empty() ? "#" + std::to_string(index) : engine::Quoted(name)) + " under " +
         parent;
}

float Number(const json& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return 0.f;
  if (!it->is_number()) throw Fault{where, std::string("\"") + key + "\" is not a number"};
  const float value = it->get<float>();
  // A number such as 1e39 fits the parser's double but becomes infinite as a float, so the test
  // comes after the conversion.
  if (!std::isfinite(value)) throw Fault{where, std::string("\"") + key + "\" is out of range"};
  return value;
}

// Gives null for a missing key and for an explicit null alike, and throws when the type is wrong.
// The pointer leads into `node` itself, so it is good only while the parsed document lives.
const json* Member(const json& node, const char* key, json::value_t type, const char* typeName,
                   const std::string& where) {
  auto it = node.find(key);
  if (it == node.end() || it->is_null()) return nullptr;
  if (it->type() != type && !(type == json::value_t::number_integer && it->is_number_integer()))
    throw Fault{where, std::string("\"") + key + "\" must be " + typeName};
  return &*it;
}

// Axes left out read as 0, so {"x": 2} gives 2, 0, 0. A missing Scale therefore comes out as 0, 0,
// 0 and not as 1, 1, 1.
engine::Vec3 ReadVector(const json& node, const char* key, const std::string& where) {
  const json* v = Member(node, key, json::value_t::object, "an object with x, y, z", where);
  if (!v) return engine::Vec3(0.f);
  const std::string at = where + ", \"" + key + "\"";
  return {Number(*v, "x", at), Number(*v, "y", at), Number(*v, "z", at)};
}

std::string ReadString(const json& node, const char* key, const std::string& where) {
  const json* v = Member(node, key, json::value_t::string, "a string", where);
  return v ? v->get<std::string>() : std::string();
}

int32_t ReadInt(const json& node, const char* key, const std::string& where) {
  auto it = node.find(key);
  if (it == node.end() || it->is_null()) return 0;
  if (!it->is_number_integer())
    throw Fault{where, std::string("\"") + key + "\" must be an integer"};
  // A conversion would wrap (2147483648 to INT_MIN, 4294967297 to 1) and pass.
  const bool fits = it->is_number_unsigned()
                        ? it->get<uint64_t>() <= uint64_t{INT32_MAX}
                        : it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX;
  if (!fits)
    throw Fault{where, std::string("\"") + key + "\" " + it->dump() +
                           " is out of range (a 32-bit integer)"};
  // The range check has already passed, so neither the step to 64 bits nor the one to 32 can
  // change the value.
  return static_cast<int32_t>(it->get<int64_t>());
}

PrefabData ReadNode(const json& node, const std::string& where, int depth = 0) {
  if (!node.is_object()) throw Fault{where, "a node must be a JSON object"};
  // The root is at depth 0, so depth 100 is still read and 101 is refused, before any of that
  // node's fields are touched.
  if (depth > kMaxDepth)
    throw Fault{where, "nodes are nested more than " + std::to_string(kMaxDepth) + " deep"};
  PrefabData data;
  data.Name = ReadString(node, "Name", where);
  // The root comes in with an empty path and takes one from its own name; a child already has the
  // path its parent built.
  const std::string at = where.empty() ? NodePath("", data.Name, 0) : where;
  data.Position = ReadVector(node, "Position", at);
  if (const json* q =
          Member(node, "Rotation", json::value_t::object, "an object with x, y, z, w", at)) {
    const std::string rat = at + ", \"Rotation\"";
    // The constructor takes w first, whatever order the file uses. A key left out reads as 0, w
    // included, so an empty Rotation object is all zeros and not the identity.
    data.Rotation = engine::Quat(Number(*q, "w", rat), Number(*q, "x", rat), Number(*q, "y", rat),
                                 Number(*q, "z", rat));
  }
  data.Scale = ReadVector(node, "Scale", at);
  if (const json* list = Member(node, "Components", json::value_t::array, "an array", at)) {
    for (const json& record : *list) {
      if (!record.is_object()) throw Fault{at, "a component record must be an object"};
      ComponentData component;
      component.Type = ReadString(record, "Type", at);
      if (const json* props =
              Member(record, "Properties", json::value_t::object, "an object", at)) {
        // Property values are strings. Anything else is refused without looking
        // inside it: a value nested thousands deep would exhaust the stack.
        for (auto& [key, value] : props->items()) {
          if (!value.is_string())
            throw Fault{at, "component property " + engine::Quoted(key) + " must be a string"};
          component.Properties[key] = value.get<std::string>();
        }
      }
      data.Components.push_back(std::move(component));
    }
  }
  if (const json* list = Member(node, "Children", json::value_t::array, "an array", at)) {
    size_t index = 0;
    for (const json& child : *list) {
      // The name is looked up before the child is checked, so that a fault inside it can be
      // reported by name. A child that is no object, or whose name is no string, goes by its index
      // here, and ReadNode then refuses it.
      std::string childName =
          child.is_object() && child.contains("Name") && child["Name"].is_string()
              ? child["Name"].get<std::string>()
              : std::string();
      data.Children.push_back(ReadNode(child, NodePath(at, childName, index), depth + 1));
      ++index;
    }
  }
  data.TypeOfBoat = ReadInt(node, "TypeOfBoat", at);
  data.Group = ReadString(node, "Group", at);
  data.TemplateName = ReadString(node, "TemplateName", at);
  data.Min = ReadInt(node, "Min", at);
  data.Max = ReadInt(node, "Max", at);
  // A written 0 sets the flag, while a missing key or a null leaves it false, although Min reads
  // as 0 in all three cases.
  data.HasMin = node.contains("Min") && !node["Min"].is_null();
  data.HasMax = node.contains("Max") && !node["Max"].is_null();
  if (const json* list = Member(node, "BoatName", json::value_t::array, "an array", at)) {
    for (const json& name : *list) {
      if (!name.is_string()) throw Fault{at, "\"BoatName\" entries must be strings"};
      data.BoatName.push_back(name.get<std::string>());
    }
  }
  return data;
}

}  // namespace

std::variant<PrefabData, LevelParseError> ParseLevelText(std::string_view text,
                                                         std::string_view source) {
  std::string error;
  const std::optional<json> parsed = engine::ParseJsonText<json>(text, error);
  if (!parsed) return LevelParseError{std::string(source) + ": not JSON text: " + error};
  const json& root = *parsed;
  // Tested here as well as in ReadNode, because the root's path is still empty and the message
  // would name no place.
  if (!root.is_object())
    return LevelParseError{std::string(source) + ": the level must be a JSON object"};
  try {
    return ReadNode(root, "");
  } catch (const Fault& fault) {
    return LevelParseError{std::string(source) + ": " + fault.where + ": " + fault.what};
  } catch (const json::exception& e) {
    return LevelParseError{std::string(source) + ": " + e.what()};
  }
}
