#pragma once
// Monetization counters and identity: ads watched over the life of the install, the
// install's random identifier, and the consent-dialog flag. Owned by the ad-mediation
// controller; every value is written through the moment it is set.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Storage/StoreEncoding.h"
#include "engine/store/key_value_store.h"

namespace KX::Database {

class MonetDbKey {
 public:
  static constexpr std::string_view WATCH_AD_NUM_ALL_GAME_LIFE = "WATCH_AD_NUM_ALL_GAME_LIFE";
  static constexpr std::string_view UUID = "UUID";
  static constexpr std::string_view HAS_SHOW_CONSENT_DIALOG = "HAS_SHOW_CONSENT_DIALOG";
};

class MonetDatabase {
 public:
  using GuidSource = std::function<std::string()>;
  // Logs "Monet database initialized." and initialises. `newGuid` makes the install's
  // identifier on the first run (the device's GUIDs unless a test passes its own).
  explicit MonetDatabase(engine::KeyValueStore& store, GuidSource newGuid = {});

  // Keeps aside what cannot be read back, writes the missing defaults, then loads.
  void Init();
  // Calls `onComplete` with the key when the store does not hold it.
  void ExistKey(std::string_view key, const std::function<void(std::string_view)>& onComplete);
  void Load();
  template <class T>
  engine::StoreStatus Save(std::string_view key, const T& value) {
    return Storage::SaveAsText(store_, key, value);
  }
  void Delete(std::string_view key) { store_.Delete(key); }
  // Empties the whole key-value store, the other stores' keys included.
  void DeleteAll() { store_.DeleteAll(); }
  // Every value is already stored when it is set.
  void SaveAll() {}

  int32_t WATCH_AD_NUM_ALL_GAME_LIFE() const { return watchAdNumAllGameLife; }
  void WATCH_AD_NUM_ALL_GAME_LIFE(int32_t value);
  const std::string& UUID() const { return uuid; }
  void UUID(std::string value);
  bool HAS_SHOW_CONSENT_DIALOG() const { return hasShowConsentDialog; }
  void HAS_SHOW_CONSENT_DIALOG(bool value);

 private:
  engine::KeyValueStore& store_;
  GuidSource newGuid_;
  int32_t watchAdNumAllGameLife = 0;
  std::string uuid;
  bool hasShowConsentDialog = false;
};

}  // namespace KX::Database
