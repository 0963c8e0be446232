/*
 * Turns scenario text into a Scenario, or into an error message that starts with the source's
 * name. Unknown keys are refused first, then each reader of the key table fills its part of the
 * result, and last come the rules that span several keys. The first fault ends the parse.
 */
#include "app/sim/scenario.h"

#include <algorithm>

#include "app/sim/scenario_keys.h"
#include "engine/json/json_text.h"
#include "engine/quote.h"

namespace app {

using nlohmann::json;

namespace {
// A run with recorded frame steps plays exactly those: every frame it needs must have one.
Fault CheckFrameTimes(const Scenario& s) {
  // An action at frame N runs after N frames and before the next, so it needs N + 1 steps. With
  // 100 steps, "until" may be 100 frames, but an action at frame 100 needs 101 and is refused.
  const auto size = static_cast<int64_t>(s.frameTimes.size());
  if (s.frameTimes.empty()) return std::nullopt;
  if (s.until != Scenario::Until::Frames)
    return std::string("a run with \"frame_times\" must stop at {\"frames\": N}");
  auto missing = [&](int64_t frame, const std::string& who) {
    return who + " needs " + std::to_string(frame) + " frames but \"frame_times\" holds " +
           std::to_string(size) + ": the time of frame " + std::to_string(size + 1) + " is missing";
  };
  if (s.untilFrames > size) return missing(s.untilFrames, "\"until\"");
  for (const ScenarioAction& a : s.actions)
    if (a.frame && *a.frame >= size) return missing(*a.frame + 1, a.where);
  return std::nullopt;
}
}  // namespace

std::variant<Scenario, std::string> ParseScenario(std::string_view text,
                                                  const std::filesystem::path& source) {
  const std::string name = source.string();
  std::string error;
  std::optional<json> parsed = engine::ParseJsonText<json>(text, error);
  if (!parsed) return name + ": not JSON text: " + error;
  json& root = *parsed;
  if (!root.is_object()) return name + ": a scenario must be a JSON object";
  auto fail = [&](const std::string& what) { return name + ": " + what; };

  const auto keys = ScenarioKeys();
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (std::none_of(keys.begin(), keys.end(),
                     [&](const ScenarioKey& k) { return k.name == it.key(); })) {
      std::string known;
      for (const ScenarioKey& k : keys) known += (known.empty() ? "" : ", ") + std::string(k.name);
      return fail("unknown key " + engine::Quoted(it.key()) + " (keys: " + known + ")");
    }
  }
  Scenario s;
  // Goes by the table and not by the file, so a reader may rely on what earlier table entries have
  // set, however the file orders its keys.
  for (const ScenarioKey& key : keys) {
    auto value = root.find(std::string(key.name));
    if (value == root.end()) {
      if (key.required) return fail("\"" + std::string(key.name) + "\" is missing");
      continue;
    }
    if (Fault fault = key.read(*value, s, source)) return fail(*fault);
  }
  // Needs "until", "actions" and "frame_times" together, so it has to wait until the loop has read
  // them.
  if (auto fault = CheckFrameTimes(s)) return fail(*fault);
  if (s.player.empty() && (!s.frameRates.empty() || s.greedyTries > 0))
    return fail("\"frame_rates\" and \"greedy_tries\" go with \"player\": \"campaign\"");
  return s;
}

}  // namespace app
