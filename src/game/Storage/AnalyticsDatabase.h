#pragma once
// The first-open flag of the game-analytics controller, written through when set.

#include <functional>
#include <string_view>

#include "Storage/StoreEncoding.h"
#include "engine/store/key_value_store.h"

namespace KX::Analytic::Database {

class Key {
 public:
  static constexpr std::string_view IS_FIRST_OPEN = "IS_FIRST_OPEN";
};

class AnalyticsDatabase {
 public:
  explicit AnalyticsDatabase(engine::KeyValueStore& store);

  // Keeps aside what cannot be read back, writes the missing default, then loads.
  void Init();
  // Calls `onCompleted` when the store does not hold the key.
  void CheckExistKey(std::string_view key, const std::function<void()>& onCompleted);
  void Load();
  template <class T>
  engine::StoreStatus Save(std::string_view key, const T& value) {
    return Storage::SaveAsText(store_, key, value);
  }
  void Delete(std::string_view key) { store_.Delete(key); }
  // Empties the whole key-value store, the other stores' keys included.
  void DeleteAll() { store_.DeleteAll(); }

  bool IS_FIRST_OPEN() const { return isFirstOpen; }
  void IS_FIRST_OPEN(bool value);

 private:
  engine::KeyValueStore& store_;
  bool isFirstOpen = true;
};

}  // namespace KX::Analytic::Database
