/*
 * Holds two switches and a list of names in memory, each backed by its own key. Init checks the
 * stored types, fills in missing keys and then loads, while each setter changes memory first and
 * saves at once. The list is stored as one comma-separated text, joined on save and split on load.
 */
#include "Storage/PlayerDatabase.h"

#include <algorithm>

#include "Storage/KeptValue.h"

namespace Storage {

namespace {

// Empty pieces are skipped, so "a,,b" gives a and b, and an empty text gives no names.
std::vector<std::string> SplitNames(std::string_view text) {
  std::vector<std::string> names;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view name = text.substr(0, comma);
    if (!name.empty()) names.emplace_back(name);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return names;
}

// A name must contain no comma, or SplitNames would read it back as two.
std::string JoinNames(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
  return text;
}

}  // namespace

PlayerDatabase::PlayerDatabase(engine::KeyValueStore& store) : store_(store) {
  Init();
}

void PlayerDatabase::Init() {
  // These checks come before ExistKey because a value moved aside leaves its key missing, and the
  // default is then written. The switches are checked as Int because Save stores a bool as 1 or 0.
  KeepIfNotOfType(store_, PlayerDbKey::MUSIC_ON, engine::StoreType::Int);
  KeepIfNotOfType(store_, PlayerDbKey::SOUND_ON, engine::StoreType::Int);
  KeepIfNotOfType(store_, PlayerDbKey::SEEN_TIPS, engine::StoreType::String);
  ExistKey(PlayerDbKey::MUSIC_ON, [this](std::string_view) { MUSIC_ON(true); });
  ExistKey(PlayerDbKey::SOUND_ON, [this](std::string_view) { SOUND_ON(true); });
  ExistKey(PlayerDbKey::SEEN_TIPS, [this](std::string_view) { SEEN_TIPS({}); });
  Load();
}

void PlayerDatabase::ExistKey(std::string_view key,
                              const std::function<void(std::string_view)>& onComplete) {
  if (!store_.HasKey(key) && onComplete) onComplete(key);
}

void PlayerDatabase::Load() {
  // Only 0 switches off: a switch the player never touched is on.
  musicOn = store_.GetInt(PlayerDbKey::MUSIC_ON, 1) != 0;
  soundOn = store_.GetInt(PlayerDbKey::SOUND_ON, 1) != 0;
  seenTips = SplitNames(store_.GetString(PlayerDbKey::SEEN_TIPS));
}

void PlayerDatabase::MUSIC_ON(bool value) {
  musicOn = value;
  Save(PlayerDbKey::MUSIC_ON, value);
}

void PlayerDatabase::SOUND_ON(bool value) {
  soundOn = value;
  Save(PlayerDbKey::SOUND_ON, value);
}

void PlayerDatabase::SEEN_TIPS(std::vector<std::string> value) {
  seenTips = std::move(value);
  Save(PlayerDbKey::SEEN_TIPS, JoinNames(seenTips));
}

bool PlayerDatabase::Seen(std::string_view tip) const {
  return std::find(seenTips.begin(), seenTips.end(), tip) != seenTips.end();
}

void PlayerDatabase::MarkSeen(std::string_view tip) {
  if (Seen(tip)) return;
  // The setter replaces the whole list, so the new name goes at the end of a copy.
  std::vector<std::string> seen = seenTips;
  seen.emplace_back(tip);
  SEEN_TIPS(std::move(seen));
}

}  // namespace Storage
