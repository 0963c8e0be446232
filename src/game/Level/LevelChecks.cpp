/*
 * Goes over the built scene's colour groups twice and gathers a text for each broken rule instead
 * of stopping at the first. The first pass compares group assets with the passenger template, the
 * second asks the boats in the groups to cast ahead. It only reads the scene and leaves the
 * verdict to the caller.
 */
#include "Level/LevelChecks.h"

#include <algorithm>

#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Boat/Rail/RailController.h"
#include "Configuration/GroupManager.h"
#include "Configuration/SO/GroupSO.h"
#include "Level/LevelScene.h"
#include "engine/game_object.h"
#include "engine/transform.h"

std::vector<std::string> CheckLevelRules(const LevelScene& scene, const std::string& source) {
  std::vector<std::string> faults;
  const GroupManager& groups = *scene.groups;
  const GroupTemplateSO* templ = groups.TemplateSO();
  for (const Group& group : groups.Groups()) {
    const GroupSO* asset = group.GetGroupSO();
    // With no template there is nothing to compare against, so no group is faulted.
    if (!asset || !templ) continue;
    if (std::find(templ->Template.begin(), templ->Template.end(), asset) == templ->Template.end())
      faults.push_back(source + ": group \"" + asset->name + "\" is not in passenger template \"" +
                       templ->name + "\", so its boats would get no passengers");
  }
  for (const Group& group : groups.Groups())
    for (BoatConfiguration* boat : group.Objects()) {
      if (!boat->Owner().ActiveInHierarchy()) continue;
      // The cast is asked only of boats at or above the water level.
      if (boat->GetTransform().Position().y < scene.waterLevel) continue;
      auto* behaviour = boat->Owner().GetComponent<BoatBehaviour>();
      // A rail's boats are tested wherever the rail takes them (RailWayChecks.h).
      if (behaviour && dynamic_cast<const RailController*>(behaviour->Holder())) continue;
      if (behaviour && !behaviour->CastAhead())
        faults.push_back(source + ": boat \"" + boat->Owner().Name() +
                         "\" sees nothing ahead of it; the board's edges must enclose every boat");
    }
  return faults;
}
