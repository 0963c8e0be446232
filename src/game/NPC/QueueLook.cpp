#include "NPC/QueueLook.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "Configuration/SO/TargetColorSO.h"
#include "GameController.h"
#include "NPC/NpcConfiguration.h"
#include "engine/game_object.h"
#include "engine/render/renderers.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace {

engine::Color ColorOf(const TargetColorSO* color) {
  return color && color->Material ? color->Material->color : engine::Color{};
}

engine::Color Mix(const engine::Color& a, const engine::Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace

void QueueLook::LateUpdate() {
  if (!_queue || AtRest()) return;
  next_.clear();
  changed_.clear();
  size_t cursor = 0;
  for (NpcConfiguration* npc : _queue->ListNpc) {
    if (!npc || !npc->InQueue()) continue;
    // The queue keeps its order, so the passenger is mostly where the last one left off.
    // Its look is moved on, not copied: a copy would count its life token up and down for
    // every passenger in every frame.
    Look look;
    bool found = false;
    for (size_t k = 0; k < looks_.size() && !found; ++k) {
      const size_t i = (cursor + k) % looks_.size();
      if (looks_[i].npc.Get() != npc) continue;
      look = std::move(looks_[i]);
      cursor = i + 1;
      found = true;
    }
    if (!found) {
      look.npc = npc;
      look.seen = npc->ColorSO;  // a new passenger comes in its own colour
    }
    if (npc->ColorSO != look.seen) {
      Begin(look, npc->ColorSO);
      changed_.push_back(next_.size());
    }
    next_.push_back(std::move(look));
  }
  // A passenger that left the queue mid-blend (to a boat) is drawn as it is at once. Those
  // still queued were moved on above and are empty here.
  for (Look& old : looks_)
    if (old.t < 1)
      if (NpcConfiguration* npc = old.npc.Get();
          npc && std::none_of(next_.begin(), next_.end(),
                              [npc](const Look& l) { return l.npc.Get() == npc; }))
        Rest(*npc);
  for (size_t a : changed_) Pair(a);
  std::swap(looks_, next_);
  const float dt = GetWorld().GetClock().DeltaTime();
  for (Look& look : looks_) {
    if (look.t >= 1) continue;
    look.t = std::min(1.f, look.t + (_seconds > 0 ? dt / _seconds : 1.f));
    Draw(look);
  }
}

bool QueueLook::AtRest() const {
  // Mostly the queue stands as it stood, each passenger in its colour: one walk finds
  // that, where building the looks anew would find the same looks.
  size_t j = 0;
  for (NpcConfiguration* npc : _queue->ListNpc) {
    if (!npc || !npc->InQueue()) continue;
    if (j == looks_.size()) return false;
    const Look& look = looks_[j++];
    if (look.t < 1 || look.seen != npc->ColorSO || look.npc.Get() != npc) return false;
  }
  return j == looks_.size();
}

void QueueLook::Begin(Look& look, TargetColorSO* now) {
  // A change in the middle of a blend goes on from the colour shown.
  const float e = look.t * look.t * (3 - 2 * look.t);
  look.from = look.t < 1 ? Mix(look.from, look.to, e) : ColorOf(look.seen);
  look.to = ColorOf(now);
  look.was = look.seen;
  look.seen = now;
  look.stepFrom = engine::Vec3(0);
  look.t = 0;
}

void QueueLook::Pair(size_t a) {
  Look& first = next_[a];
  if (first.stepFrom != engine::Vec3(0)) return;
  const engine::Vec3 here = first.npc->GetTransform().Position();
  Look* partner = nullptr;
  float nearest = _stepFarthest;
  for (size_t b : changed_) {
    Look& other = next_[b];
    if (b == a || other.stepFrom != engine::Vec3(0) || other.seen != first.was ||
        other.was != first.seen)
      continue;
    const float d = glm::distance(here, other.npc->GetTransform().Position());
    if (d <= nearest) {
      nearest = d;
      partner = &other;
    }
  }
  if (!partner || nearest <= 0) return;
  const engine::Vec3 there = partner->npc->GetTransform().Position();
  first.stepFrom = there - here;
  partner->stepFrom = here - there;
}

void QueueLook::Draw(Look& look) {
  NpcConfiguration* npc = look.npc.Get();
  if (!npc) return;
  if (look.t >= 1) return Rest(*npc);
  const float e = look.t * look.t * (3 - 2 * look.t);
  const float hop = _hop * std::sin(look.t * std::numbers::pi_v<float>);
  const engine::Vec3 shift = look.stepFrom * (1 - e) + engine::Vec3(0, hop, 0);
  for (engine::MeshRenderer* part : npc->Owner().GetComponentsInChildren<engine::MeshRenderer>())
    part->drawShift = shift;
  for (engine::SpriteRenderer* part :
       npc->Owner().GetComponentsInChildren<engine::SpriteRenderer>(true))
    part->drawShift = shift;
  if (npc->_meshRenderer) npc->_meshRenderer->blendColor = Mix(look.from, look.to, e);
}

void QueueLook::Rest(NpcConfiguration& npc) {
  for (engine::MeshRenderer* part : npc.Owner().GetComponentsInChildren<engine::MeshRenderer>())
    part->drawShift = engine::Vec3(0);
  for (engine::SpriteRenderer* part :
       npc.Owner().GetComponentsInChildren<engine::SpriteRenderer>(true))
    part->drawShift = engine::Vec3(0);
  if (npc._meshRenderer) npc._meshRenderer->blendColor.reset();
}
