/*
 * Mirrors two store entries in memory. Initializing depends on its order: an entry of the wrong
 * type is moved aside first, which leaves its key missing, so the default gets written before Load
 * reads both.
 */
#include "Storage/AmplitudeDatabase.h"

#include "Storage/KeptValue.h"

AmplitudeDatabase::AmplitudeDatabase(engine::KeyValueStore& store) : store_(store) {
  Initializing();
}

void AmplitudeDatabase::Initializing() {
  Storage::KeepIfNotOfType(store_, AmplitudeDBKey::SESSION, engine::StoreType::Int);
  Storage::KeepIfNotOfType(store_, AmplitudeDBKey::JSON_RESPONSE, engine::StoreType::String);
  CheckDependency(AmplitudeDBKey::SESSION, [this](std::string_view) { SESSION(0); });
  CheckDependency(AmplitudeDBKey::JSON_RESPONSE, [this](std::string_view) { JSON_RESPONSE(""); });
  Load();
}

void AmplitudeDatabase::CheckDependency(std::string_view key,
                                        const std::function<void(std::string_view)>& onComplete) {
  // An empty callback is passed over.
  if (!store_.HasKey(key) && onComplete) onComplete(key);
}

void AmplitudeDatabase::Load() {
  session = LoadDataByKey<int32_t>(AmplitudeDBKey::SESSION);
  jsonResponse = LoadDataByKey<std::string>(AmplitudeDBKey::JSON_RESPONSE);
}

void AmplitudeDatabase::SESSION(int32_t value) {
  // The status of Save is not looked at, so the new value holds in memory even if the store
  // refuses it.
  session = value;
  Save(AmplitudeDBKey::SESSION, value);
}

void AmplitudeDatabase::JSON_RESPONSE(std::string value) {
  jsonResponse = std::move(value);
  // Saves from the member, since value has just been moved from.
  Save(AmplitudeDBKey::JSON_RESPONSE, jsonResponse);
}
