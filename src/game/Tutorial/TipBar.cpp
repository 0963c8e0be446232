/*
 * Runs a first-in, first-out queue of tips, one on the panel at a time. Offer filters out
 * duplicates, Update counts down the current tip, hides it and starts the next, and Next marks a
 * tip as seen only when its turn comes.
 */
#include "Tutorial/TipBar.h"

#include "Storage/Db.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/ui_graphics.h"
#include "engine/world.h"

void TipBar::Offer(const std::string& name, const std::string& text, engine::GameObject* about) {
  Storage::PlayerDatabase* player = Storage::Db::player;
  if (player && player->Seen(name)) return;
  if (showing_ == name) return;
  for (const Tip& tip : waiting_)
    if (tip.name == name) return;
  waiting_.push_back({name, text, about});
}

void TipBar::Update() {
  const bool yielding = _yieldTo && _yieldTo->ActiveInHierarchy();
  if (!showing_.empty()) {
    // Equality means the panel is in the wrong state, active while yielding or inactive while not,
    // so SetActive runs only on a change.
    if (_panel && _panel->ActiveSelf() == yielding) _panel->SetActive(!yielding);
    if (!yielding) left_ -= GetWorld().GetClock().DeltaTime();
    if (left_ <= 0) Hide();
  }
  // Hide clears showing_, so the next tip can start in the same frame.
  if (showing_.empty() && !waiting_.empty()) Next();
  if (_hand && _hand->ActiveSelf()) {
    if (engine::GameObject* about = about_.Get(); about && about->ActiveInHierarchy()) {
      const engine::Vec3 at = about->GetTransform().Position() + _handOffset;
      if (_hand->GetTransform().Position() != at) _hand->GetTransform().SetPosition(at);
    } else {
      _hand->SetActive(false);  // what it pointed at has gone
    }
  }
}

void TipBar::Next() {
  Tip tip = std::move(waiting_.front());
  waiting_.pop_front();
  showing_ = tip.name;
  left_ = _seconds;
  if (_text) _text->SetText(tip.text);
  if (_panel) _panel->SetActive(!(_yieldTo && _yieldTo->ActiveInHierarchy()));
  about_ = tip.about;
  // Update moves the hand over its object right after Next returns, in the same frame.
  if (_hand) _hand->SetActive(about_.Alive());
  if (Storage::PlayerDatabase* player = Storage::Db::player) player->MarkSeen(tip.name);
  OnTipShown.Raise(showing_);
}

void TipBar::Hide() {
  showing_.clear();
  about_.Reset();
  if (_panel) _panel->SetActive(false);
  if (_hand) _hand->SetActive(false);
}
