#pragma once
// The product-analytics session counter and the last remote-flags answer, written
// through when set. Values of every type the key-value store has go to its own typed
// entries; other types are stored as JSON text.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Storage/StoreEncoding.h"
#include "engine/store/key_value_store.h"

class AmplitudeDBKey {
 public:
  static constexpr std::string_view SESSION = "SESSION";
  static constexpr std::string_view JSON_RESPONSE = "JSON_RESPONSE";
};

class AmplitudeDatabase {
 public:
  explicit AmplitudeDatabase(engine::KeyValueStore& store);

  // Keeps aside what cannot be read back, writes the missing defaults, then loads.
  void Initializing();
  // Calls `onComplete` with the key when the store does not hold it.
  void CheckDependency(std::string_view key,
                       const std::function<void(std::string_view)>& onComplete);
  void Load();
  // A refusal of the store comes back as its text.
  template <class T>
  engine::StoreStatus Save(std::string_view key, const T& value) {
    return Storage::SaveTyped(store_, key, value);
  }
  // The store's types with their zero value when missing (an empty string); other types
  // parsed from their JSON text, nothing when missing or unreadable.
  template <class T>
  Storage::LoadedValue<T> LoadDataByKey(std::string_view key) const {
    return Storage::LoadTyped<T>(store_, key);
  }
  void Delete(std::string_view key) { store_.Delete(key); }
  // Empties the whole key-value store, the other stores' keys included.
  void DeleteAll() { store_.DeleteAll(); }

  int32_t SESSION() const { return session; }
  void SESSION(int32_t value);
  const std::string& JSON_RESPONSE() const { return jsonResponse; }
  void JSON_RESPONSE(std::string value);

 private:
  engine::KeyValueStore& store_;
  int32_t session = 0;
  std::string jsonResponse;
};
