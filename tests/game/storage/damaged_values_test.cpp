#include <gtest/gtest.h>

#include "../../support/full_disk.h"
#include "Storage/LocalDb.h"
#include "engine/log.h"
#include "stores_fixture.h"

namespace {

using engine::StoredValue;
using Storage::Model::UserInfo;
using test::StoresTest;

struct DamagedCase {
  const char* name;
  std::string key;
  StoredValue stored;
  std::string after;  // the key's entry after the run, "type:value"; "GUID" for a new one
};

// A value that cannot be read back is moved, as it was, under a key of its own before
// the key is written again; what can be read is kept, the other keys are untouched, and
// a warning names the key. A second run finds nothing more to keep aside.
TEST_F(StoresTest, ADamagedValueIsKeptAsideAndTheRestOfTheProgressStays) {
  const std::vector<DamagedCase> cases = {
      {"progress not JSON", "USER_INFO", std::string("{\"coin\":5,"),
       R"(string:{"coin":0,"score":0,"level":1,"roundsPlayed":0})"},
      {"progress not an object", "USER_INFO", std::string("[1,2]"),
       R"(string:{"coin":0,"score":0,"level":1,"roundsPlayed":0})"},
      {"progress member of the wrong type", "USER_INFO",
       std::string(R"({"coin":5,"score":"many","level":12,"roundsPlayed":11})"),
       R"(string:{"coin":5,"score":0,"level":12,"roundsPlayed":11})"},
      {"progress member not whole", "USER_INFO",
       std::string(R"({"coin":5,"score":2,"level":12.5,"roundsPlayed":11})"),
       R"(string:{"coin":5,"score":2,"level":1,"roundsPlayed":11})"},
      {"progress member out of range", "USER_INFO",
       std::string(R"({"coin":3000000000,"score":2,"level":12,"roundsPlayed":11})"),
       R"(string:{"coin":0,"score":2,"level":12,"roundsPlayed":11})"},
      {"progress level zero", "USER_INFO",
       std::string(R"({"coin":5,"score":2,"level":0,"roundsPlayed":11})"),
       R"(string:{"coin":5,"score":2,"level":1,"roundsPlayed":11})"},
      {"progress level negative", "USER_INFO",
       std::string(R"({"coin":5,"score":2,"level":-4,"roundsPlayed":11})"),
       R"(string:{"coin":5,"score":2,"level":1,"roundsPlayed":11})"},
      {"progress nested beyond reason", "USER_INFO",
       std::string(R"({"coin":5,"score":2,"extra":)") + std::string(60000, '[') +
           std::string(60000, ']') + R"(,"level":12,"roundsPlayed":11})",
       R"(string:{"coin":0,"score":0,"level":1,"roundsPlayed":0})"},
      {"progress level nested beyond reason", "USER_INFO",
       std::string(R"({"level":)") + std::string(60000, '[') + std::string(60000, ']') + "}",
       R"(string:{"coin":0,"score":0,"level":1,"roundsPlayed":0})"},
      {"progress members missing", "USER_INFO", std::string(R"({"level":6})"),
       R"(string:{"coin":0,"score":0,"level":6,"roundsPlayed":0})"},
      {"progress of the wrong type", "USER_INFO", int32_t{9},
       R"(string:{"coin":0,"score":0,"level":1,"roundsPlayed":0})"},
      {"ad count of the wrong type", "WATCH_AD_NUM_ALL_GAME_LIFE", std::string("7"), "int:0"},
      {"identifier of the wrong type", "UUID", int32_t{1234}, "GUID"},
      {"consent flag of the wrong type", "HAS_SHOW_CONSENT_DIALOG", true, "int:0"},
      {"first-open flag of the wrong type", "IS_FIRST_OPEN", 1.0f, "int:1"},
      {"session of the wrong type", "SESSION", int64_t{2}, "int:0"},
      {"flags answer of the wrong type", "JSON_RESPONSE", engine::Vec2(1.f, 2.f), "string:"},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir / "store.sqlite");
    {
      Stores first(Reopen());  // a sound store of an earlier run, with progress
      UserInfo& info = first.local.USER_INFO();
      info.level = 9;
      first.local.USER_INFO(info);
      first.amplitude.SESSION(2);
    }
    Reopen().Write(c.key, c.stored);
    auto before = Entries();

    engine::LogCapture log;
    { Stores run(Reopen()); }
    auto after = Entries();

    // The damaged entry, exactly as it was, under one new key.
    std::vector<std::string> kept;
    for (const auto& [key, value] : after)
      if (key.starts_with(c.key + ".damaged-")) kept.push_back(key);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(after[kept[0]], before[c.key]);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"" + c.key + "\" cannot be read back"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, kept[0]));

    if (c.after == "GUID")
      EXPECT_TRUE(test::IsGuidText(store->GetString(c.key)));
    else
      EXPECT_EQ(after[c.key], c.after);
    // Every other key is as it was.
    for (const auto& [key, value] : before)
      if (key != c.key) {
        EXPECT_EQ(after[key], value) << key;
      }

    engine::LogCapture again;
    { Stores next(Reopen()); }
    EXPECT_EQ(Entries().size(), after.size());
    EXPECT_EQ(again.Count(engine::LogLevel::Warning), 0u);
  }
}

