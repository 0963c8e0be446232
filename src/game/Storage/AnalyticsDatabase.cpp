/*
 * Keeps one flag in memory and in the store. Init moves an entry of the wrong type aside, writes
 * true if the key is then missing, and only then loads.
 */
#include "Storage/AnalyticsDatabase.h"

#include "Storage/KeptValue.h"

namespace KX::Analytic::Database {

AnalyticsDatabase::AnalyticsDatabase(engine::KeyValueStore& store) : store_(store) {
  Init();
}

void AnalyticsDatabase::Init() {
  Storage::KeepIfNotOfType(store_, Key::IS_FIRST_OPEN, engine::StoreType::Int);
  CheckExistKey(Key::IS_FIRST_OPEN, [this] { IS_FIRST_OPEN(true); });
  Load();
}

void AnalyticsDatabase::CheckExistKey(std::string_view key,
                                      const std::function<void()>& onCompleted) {
  if (!store_.HasKey(key) && onCompleted) onCompleted();
}

void AnalyticsDatabase::Load() {
  // Only a stored 1 means true; another number reads as false.
  isFirstOpen = store_.GetInt(Key::IS_FIRST_OPEN) == 1;
}

void AnalyticsDatabase::IS_FIRST_OPEN(bool value) {
  isFirstOpen = value;
  Save(Key::IS_FIRST_OPEN, value);
}

}  // namespace KX::Analytic::Database
