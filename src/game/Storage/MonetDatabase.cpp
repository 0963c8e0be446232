/*
 * Holds three monetization values in memory, each backed by its own store key. Start-up moves
 * aside values of the wrong type, fills in missing keys and then reads everything back; later
 * changes go through the setters, which update memory and then save.
 */
#include "Storage/MonetDatabase.h"

#include "Storage/KeptValue.h"
#include "engine/device/device_facts.h"
#include "engine/log.h"

namespace KX::Database {

MonetDatabase::MonetDatabase(engine::KeyValueStore& store, GuidSource newGuid)
    : store_(store), newGuid_(newGuid ? std::move(newGuid) : GuidSource(engine::NewGuid)) {
  engine::Log::Info("Monet database initialized.");
  Init();
}

void MonetDatabase::Init() {
  // These checks must precede the ExistKey calls: a value moved aside leaves its key missing, so
  // the default gets written. If the move is refused the key still exists, and ExistKey leaves it
  // alone.
  Storage::KeepIfNotOfType(store_, MonetDbKey::WATCH_AD_NUM_ALL_GAME_LIFE, engine::StoreType::Int);
  Storage::KeepIfNotOfType(store_, MonetDbKey::HAS_SHOW_CONSENT_DIALOG, engine::StoreType::Int);
  Storage::KeepIfNotOfType(store_, MonetDbKey::UUID, engine::StoreType::String);
  ExistKey(MonetDbKey::WATCH_AD_NUM_ALL_GAME_LIFE,
           [this](std::string_view) { WATCH_AD_NUM_ALL_GAME_LIFE(0); });
  ExistKey(MonetDbKey::HAS_SHOW_CONSENT_DIALOG,
           [this](std::string_view) { HAS_SHOW_CONSENT_DIALOG(false); });
  // The generator runs only inside the callback, so an existing identifier is kept across starts.
  ExistKey(MonetDbKey::UUID, [this](std::string_view) { UUID(newGuid_()); });
  Load();
}

void MonetDatabase::ExistKey(std::string_view key,
                             const std::function<void(std::string_view)>& onComplete) {
  if (!store_.HasKey(key) && onComplete) onComplete(key);
}

void MonetDatabase::Load() {
  watchAdNumAllGameLife = store_.GetInt(MonetDbKey::WATCH_AD_NUM_ALL_GAME_LIFE);
  // The flag is saved as the integer 1 or 0; anything but 1 reads as false.
  hasShowConsentDialog = store_.GetInt(MonetDbKey::HAS_SHOW_CONSENT_DIALOG) == 1;
  uuid = store_.GetString(MonetDbKey::UUID);
}

void MonetDatabase::WATCH_AD_NUM_ALL_GAME_LIFE(int32_t value) {
  watchAdNumAllGameLife = value;
  Save(MonetDbKey::WATCH_AD_NUM_ALL_GAME_LIFE, value);
}

void MonetDatabase::UUID(std::string value) {
  uuid = std::move(value);
  Save(MonetDbKey::UUID, uuid);
}

void MonetDatabase::HAS_SHOW_CONSENT_DIALOG(bool value) {
  hasShowConsentDialog = value;
  Save(MonetDbKey::HAS_SHOW_CONSENT_DIALOG, value);
}

}  // namespace KX::Database
