#pragma once
// The player's progress store: the `UserInfo` record, kept in memory and written
// through to the key-value store as one JSON text the moment it is set.
//
//   UserInfo& info = Db::storage->USER_INFO();
//   info.level += 1;
//   Db::storage->USER_INFO(info);  // without this, the change stays in memory only

#include <memory>
#include <optional>
#include <string_view>

#include "Storage/Model/UserInfo.h"
#include "engine/json/json_record.h"
#include "engine/store/key_value_store.h"

namespace Storage {

class LocalDb {
 public:
  // Writes the default record on the first run, then loads. A stored record that cannot
  // be read back is kept aside first and what can be read of it is kept (see KeptValue.h).
  explicit LocalDb(engine::KeyValueStore& store);

  // The store's own record; callers change it in place and hand it back.
  Model::UserInfo& USER_INFO() { return *userInfo; }
  // Replaces the record and stores it at once; a refusal of the store comes back as its text.
  // A refused write (a full disk, a read-only store) is logged, and the record stays in
  // play ahead of the store: the next write stores it whole, so that write is the retry.
  engine::StoreStatus USER_INFO(const Model::UserInfo& value);

  // Writes of the record the store refused so far, and the last refusal.
  int RefusedWrites() const { return refusedWrites_; }
  const std::string& LastRefusal() const { return lastRefusal_; }
  // Whether the store holds the record in play (false since a refused write, until a
  // later write holds).
  bool Saved() const { return saved_; }

  void Load();

  template <class T>
  engine::StoreStatus SetFromTData(std::string_view key, const T& value) {
    return store_.SetString(key, engine::ToJson(value));
  }
  // Nothing when the key is missing, empty, or does not hold a record of this type.
  template <class T>
  std::optional<T> GetFromJson(std::string_view key) const {
    const std::string text = store_.GetString(key);
    if (text.empty()) return std::nullopt;
    return engine::FromJson<T>(text).value;
  }

 private:
  // Moves a damaged record aside and writes back what could be read of it.
  void SalvageUserInfo();

  engine::KeyValueStore& store_;
  std::unique_ptr<Model::UserInfo> userInfo = std::make_unique<Model::UserInfo>();
  int refusedWrites_ = 0;
  std::string lastRefusal_;
  bool saved_ = true;
};

// Reads a stored progress text member by member: a member that is missing, not a whole
// number or out of range takes its default, and so does a level below 1. `fault` names
// every such member (empty when the text is a sound record).
Model::UserInfo ReadUserInfo(std::string_view text, std::string& fault);

}  // namespace Storage
