/*
 * Checks what opening a store does when its file is bad: it reports the fault, keeps the file's
 * bytes under another name and puts a working empty store in its place. A table of ways to spoil a
 * file drives one parameterised test. Separate tests cover a leftover journal, two bad files in a
 * row, and a file of a newer version, which is neither opened nor moved.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/log.h"
#include "engine/store/key_value_store.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;

void RunSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Non-fatal, so that the database is still closed after a failed statement.
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A store of ours with enough keys to fill several pages.
void MakeFullStore(const fs::path& file) {
  auto store = KeyValueStore::Open(file).store;
  ASSERT_TRUE(store);
  // 40 values of 800 bytes are 32000 bytes, nearly eight pages of 4096.
  for (int i = 0; i < 40; ++i)
    ASSERT_EQ(store->SetString("key" + std::to_string(i), std::string(800, 'x')), std::nullopt);
}

struct BadFile {
  const char* name;
  void (*make)(const fs::path& file);
  const char* fault;  // words the report must hold
};

const BadFile kBadFiles[] = {
    {"text", [](const fs::path& f) { test::WriteBytes(f, "coin=3\nlevel=8\n"); },
     "is not a SQLite database"},
    {"zeros", [](const fs::path& f) { test::WriteBytes(f, std::string(8192, '\0')); },
     "is not a SQLite database"},
    {"another program's database",
     [](const fs::path& f) {
       // A sound SQLite file, so SQLite itself has no complaint; only its contents show it is not
       // a store.
       RunSql(f, "CREATE TABLE players (name TEXT); INSERT INTO players VALUES ('ann');");
     },
     "is not a Dockside store"},
    {"pages overwritten",
     [](const fs::path& f) {
       MakeFullStore(f);
       std::string bytes = test::ReadBytes(f);
       ASSERT_GT(bytes.size(), 4u * 4096);
       // Overwrites bytes 4096 to 12287, the second and third pages, and leaves the first with the
       // SQLite header, so the file still passes for a database at first sight.
       for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
       test::WriteBytes(f, bytes);
     },
     "is damaged"},
    {"cut short",
     [](const fs::path& f) {
       MakeFullStore(f);
       // Leaves the first page and 100 bytes of the second.
       fs::resize_file(f, 4096 + 100);
     },
     "is damaged"},
};

struct DamagedStore : ::testing::TestWithParam<BadFile> {
  test::ScratchDir dir;
  fs::path file = dir / "store.sqlite";
};

TEST_P(DamagedStore, IsReportedKeptAsideUntouchedAndReplacedByAFreshStore) {
  GetParam().make(file);
  // Stops here if a helper failed, since its own ASSERT only returned from the helper.
  ASSERT_FALSE(HasFailure());
  const std::string original = test::ReadBytes(file);

  engine::LogCapture log;
  engine::StoreOpening opening = KeyValueStore::Open(file);
  ASSERT_TRUE(opening.store) << opening.error;
  ASSERT_TRUE(opening.keptAside);
  EXPECT_NE(opening.error.find(file.string()), std::string::npos) << opening.error;
  EXPECT_NE(opening.error.find(GetParam().fault), std::string::npos) << opening.error;
  EXPECT_NE(opening.error.find("kept as " + opening.keptAside->string()), std::string::npos);
  EXPECT_EQ(opening.error.find_first_of("\r\n"), std::string::npos)
      << "one line: " << opening.error;
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, opening.error));
  EXPECT_EQ(opening.keptAside->parent_path(), file.parent_path());
  EXPECT_TRUE(test::ReadBytes(*opening.keptAside) == original);

  // The fresh store is empty and works, and the next run finds it sound.
  EXPECT_TRUE(opening.store->List().empty());
  ASSERT_EQ(opening.store->SetInt("SESSION", 1), std::nullopt);
  opening.store.reset();
  engine::StoreOpening again = KeyValueStore::Open(file);
  EXPECT_EQ(again.error, "");
  EXPECT_EQ(again.store->GetInt("SESSION"), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStore, ::testing::ValuesIn(kBadFiles), [](const auto& info) {
  std::string name = info.param.name;
  // GoogleTest takes only letters, digits and underscores in parameter names; "cut short" becomes
  // cut_short.
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

TEST(DamagedStoreJournal, GoesAsideWithItsFileSoTheFreshStoreDoesNotTakeItForItsOwn) {
  test::ScratchDir dir;
  const fs::path file = dir / "store.sqlite";
  test::WriteBytes(file, "not a database");
  // SQLite names a rollback journal after its database, so one left here would be seen as
  // belonging to the new file of the same name.
  test::WriteBytes(dir / "store.sqlite-journal", std::string(4096, '\x7f'));
  engine::LogCapture log;
  engine::StoreOpening opening = KeyValueStore::Open(file);
  ASSERT_TRUE(opening.store && opening.keptAside) << opening.error;
  EXPECT_FALSE(fs::exists(dir / "store.sqlite-journal"));
  EXPECT_TRUE(test::ReadBytes(opening.keptAside->string() + "-journal") ==
              std::string(4096, '\x7f'));
  EXPECT_EQ(opening.store->SetBool("IS_FIRST_OPEN", true), std::nullopt);
}

TEST(DamagedStoreAside, ASecondBadFileDoesNotOverwriteTheFirstOneKept) {
  test::ScratchDir dir;
  const fs::path file = dir / "store.sqlite";
  engine::LogCapture log;
  std::vector<fs::path> kept;
  for (const char* bytes : {"first bad file", "second bad file"}) {
    test::WriteBytes(file, bytes);
    // Destroyed at the end of each pass, which closes the fresh store before the next pass writes
    // bad bytes over its file.
    engine::StoreOpening opening = KeyValueStore::Open(file);
    ASSERT_TRUE(opening.keptAside);
    kept.push_back(*opening.keptAside);
  }
  ASSERT_NE(kept[0], kept[1]);
  EXPECT_EQ(test::ReadBytes(kept[0]), "first bad file");
  EXPECT_EQ(test::ReadBytes(kept[1]), "second bad file");
}

TEST(NewerStore, IsLeftAsItIsAndNotOpened) {
  test::ScratchDir dir;
  const fs::path file = dir / "store.sqlite";
  {
    auto store = KeyValueStore::Open(file).store;
    ASSERT_EQ(store->SetInt("SESSION", 2), std::nullopt);
  }
  // user_version is a number SQLite keeps in the file header for the application's use; the bytes
  // to compare are read after this change, not before.
  RunSql(file, "PRAGMA user_version = 9");
  const std::string original = test::ReadBytes(file);
  engine::LogCapture log;
  engine::StoreOpening opening = KeyValueStore::Open(file);
  EXPECT_FALSE(opening.store);
  EXPECT_FALSE(opening.keptAside);
  EXPECT_NE(opening.error.find("newer version"), std::string::npos) << opening.error;
  EXPECT_TRUE(test::ReadBytes(file) == original);
}

}  // namespace