TEST_F(StoresTest, KeptCopiesOfTheSameKeyNeverOverwriteEachOther) {
  for (int i = 0; i < 3; ++i) {
    Reopen().SetString("USER_INFO", "broken " + std::to_string(i));
    Storage::LocalDb db(*store);
  }
  std::set<std::string> texts;
  for (const auto& [key, value] : Entries())
    if (key.starts_with("USER_INFO.damaged-")) texts.insert(value);
  EXPECT_EQ(texts,
            (std::set<std::string>{"string:broken 0", "string:broken 1", "string:broken 2"}));
}

// A write the store refuses (a full disk) is said and leaves the record in play ahead of
// the store; the next write stores the whole record, and the store then holds it.
TEST_F(StoresTest, ARefusedProgressWriteIsSaidAndTheNextWriteStoresTheWholeRecord) {
  Reopen();
  Storage::LocalDb db(*store);
  engine::LogCapture log;
  {
    test::FullDisk full;
    UserInfo& info = db.USER_INFO();
    info.level = 5;
    EXPECT_TRUE(db.USER_INFO(info).has_value()) << "the store refused it";
  }
  EXPECT_FALSE(db.Saved());
  EXPECT_EQ(db.RefusedWrites(), 1);
  EXPECT_NE(db.LastRefusal().find("USER_INFO"), std::string::npos) << db.LastRefusal();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the progress is not saved (level 5"));
  std::string fault;
  EXPECT_EQ(Storage::ReadUserInfo(store->GetString("USER_INFO"), fault).level, 1);

  UserInfo& info = db.USER_INFO();
  info.roundsPlayed = 1;
  EXPECT_FALSE(db.USER_INFO(info).has_value());
  EXPECT_TRUE(db.Saved());
  EXPECT_EQ(Reopen().GetString("USER_INFO"), R"({"coin":0,"score":0,"level":5,"roundsPlayed":1})");
}

// A warning line quotes the start of a member, not a hundred kilobytes of it.
TEST_F(StoresTest, TheWarningOfADamagedRecordQuotesOnlyTheStartOfAMember) {
  Reopen().SetString("USER_INFO", R"({"coin":")" + std::string(100000, 'x') + R"(","level":3})");
  engine::LogCapture log;
  { Stores run(Reopen()); }
  ASSERT_TRUE(log.Contains(engine::LogLevel::Warning, "member \"coin\" is \"xxxx"));
  for (const engine::LogLine& line : log.Lines()) EXPECT_LT(line.text.size(), 1000u);
}

TEST(ReadUserInfo, NamesEveryMemberItCouldNotRead) {
  std::string fault;
  UserInfo info = Storage::ReadUserInfo(R"({"coin":true,"score":1,"roundsPlayed":null})", fault);
  EXPECT_EQ(info, (UserInfo{0, 1, 1, 0}));
  EXPECT_NE(fault.find("\"coin\""), std::string::npos) << fault;
  EXPECT_NE(fault.find("\"level\" is missing"), std::string::npos) << fault;
  EXPECT_NE(fault.find("\"roundsPlayed\""), std::string::npos) << fault;
  EXPECT_EQ(fault.find("\"score\""), std::string::npos) << fault;

  Storage::ReadUserInfo(R"({"coin":1,"score":2,"level":3,"roundsPlayed":4,"extra":[]})", fault);
  EXPECT_EQ(fault, "");  // members of later versions are no damage
}

}  // namespace
