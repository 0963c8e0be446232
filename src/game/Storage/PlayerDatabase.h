#pragma once
// The player's own choices and what the game has already shown them, written through
// when set: music and sound on or off (the pause panel's switches), and the one-time
// tips and hints seen (a booster's description, a new kind of boat), so that each is
// shown once per player.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Storage/StoreEncoding.h"
#include "engine/store/key_value_store.h"

namespace Storage {

class PlayerDbKey {
 public:
  static constexpr std::string_view MUSIC_ON = "MUSIC_ON";
  static constexpr std::string_view SOUND_ON = "SOUND_ON";
  // The names of the tips seen, comma-separated, in the order they were first shown.
  static constexpr std::string_view SEEN_TIPS = "SEEN_TIPS";
};

class PlayerDatabase {
 public:
  explicit PlayerDatabase(engine::KeyValueStore& store);

  // Keeps aside what cannot be read back, writes the missing defaults, then loads.
  void Init();
  void ExistKey(std::string_view key, const std::function<void(std::string_view)>& onComplete);
  void Load();
  template <class T>
  engine::StoreStatus Save(std::string_view key, const T& value) {
    return SaveAsText(store_, key, value);
  }

  bool MUSIC_ON() const { return musicOn; }
  void MUSIC_ON(bool value);
  bool SOUND_ON() const { return soundOn; }
  void SOUND_ON(bool value);
  const std::vector<std::string>& SEEN_TIPS() const { return seenTips; }
  void SEEN_TIPS(std::vector<std::string> value);

  bool Seen(std::string_view tip) const;
  // Adds `tip` to the tips seen (stored at once); nothing when it is there already.
  void MarkSeen(std::string_view tip);

 private:
  engine::KeyValueStore& store_;
  bool musicOn = true;
  bool soundOn = true;
  std::vector<std::string> seenTips;
};

}  // namespace Storage
