#pragma once
// The one list of what a scenario may say: its keys, its actions and its stop
// conditions. Parsing goes through these tables only, so a key, action or
// condition that is not listed (a misspelling) is refused by name instead of
// silently running a default. A new key is one row here plus its field.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/sim/scenario.h"

namespace app {

class GameSession;
class LevelSession;

// What is wrong with a value, or nothing.
using Fault = std::optional<std::string>;

struct ScenarioKey {
  std::string_view name;
  bool required;
  // Reads the value into the scenario. Keys are read in table order, whatever
  // their order in the file, so a key may rely on those above it.
  Fault (*read)(const nlohmann::json& value, Scenario& scenario,
                const std::filesystem::path& source);
};

struct ScenarioActionKind {
  std::string_view name;
  std::string_view form;  // shown in messages, e.g. {"tap_boat": NAME}
  Fault (*check)(const nlohmann::json& value);
  // Plays the action. A fault means the scenario does not fit its level (the run
  // then exits 1); what the game itself refuses is logged, not a fault.
  // Plays the action in a game run (through the game's scenes) and in a level run
  // (one level, with the ad and flag services); either may be absent, and the
  // scenario's actions decide which run it is (see sim_command.cpp).
  Fault (*run)(GameSession& session, const nlohmann::json& value);
  // A key that may stand beside the action's (e.g. "placement" beside "show"); such an
  // action's check and run get the whole action object, "at" left out.
  std::string_view companion = {};
  Fault (*runLevel)(LevelSession& session, const nlohmann::json& value) = nullptr;
};

struct ScenarioUntilKind {
  std::string_view name;
  std::string_view form;
  Fault (*read)(const nlohmann::json& value, Scenario& scenario);
};

std::span<const ScenarioKey> ScenarioKeys();
std::span<const ScenarioActionKind> ScenarioActions();
std::span<const ScenarioUntilKind> ScenarioUntils();

}  // namespace app
