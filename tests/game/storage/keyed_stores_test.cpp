/*
 * Runs the four keyed stores over one real store file and checks both what they hold in memory and
 * what lands in the file. Building a Stores reads the keys that are present and writes defaults
 * for the missing ones; setters, Save and the deletes then go through the same KeyValueStore.
 * Reopen stands for a new run, and since it destroys the previous store object, stores of an
 * earlier run must not be used after it. Entries shows the file as "type:value" text, so a change
 * of encoding fails a test as surely as a change of value.
 */
#include <gtest/gtest.h>

#include "Storage/DbKey.h"
#include "engine/log.h"
#include "stores_fixture.h"

namespace {

using KX::Analytic::Database::AnalyticsDatabase;
using KX::Analytic::Database::Key;
using KX::Database::MonetDatabase;
using KX::Database::MonetDbKey;
using Storage::LocalDb;
using Storage::Model::UserInfo;
using test::StoresTest;

TEST_F(StoresTest, FirstRunWritesEveryKeyWithItsDefaultAndEncoding) {
  engine::LogCapture log;
  Stores stores(Reopen());
  auto entries = Entries();
  // One key from LocalDb, three from MonetDatabase, one from AnalyticsDatabase and two from
  // AmplitudeDatabase: 1 + 3 + 1 + 2 = 7.
  ASSERT_EQ(entries.size(), 7u);
  EXPECT_EQ(entries["USER_INFO"], R"(string:{"coin":0,"score":0,"level":1,"roundsPlayed":0})");
  EXPECT_EQ(entries["WATCH_AD_NUM_ALL_GAME_LIFE"], "int:0");
  EXPECT_EQ(entries["HAS_SHOW_CONSENT_DIALOG"], "int:0");
  EXPECT_EQ(entries["IS_FIRST_OPEN"], "int:1");
  EXPECT_EQ(entries["SESSION"], "int:0");
  EXPECT_EQ(entries["JSON_RESPONSE"], "string:");
  EXPECT_TRUE(test::IsGuidText(store->GetString("UUID"))) << store->GetString("UUID");
  // The identifier differs for each install, so it is checked by its form and then against the
  // copy in memory.
  EXPECT_EQ(entries["UUID"], "string:" + stores.monet.UUID());

  EXPECT_EQ(stores.local.USER_INFO(), UserInfo{});
  EXPECT_EQ(stores.monet.WATCH_AD_NUM_ALL_GAME_LIFE(), 0);
  EXPECT_FALSE(stores.monet.HAS_SHOW_CONSENT_DIALOG());
  EXPECT_TRUE(stores.analytics.IS_FIRST_OPEN());
  EXPECT_EQ(stores.amplitude.SESSION(), 0);
  EXPECT_EQ(stores.amplitude.JSON_RESPONSE(), "");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Log, "Monet database initialized."));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

