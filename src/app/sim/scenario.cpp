#include "app/sim/scenario.h"

#include <algorithm>

#include "app/sim/scenario_keys.h"
#include "engine/quote.h"

namespace app {

using nlohmann::json;

std::variant<Scenario, std::string> ParseScenario(std::string_view text,
                                                  const std::filesystem::path& source) {
  const std::string name = source.string();
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) return name + ": not JSON text";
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
  for (const ScenarioKey& key : keys) {
    auto value = root.find(std::string(key.name));
    if (value == root.end()) {
      if (key.required) return fail("\"" + std::string(key.name) + "\" is missing");
      continue;
    }
    if (Fault fault = key.read(*value, s, source)) return fail(*fault);
  }
  return s;
}

}  // namespace app
