#pragma once
// A store file in a scratch folder, opened afresh for each "run", and the four keyed
// stores built on it the way their owners build them.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <string>

#include "../../engine/store/scratch_dir.h"
#include "Storage/AmplitudeDatabase.h"
#include "Storage/AnalyticsDatabase.h"
#include "Storage/LocalDb.h"
#include "Storage/MonetDatabase.h"
#include "engine/store/key_value_store.h"

namespace test {

struct StoresTest : ::testing::Test {
  ScratchDir dir;
  std::unique_ptr<engine::KeyValueStore> store;

  // A new run: the file is closed and opened again.
  engine::KeyValueStore& Reopen() {
    store.reset();
    engine::StoreOpening opening = engine::KeyValueStore::Open(dir / "store.sqlite");
    EXPECT_EQ(opening.error, "");
    store = std::move(opening.store);
    return *store;
  }

  struct Stores {
    Storage::LocalDb local;
    KX::Database::MonetDatabase monet;
    KX::Analytic::Database::AnalyticsDatabase analytics;
    AmplitudeDatabase amplitude;
    explicit Stores(engine::KeyValueStore& s) : local(s), monet(s), analytics(s), amplitude(s) {}
  };

  // Every entry as "type:value" by key.
  std::map<std::string, std::string> Entries() const {
    std::map<std::string, std::string> out;
    for (const engine::StoreEntry& e : store->List())
      out[e.key] = std::string(engine::StoreTypeName(engine::TypeOf(e.value))) + ":" +
                   engine::ValueToText(e.value);
    return out;
  }
};

inline bool IsGuidText(const std::string& text) {
  static const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
  return std::regex_match(text, guid);
}

}  // namespace test
