/*
 * Writes the stored level number into the title at Start, or "Level 0" without storage.
 */
#include "UI/UITitle.h"

#include <string>

#include "Storage/Db.h"
#include "Storage/LocalDb.h"
#include "engine/ui/ui_graphics.h"

void UITitle::Start() {
  if (!_level) return;
  const int level = Storage::Db::storage ? Storage::Db::storage->USER_INFO().level : 0;
  _level->SetText("Level " + std::to_string(level));
}
