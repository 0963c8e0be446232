#pragma once
// The persistent key-value store: a flat map from string keys to typed values that
// survives restarts, kept in one SQLite file in the data folder.
//
// - Every set is durable when it returns: a process killed at any moment leaves a file
//   that opens and holds either the new value or the previous one.
// - A file that is damaged, or is not one of our stores, is reported, kept aside under
//   a new name beside it (never deleted) and replaced by a fresh store.
// - Each key holds one value of one type; a set replaces value and type together.
//
// Used from the game-loop thread only.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/store/store_value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The store's file name inside the data folder.
inline constexpr std::string_view kStoreFileName = "store.sqlite";

// Empty when done; otherwise the fault, naming the store and the key.
using StoreStatus = std::optional<std::string>;

struct StoreEntry {
  std::string key;
  StoredValue value;
};

struct StoreRead {
  std::optional<StoredValue> value;  // absent: the key is missing, or unreadable (see error)
  std::string error;
};

class KeyValueStore;

struct StoreOpening {
  std::unique_ptr<KeyValueStore> store;  // null only when no store file could be opened
  std::string error;                     // what went wrong, naming the file; empty if nothing
  std::optional<std::filesystem::path> keptAside;  // where a damaged or foreign file went
};

class KeyValueStore {
 public:
  // Opens the store file, creating it and its folder on the first run. Faults are
  // also written to the log as errors.
  static StoreOpening Open(const std::filesystem::path& file);
  // A store that lives in memory only, for tests and for runs that cannot write.
  static std::unique_ptr<KeyValueStore> OpenInMemory();

  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // "key-value store <file>", as faults name it.
  const std::string& Name() const { return name_; }

  bool HasKey(std::string_view key) const;
  StoreRead Read(std::string_view key) const;
  // Refused writes are logged as errors as well as returned.
  StoreStatus Write(std::string_view key, const StoredValue& value);
  // Deleting a missing key is not a fault.
  StoreStatus Delete(std::string_view key);
  // Moves an entry, value and type as they are stored (readable or not), to a new key
  // in one durable step. Refused when `from` is missing or `to` is taken.
  StoreStatus Rename(std::string_view from, std::string_view to);
  StoreStatus DeleteAll();
  // Every readable entry, in key order; unreadable ones go to `faults`.
  std::vector<StoreEntry> List(std::vector<std::string>* faults = nullptr) const;

  // A missing key gives the fallback. So does a key of another type or a damaged
  // value, with a warning in the log naming the key and the fault.
  template <class T>
  T Get(std::string_view key, T fallback) const;

  int32_t GetInt(std::string_view key, int32_t fallback = 0) const { return Get(key, fallback); }
  float GetFloat(std::string_view key, float fallback = 0.f) const { return Get(key, fallback); }
  std::string GetString(std::string_view key, std::string_view fallback = {}) const {
    return Get(key, std::string(fallback));
  }
  bool GetBool(std::string_view key, bool fallback = false) const { return Get(key, fallback); }
  int64_t GetInt64(std::string_view key, int64_t fallback = 0) const { return Get(key, fallback); }
  // The zero quaternion (all four components 0), not the identity, as the zero value.
  Quat GetQuat(std::string_view key, Quat fallback = Quat(0.f, 0.f, 0.f, 0.f)) const {
    return Get(key, fallback);
  }
  Vec2 GetVec2(std::string_view key, Vec2 fallback = Vec2(0.f)) const { return Get(key, fallback); }
  Vec3 GetVec3(std::string_view key, Vec3 fallback = Vec3(0.f)) const { return Get(key, fallback); }
  Vec2Int GetVec2Int(std::string_view key, Vec2Int fallback = Vec2Int(0)) const {
    return Get(key, fallback);
  }
  Vec3Int GetVec3Int(std::string_view key, Vec3Int fallback = Vec3Int(0)) const {
    return Get(key, fallback);
  }

  StoreStatus SetInt(std::string_view key, int32_t value) { return Write(key, value); }
  StoreStatus SetFloat(std::string_view key, float value) { return Write(key, value); }
  StoreStatus SetString(std::string_view key, std::string_view value) {
    return Write(key, std::string(value));
  }
  StoreStatus SetBool(std::string_view key, bool value) { return Write(key, value); }
  StoreStatus SetInt64(std::string_view key, int64_t value) { return Write(key, value); }
  StoreStatus SetQuat(std::string_view key, const Quat& value) { return Write(key, value); }
  StoreStatus SetVec2(std::string_view key, const Vec2& value) { return Write(key, value); }
  StoreStatus SetVec3(std::string_view key, const Vec3& value) { return Write(key, value); }
  StoreStatus SetVec2Int(std::string_view key, const Vec2Int& value) { return Write(key, value); }
  StoreStatus SetVec3Int(std::string_view key, const Vec3Int& value) { return Write(key, value); }

 private:
  KeyValueStore(sqlite3* db, std::string name);
  sqlite3_stmt* Prepare(sqlite3_stmt*& slot, const char* sql) const;
  StoreStatus Fail(std::string_view what, std::string_view key) const;
  void WarnFallback(std::string_view key, std::string_view fault) const;
  void WarnWrongType(std::string_view key, StoreType held, StoreType asked) const;

  sqlite3* db_;
  std::string name_;
  mutable sqlite3_stmt* read_ = nullptr;
  mutable sqlite3_stmt* write_ = nullptr;
  mutable sqlite3_stmt* delete_ = nullptr;
  mutable sqlite3_stmt* list_ = nullptr;
  mutable sqlite3_stmt* rename_ = nullptr;
};

template <class T>
T KeyValueStore::Get(std::string_view key, T fallback) const {
  StoreRead read = Read(key);
  if (!read.value) {
    if (!read.error.empty()) WarnFallback(key, read.error);
    return fallback;
  }
  if (T* value = std::get_if<T>(&*read.value)) return std::move(*value);
  WarnWrongType(key, TypeOf(*read.value), TypeOf(StoredValue(std::in_place_type<T>, fallback)));
  return fallback;
}

}  // namespace engine