// Every value written in the first run comes back in the second, and initialisation
// writes nothing over it; the install's identifier stays.
TEST_F(StoresTest, SecondRunLoadsTheFirstRunsValuesAndRewritesNone) {
  std::string uuid;
  {
    // The inner scope ends the first run's stores before Reopen closes the file under them.
    Stores first(Reopen());
    uuid = first.monet.UUID();
    UserInfo& info = first.local.USER_INFO();
    info.level = 8;
    info.roundsPlayed = 6;
    info.coin = 3;
    first.local.USER_INFO(info);
    first.monet.WATCH_AD_NUM_ALL_GAME_LIFE(first.monet.WATCH_AD_NUM_ALL_GAME_LIFE() + 1);
    first.analytics.IS_FIRST_OPEN(false);
    first.amplitude.SESSION(first.amplitude.SESSION() + 1);
    first.amplitude.JSON_RESPONSE(R"({"turn_on_ads":{"key":"on"}})");
  }
  // Taken while the first run's file is still open, before any second store is built. The
  // comparison covers UUID too, so a newly made identifier would show.
  const auto before = Entries();
  engine::LogCapture log;
  Stores second(Reopen());
  EXPECT_EQ(Entries(), before);
  // The members stand in the order coin, score, level, roundsPlayed; score was never set and keeps
  // its default 0.
  EXPECT_EQ(second.local.USER_INFO(), (UserInfo{3, 0, 8, 6}));
  EXPECT_EQ(second.monet.UUID(), uuid);
  EXPECT_EQ(second.monet.WATCH_AD_NUM_ALL_GAME_LIFE(), 1);
  EXPECT_FALSE(second.monet.HAS_SHOW_CONSENT_DIALOG());
  EXPECT_FALSE(second.analytics.IS_FIRST_OPEN());
  EXPECT_EQ(second.amplitude.SESSION(), 1);
  EXPECT_EQ(second.amplitude.JSON_RESPONSE(), R"({"turn_on_ads":{"key":"on"}})");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

// A plain conversion from int to bool would make 2, -1 and 100 true; here they must read false,
// like 0.
TEST_F(StoresTest, FlagsReadTrueOnlyWhenTheStoredIntegerIsExactlyOne) {
  for (int32_t stored : {1, 0, 2, -1, 100}) {
    SCOPED_TRACE(stored);
    engine::KeyValueStore& s = Reopen();
    // Both integers are stored before the databases are built, so construction finds the keys
    // present and loads them instead of writing defaults.
    s.SetInt(MonetDbKey::HAS_SHOW_CONSENT_DIALOG, stored);
    s.SetInt(Key::IS_FIRST_OPEN, stored);
    MonetDatabase monet(s);
    AnalyticsDatabase analytics(s);
    EXPECT_EQ(monet.HAS_SHOW_CONSENT_DIALOG(), stored == 1);
    EXPECT_EQ(analytics.IS_FIRST_OPEN(), stored == 1);
    EXPECT_EQ(s.GetInt(Key::IS_FIRST_OPEN), stored);  // read, never rewritten
  }
}

// USER_INFO() gives a reference to the record in memory, so edits through it are seen by later
// readers at once but reach the file only through the setter.
TEST_F(StoresTest, ProgressPersistsOnlyWhenTheRecordIsHandedBack) {
  {
    LocalDb db(Reopen());
    UserInfo& info = db.USER_INFO();
    info.level = 7;
    info.roundsPlayed = 6;
    db.USER_INFO(info);
    // The reference stays bound to the same record after a save: the file says level 7 until the
    // second hand-back makes it 8.
    info.level = 8;
    EXPECT_EQ(store->GetString("USER_INFO"),
              R"({"coin":0,"score":0,"level":7,"roundsPlayed":6})");  // in memory only so far
    db.USER_INFO(info);
    EXPECT_EQ(store->GetString("USER_INFO"), R"({"coin":0,"score":0,"level":8,"roundsPlayed":6})");
    info.coin = 50;  // never handed back
  }
  LocalDb next(Reopen());
  // Coin is 0, not 50, because that edit died with the first LocalDb.
  EXPECT_EQ(next.USER_INFO(), (UserInfo{0, 0, 8, 6}));
  EXPECT_EQ(next.USER_INFO().ToString(), "coin: 0\r\nscore: 0\r\nlevel: 8\r\nroundsPlayed: 6");
}

TEST_F(StoresTest, DeleteAllOfAnyStoreEmptiesTheWholeStore) {
  const std::vector<std::function<void(Stores&)>> deletes = {
      [](Stores& s) { s.monet.DeleteAll(); },
      [](Stores& s) { s.analytics.DeleteAll(); },
      [](Stores& s) { s.amplitude.DeleteAll(); },
  };
  for (size_t i = 0; i < deletes.size(); ++i) {
    SCOPED_TRACE(i);
    engine::KeyValueStore& s = Reopen();
    // No store owns this key, so its disappearance shows that DeleteAll clears more than the
    // caller's own keys.
    s.SetString("unrelated", "x");
    Stores stores(s);
    stores.amplitude.SESSION(1);
    deletes[i](stores);
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(stores.amplitude.SESSION(), 1);  // memory keeps its value until the next run
    // Built on the store just emptied, without a reopen: every default is written again. A
    // surviving "unrelated" would make the count 8.
    Stores again(s);
    EXPECT_EQ(Entries().size(), 7u);
  }
}

TEST_F(StoresTest, DeleteRemovesOneKeyWhichTheNextRunWritesAgain) {
  {
    Stores stores(Reopen());
    stores.monet.Delete(MonetDbKey::UUID);
    stores.analytics.Delete(Key::IS_FIRST_OPEN);
    stores.amplitude.Delete(AmplitudeDBKey::SESSION);
    // Seven keys less one deleted through each of three stores leaves 4; the next run adds those
    // three back.
    EXPECT_EQ(Entries().size(), 4u);
  }
  Stores next(Reopen());
  EXPECT_EQ(Entries().size(), 7u);
  EXPECT_TRUE(test::IsGuidText(next.monet.UUID()));
}

TEST_F(StoresTest, MissingKeyCallbacksFireOnlyForAMissingKey) {
  Stores stores(Reopen());
  std::vector<std::string> seen;
  // Two of the stores pass the missing key to the callback, which is recorded here; the analytics
  // callback takes no argument and can only be counted.
  auto note = [&](std::string_view key) { seen.emplace_back(key); };
  stores.monet.ExistKey("UUID", note);
  stores.monet.ExistKey("NOPE_A", note);
  stores.monet.ExistKey("NOPE_B", {});  // no callback: nothing to call
  stores.amplitude.CheckDependency("SESSION", note);
  stores.amplitude.CheckDependency("NOPE_C", note);
  int called = 0;
  stores.analytics.CheckExistKey("IS_FIRST_OPEN", [&] { ++called; });
  stores.analytics.CheckExistKey("NOPE_D", [&] { ++called; });
  EXPECT_EQ(seen, (std::vector<std::string>{"NOPE_A", "NOPE_C"}));
  EXPECT_EQ(called, 1);
}

// A record none of the stores knows, to show that Save and the loaders take any type with a JSON
// description. The defaulted equality is what EXPECT_EQ compares with.
struct Scores {
  int32_t best = 0;
  std::string name;
  bool operator==(const Scores&) const = default;
};
DOCKSIDE_JSON_RECORD(Scores, best, name)

TEST_F(StoresTest, SaveEncodesEachTypeAsItsStoreSays) {
  // A bool becomes an integer in the monet and analytics stores but keeps its own type in the
  // amplitude store; records become JSON text in each store tried here.
  Stores stores(Reopen());
  stores.monet.Save("m_bool", true);
  stores.monet.Save("m_float", 0.25f);
  stores.monet.Save("m_record", Scores{4, "a"});
  stores.analytics.Save("a_bool", false);
  stores.analytics.Save("a_text", std::string("hi"));
  stores.amplitude.Save("p_bool", true);
  stores.amplitude.Save("p_vec3", engine::Vec3(1.f, 2.f, 3.f));
  // 2 to the power 40 does not fit in 32 bits, so a narrowed value would show. The int64_t operand
  // matters: shifting a plain int by 40 is undefined.
  stores.amplitude.Save("p_int64", int64_t{1} << 40);
  stores.amplitude.Save("p_record", Scores{9, "b"});
  auto e = Entries();
  EXPECT_EQ(e["m_bool"], "int:1");
  EXPECT_EQ(e["m_float"], "float:0.25");
  EXPECT_EQ(e["m_record"], R"(string:{"best":4,"name":"a"})");
  EXPECT_EQ(e["a_bool"], "int:0");
  EXPECT_EQ(e["a_text"], "string:hi");
  EXPECT_EQ(e["p_bool"], "bool:true");
  EXPECT_EQ(e["p_vec3"], "vec3:1,2,3");
  EXPECT_EQ(e["p_int64"], "int64:1099511627776");
  EXPECT_EQ(e["p_record"], R"(string:{"best":9,"name":"b"})");

  EXPECT_EQ(stores.amplitude.LoadDataByKey<engine::Vec3>("p_vec3"), engine::Vec3(1.f, 2.f, 3.f));
  EXPECT_EQ(stores.amplitude.LoadDataByKey<Scores>("p_record"), (Scores{9, "b"}));
  // A missing record gives nullopt, while a missing integer or string gives 0 or empty text, which
  // a caller cannot tell from a stored one.
  EXPECT_EQ(stores.amplitude.LoadDataByKey<Scores>("missing"), std::nullopt);
  EXPECT_EQ(stores.amplitude.LoadDataByKey<int32_t>("missing"), 0);
  EXPECT_EQ(stores.amplitude.LoadDataByKey<std::string>("missing"), "");
  // Written by the monet store and read by LocalDb: both use the same file and the same JSON form.
  EXPECT_EQ(stores.local.GetFromJson<Scores>("m_record"), (Scores{4, "a"}));
  EXPECT_EQ(stores.local.GetFromJson<Scores>("missing"), std::nullopt);
  stores.local.SetFromTData("l_record", Scores{1, "c"});
  EXPECT_EQ(Entries()["l_record"], R"(string:{"best":1,"name":"c"})");
}

TEST_F(StoresTest, ARefusedWriteComesBackToTheCaller) {
  engine::LogCapture log;
  Stores stores(Reopen());
  // A StoreStatus is true when the write failed and then holds the reason, so success tests as
  // false.
  const engine::StoreStatus refused = stores.amplitude.Save("", Scores{});
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->find("a key must not be empty"), std::string::npos) << *refused;
  // The NaN is refused before anything is stored, so no entry is left under its key.
  EXPECT_TRUE(stores.amplitude.Save("nan", std::nanf("")));
  EXPECT_FALSE(store->HasKey("nan"));
}

}  // namespace
