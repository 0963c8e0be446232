/*
 * Finds the first passenger still waiting, then brings the marker's visibility, tint and position
 * in line with it, writing only what differs.
 */
#include "NPC/QueueHeadMarker.h"

#include "Configuration/SO/TargetColorSO.h"
#include "GameController.h"
#include "NPC/NpcConfiguration.h"
#include "engine/game_object.h"
#include "engine/render/renderers.h"
#include "engine/transform.h"

void QueueHeadMarker::LateUpdate() {
  if (!_queue || !_marker) return;
  const NpcConfiguration* head = nullptr;
  // Null entries and passengers already sent to a boat are passed over, so the head need not be
  // the first entry.
  for (const NpcConfiguration* npc : _queue->ListNpc)
    if (npc && npc->InQueue()) {
      head = npc;
      break;
    }
  engine::GameObject& shown = _marker->Owner();
  // A head without a colour material hides the marker, just as an empty queue does.
  if (!head || !head->ColorSO || !head->ColorSO->Material) {
    if (shown.ActiveSelf()) shown.SetActive(false);
    return;
  }
  if (!shown.ActiveSelf()) shown.SetActive(true);
  const engine::Color& c = head->ColorSO->Material->color;
  if (!(_marker->tint == c)) _marker->tint = c;
  const engine::Vec3 at = head->GetTransform().Position() + _offset;
  if (shown.GetTransform().Position() != at) shown.GetTransform().SetPosition(at);
}
