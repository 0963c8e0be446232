#pragma once
// The records of a level file: a tree of nodes, read from JSON. Missing keys read
// as the empty value of their type; unknown keys are ignored.

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/math.h"

struct ComponentData {
  std::string Type;
  std::map<std::string, std::string> Properties;
};

struct PrefabData {
  std::string Name;
  engine::Vec3 Position{0.f};
  engine::Quat Rotation{0.f, 0.f, 0.f, 0.f};  // w, x, y, z: all zero when missing
  engine::Vec3 Scale{0.f};
  std::vector<ComponentData> Components;
  std::vector<PrefabData> Children;
  int32_t TypeOfBoat = 0;
  std::string Group;
  std::string TemplateName;
  int32_t Min = 0;
  int32_t Max = 0;
  std::vector<std::string> BoatName;
  // Whether the file gave the run bounds: read as 0 when missing, they must not
  // pass for a 0 that was written.
  bool HasMin = false;
  bool HasMax = false;
};

struct LevelParseError {
  std::string message;  // names the source and the fault
};

// Parses a level file's text; `source` names it in errors ("levels/level_2.json").
std::variant<PrefabData, LevelParseError> ParseLevelText(std::string_view text,
                                                         std::string_view source);
