/*
 * Waits until both the tip bar and the board are set, then makes a single pass over the board and
 * queues its tips. Hints go in before booster tips, and the bar drops those already seen.
 */
#include "Tutorial/LevelTips.h"

#include "Boat/Basement/BasementController.h"
#include "Boat/BoatConfiguration.h"
#include "Boat/Rail/RailController.h"
#include "Storage/Db.h"
#include "Tutorial/TipBar.h"
#include "engine/game_object.h"

void LevelTips::Update() {
  // The board is built on the level's first frame; the tips are offered after it.
  if (offered_ || !_tips || !_board) return;
  offered_ = true;
  // A null object means the board has nothing of that kind, so its hint is skipped.
  auto offer = [this](const Line& line, engine::GameObject* about) {
    if (!line.name.empty() && about) _tips->Offer(line.name, line.text, about);
  };
  engine::GameObject* hidden = nullptr;
  for (BoatConfiguration* boat : _board->GetComponentsInChildren<BoatConfiguration>())
    if (boat->TypeOfBoat() == ETypeOfBoat::Hidden) {
      hidden = &boat->Owner();
      break;
    }
  offer(_hiddenHint, hidden);
  const auto basements = _board->GetComponentsInChildren<BasementController>();
  offer(_basementHint, basements.empty() ? nullptr : &basements.front()->Owner());
  const auto rails = _board->GetComponentsInChildren<RailController>();
  offer(_railHint, rails.empty() ? nullptr : &rails.front()->Owner());
  // Without the progress store the level counts as 0, below the default threshold of 2, so booster
  // tips are not offered.
  const int level = Storage::Db::storage ? Storage::Db::storage->USER_INFO().level : 0;
  if (level >= _boosterFromLevel)
    for (const Line& tip : _boosterTips) _tips->Offer(tip.name, tip.text);
}
