/*
 * Checks the key-value store through its public calls, from round trips of values to refused
 * writes and failed openings. The fixture gives each test its own folder and a path inside a
 * subfolder not yet made; tests open a store there, write, in several cases reopen, and read back.
 * A write returns an empty optional on success and an error text on failure, so comparing with
 * std::nullopt checks success and EXPECT_TRUE on such a result checks refusal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/log.h"
#include "engine/store/key_value_store.h"
#include "scratch_dir.h"

namespace {

using engine::KeyValueStore;
using engine::StoredValue;

struct StoreTest : ::testing::Test {
  test::ScratchDir dir;
  std::filesystem::path file = dir / "data" / "store.sqlite";

  // For openings that should go without a report or a file set aside. The checks are non-fatal
  // because ASSERT cannot be used in a function that returns a value.
  std::unique_ptr<KeyValueStore> Open() {
    engine::StoreOpening opening = KeyValueStore::Open(file);
    EXPECT_EQ(opening.error, "");
    EXPECT_FALSE(opening.keptAside);
    return std::move(opening.store);
  }
};

// Every type at the edges of its range comes back exactly, through the typed get and
// after the file has been closed and opened again.
TEST_F(StoreTest, EveryTypeComesBackExactlyAfterReopening) {
  // The value under "string nul" is built with its length, 3, so the zero byte in the middle is
  // part of it rather than its end.
  const std::vector<std::pair<std::string, StoredValue>> cases = {
      {"int min", std::numeric_limits<int32_t>::min()},
      {"int max", std::numeric_limits<int32_t>::max()},
      {"float", 0.1f},
      {"float tiny", std::numeric_limits<float>::denorm_min()},
      {"float huge", -std::numeric_limits<float>::max()},
      {"string", std::string("{\"coin\":0,\"level\":1} \xC3\xA9\xE2\x9C\x93")},
      {"string empty", std::string()},
      {"string nul", std::string("a\0b", 3)},
      {"bool true", true},
      {"bool false", false},
      {"int64 min", std::numeric_limits<int64_t>::min()},
      {"int64 max", std::numeric_limits<int64_t>::max()},
      {"quat", engine::Quat(0.5f, -0.25f, 1e-7f, 3.f)},
      {"vec2", engine::Vec2(-1.5f, 1e30f)},
      {"vec3", engine::Vec3(0.1f, 0.2f, 0.3f)},
      {"vec2int", engine::Vec2Int(std::numeric_limits<int32_t>::min(), 7)},
      {"vec3int", engine::Vec3Int(-1, 0, std::numeric_limits<int32_t>::max())},
  };
  {
    auto store = Open();
    for (const auto& [key, value] : cases) EXPECT_EQ(store->Write(key, value), std::nullopt) << key;
  }
  auto store = Open();
  for (const auto& [key, value] : cases) {
    EXPECT_EQ(store->Read(key).value, value) << key;
    // Recovers the static type held in the variant to call the matching Get. For the empty string
    // and false the default equals the value, so for them the Read above is the real proof that
    // something was stored.
    std::visit(
        [&](const auto& expected) {
          using T = std::decay_t<decltype(expected)>;
          EXPECT_EQ(store->Get<T>(key, T{}), expected) << key;
        },
        value);
  }
  EXPECT_EQ(store->List().size(), cases.size());
}

TEST_F(StoreTest, QuaternionsKeepTheirComponentOrder) {
  auto store = Open();
  // The constructor takes w first but the text form puts it last; four distinct numbers make any
  // swap visible.
  const engine::Quat q(4.f, 1.f, 2.f, 3.f);  // w, x, y, z
  ASSERT_EQ(store->SetQuat("q", q), std::nullopt);
  EXPECT_EQ(engine::ValueToText(*store->Read("q").value), "1,2,3,4");  // x, y, z, w
  EXPECT_EQ(store->GetQuat("q").w, 4.f);
}

TEST_F(StoreTest, MissingKeysGiveTheZeroValueOrThePassedDefault) {
  auto store = Open();
  EXPECT_FALSE(store->HasKey("USER_INFO"));
  EXPECT_EQ(store->GetInt("SESSION"), 0);
  EXPECT_EQ(store->GetInt("SESSION", 7), 7);
  EXPECT_EQ(store->GetFloat("f"), 0.f);
  EXPECT_EQ(store->GetString("JSON_RESPONSE"), "");
  EXPECT_EQ(store->GetString("JSON_RESPONSE", "none"), "none");
  EXPECT_FALSE(store->GetBool("b"));
  EXPECT_EQ(store->GetInt64("i"), 0);
  // The default is all zeros, not the identity rotation with w = 1.
  EXPECT_EQ(store->GetQuat("q"), engine::Quat(0.f, 0.f, 0.f, 0.f));
  EXPECT_EQ(store->GetVec3("v"), engine::Vec3(0.f));
  EXPECT_EQ(store->GetVec2Int("v"), engine::Vec2Int(0));
  // A missing key gives neither value nor error, which sets it apart from a failed read.
  EXPECT_FALSE(store->Read("q").value);
  EXPECT_EQ(store->Read("q").error, "");

  ASSERT_EQ(store->SetString("JSON_RESPONSE", ""), std::nullopt);
  EXPECT_TRUE(store->HasKey("JSON_RESPONSE"));  // an empty string is a value
}

TEST_F(StoreTest, AKeyReadAsAnotherTypeGivesTheDefaultAndAWarning) {
  auto store = Open();
  ASSERT_EQ(store->SetFloat("SESSION", 2.5f), std::nullopt);
  engine::LogCapture log;
  EXPECT_EQ(store->GetInt("SESSION", 3), 3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"SESSION\" is of type float, not int"));

  ASSERT_EQ(store->SetInt("SESSION", 1), std::nullopt);  // a set replaces the type too
  EXPECT_EQ(store->GetInt("SESSION", 3), 1);
}

TEST_F(StoreTest, DeleteRemovesOneKeyAndDeleteAllEveryKey) {
  auto store = Open();
  for (const char* key : {"UUID", "SESSION", "IS_FIRST_OPEN"})
    ASSERT_EQ(store->SetInt(key, 1), std::nullopt);
  EXPECT_EQ(store->Delete("SESSION"), std::nullopt);
  EXPECT_EQ(store->Delete("SESSION"), std::nullopt);  // already gone: not a fault
  EXPECT_FALSE(store->HasKey("SESSION"));
  EXPECT_TRUE(store->HasKey("UUID"));

  EXPECT_EQ(store->DeleteAll(), std::nullopt);
  // Open runs before the assignment releases the old store, so two stores are briefly open on the
  // one file.
  store = Open();
  EXPECT_TRUE(store->List().empty());
}

TEST_F(StoreTest, RenameMovesValueAndTypeAndNeverOverwrites) {
  auto store = Open();
  ASSERT_EQ(store->SetVec3("from", engine::Vec3(1, 2, 3)), std::nullopt);
  ASSERT_EQ(store->SetInt("taken", 5), std::nullopt);
  engine::LogCapture log;
  // Refused in turn for a taken target, a missing source and an empty new name; each returns and
  // logs an error, and "from" stays as it was.
  EXPECT_TRUE(store->Rename("from", "taken"));
  EXPECT_TRUE(store->Rename("missing", "elsewhere"));
  EXPECT_TRUE(store->Rename("from", ""));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);
  EXPECT_EQ(store->GetInt("taken"), 5);

  EXPECT_EQ(store->Rename("from", "to"), std::nullopt);
  store = Open();
  EXPECT_FALSE(store->HasKey("from"));
  EXPECT_EQ(store->GetVec3("to"), engine::Vec3(1, 2, 3));
}

TEST_F(StoreTest, RefusedWritesAreReportedAndKeepThePreviousValue) {
  auto store = Open();
  ASSERT_EQ(store->SetFloat("speed", 1.5f), std::nullopt);
  ASSERT_EQ(store->SetVec3("spot", engine::Vec3(1.f)), std::nullopt);
  engine::LogCapture log;
  auto nan = store->SetFloat("speed", std::nanf(""));
  ASSERT_TRUE(nan);
  EXPECT_NE(nan->find("\"speed\""), std::string::npos) << *nan;
  EXPECT_NE(nan->find("not finite"), std::string::npos) << *nan;
  // One infinite component is enough to refuse the whole vector.
  EXPECT_TRUE(store->SetVec3("spot", engine::Vec3(0.f, INFINITY, 0.f)));
  auto empty = store->SetInt("", 1);
  ASSERT_TRUE(empty);
  EXPECT_NE(empty->find("must not be empty"), std::string::npos) << *empty;
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);

  EXPECT_EQ(store->GetFloat("speed"), 1.5f);
  EXPECT_EQ(store->GetVec3("spot"), engine::Vec3(1.f));
}

TEST_F(StoreTest, TheFirstRunCreatesFolderAndFileTheSecondFindsTheValues) {
  ASSERT_FALSE(std::filesystem::exists(file.parent_path()));
  {
    auto first = Open();
    ASSERT_TRUE(first);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(first->List().empty());
    ASSERT_EQ(first->SetString("UUID", "5b1c0c1e-0000-4000-8000-000000000000"), std::nullopt);
  }
  auto second = Open();
  EXPECT_EQ(second->GetString("UUID"), "5b1c0c1e-0000-4000-8000-000000000000");
  // Between writes the store is the one file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
}

TEST_F(StoreTest, AnEmptyFileIsAStoreNeverWritten) {
  std::filesystem::create_directories(file.parent_path());
  test::WriteBytes(file, "");
  // SQLite treats a zero-length file as a new database, so Open is expected to give no report and
  // set nothing aside, unlike for a file of text.
  auto store = Open();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->SetInt("SESSION", 1), std::nullopt);
}

TEST_F(StoreTest, AFolderThatCannotBeMadeIsReportedWithoutAStore) {
  // A plain file takes the name of the parent folder, so the folder cannot be created and there is
  // nowhere to put a fresh store.
  test::WriteBytes(dir / "data", "a file where the folder should be");
  engine::LogCapture log;
  engine::StoreOpening opening = KeyValueStore::Open(file);
  EXPECT_FALSE(opening.store);
  EXPECT_NE(opening.error.find(file.string()), std::string::npos) << opening.error;
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, file.string()));
}

TEST(InMemoryStore, HoldsValuesLikeAFileStore) {
  auto store = KeyValueStore::OpenInMemory();
  ASSERT_TRUE(store);
  // 1 << 40 does not fit in 32 bits, so a value cut to int would show; the int64_t operand keeps
  // the shift itself in range.
  ASSERT_EQ(store->SetInt64("big", int64_t{1} << 40), std::nullopt);
  EXPECT_EQ(store->GetInt64("big"), int64_t{1} << 40);
}

}  // namespace
