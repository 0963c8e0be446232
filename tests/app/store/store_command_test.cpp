/*
 * Drives the `store` command through the program's entry point and checks its exit status, output
 * and error text. Every call starts afresh, so a value set by one call reaches the next only
 * through the database file in the scratch folder. Status 2 answers arguments or values the
 * command cannot take, and status 1 a request that fails on what the store or the settings hold.
 * The later tests cover a store that is absent, one that is damaged, and where settings are read
 * from.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "../../engine/store/scratch_dir.h"
#include "app/commands.h"
#include "engine/log.h"
#include "engine/store/key_value_store.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

struct StoreCommand : ::testing::Test {
  test::ScratchDir dir;
  // Built from `dir`, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  fs::path store = dir / "store.sqlite";

  Outcome Run(std::vector<std::string> args) {
    // The data folder is a global option and has to stand before the command's name; the test's
    // own arguments follow `store`.
    args.insert(args.begin(), {"--data-dir", dir.Path().string(), "store"});
    std::ostringstream out, err;
    const int status = app::Main(args, out, err);
    return {status, out.str(), err.str()};
  }
};

TEST_F(StoreCommand, SetsGetsListsDeletesAndResets) {
  // The order matters: the second SESSION entry gives no type and relies on the first having made
  // it an int. The bool entry puts `--type` ahead of the key, so the option may stand on either
  // side of the arguments.
  const std::vector<std::vector<std::string>> sets = {
      {"set", "USER_INFO", R"({"coin":0,"score":0,"level":8,"roundsPlayed":6})"},
      {"set", "SESSION", "1", "--type", "int"},
      {"set", "SESSION", "2"},  // keeps the type it has
      {"set", "--type", "bool", "IS_FIRST_OPEN", "false"},
      {"set", "note", "two\nlines"},
  };
  for (const auto& args : sets) {
    const Outcome set = Run(args);
    EXPECT_EQ(set.status, 0) << args[1] << ": " << set.err;
  }
  EXPECT_EQ(Run({"get", "SESSION"}).out, "2\n");
  EXPECT_EQ(Run({"get", "USER_INFO"}).out,
            "{\"coin\":0,\"score\":0,\"level\":8,\"roundsPlayed\":6}\n");
  // One line per key, with tabs between name, type and value. Capitals sort before small letters,
  // which puts "note" last, and its line break is printed as \n so that the entry stays on one
  // line.
  EXPECT_EQ(Run({"list"}).out,
            "IS_FIRST_OPEN\tbool\tfalse\n"
            "SESSION\tint\t2\n"
            "USER_INFO\tstring\t{\"coin\":0,\"score\":0,\"level\":8,\"roundsPlayed\":6}\n"
            "note\tstring\ttwo\\nlines\n");
  {
    // What the command wrote is what the game reads.
    auto game = engine::KeyValueStore::Open(store).store;
    EXPECT_EQ(game->GetInt("SESSION"), 2);
    // The fallback is true, so false can only have come from the stored value.
    EXPECT_FALSE(game->GetBool("IS_FIRST_OPEN", true));
  }
  EXPECT_EQ(Run({"delete", "note"}).status, 0);
  EXPECT_EQ(Run({"get", "note"}).status, 1);
  EXPECT_EQ(Run({"reset"}).status, 0);
  EXPECT_EQ(Run({"list"}).out, "");
}

TEST_F(StoreCommand, MisuseMissingKeysAndWrongTypesFailSayingWhy) {
  // Several cases below lean on this int. "2.5" without a type is measured against the stored type
  // and refused as a bad value with status 2, while asking for string conflicts with the stored
  // type and gives status 1.
  ASSERT_EQ(Run({"set", "SESSION", "2", "--type", "int"}).status, 0);
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{}, 2, "which store command?"},
      {{"peek"}, 2, "unknown store command 'peek'"},
      {{"get"}, 2, "'get' takes 1 argument, not 0"},
      {{"set", "SESSION"}, 2, "'set' takes 2 arguments, not 1"},
      {{"list", "--type", "int"}, 2, "--type belongs to 'set' only"},
      {{"set", "k", "1", "--type", "colour"}, 2, "unknown type 'colour'"},
      {{"set", "k", "1", "--type"}, 2, "--type needs a value"},
      {{"set", "level", "eight", "--type", "int"}, 2, "'eight' is not a 32-bit integer"},
      {{"set", "SESSION", "2.5"}, 2, "'2.5' is not a 32-bit integer"},
      {{"set", "flag", "maybe", "--type", "bool"}, 2, "is not a boolean"},
      {{"set", "SESSION", "x", "--type", "string"}, 1, "\"SESSION\" is of type int, not string"},
      {{"get", "UUID"}, 1, "no key \"UUID\""},
      {{"delete", "UUID"}, 1, "no key \"UUID\""},
  };
  for (const Case& c : cases) {
    const Outcome run = Run(c.args);
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Failures write to the error stream alone, so a script reading the output never takes a
    // message for a value.
    EXPECT_EQ(run.out, "") << c.message;
  }
  // None of the refused writes changed the value set at the start.
  EXPECT_EQ(Run({"get", "SESSION"}).out, "2\n");
}

TEST_F(StoreCommand, LookingWhereThereIsNoStoreLeavesNoneBehind) {
  // Listing an absent store counts as an empty list and succeeds, while getting a key from it
  // fails. Neither may create the database file.
  EXPECT_EQ(Run({"list"}).status, 0);
  const Outcome get = Run({"get", "USER_INFO"});
  EXPECT_EQ(get.status, 1);
  EXPECT_NE(get.err.find("there is no store at " + store.string()), std::string::npos) << get.err;
  EXPECT_FALSE(fs::exists(store));
}

TEST_F(StoreCommand, ADamagedStoreIsReportedKeptAsideAndReplaced) {
  // Seven bytes of plain text where the database should be. The first command still succeeds and
  // tells of the damage on the error stream.
  test::WriteBytes(store, "level=8");
  const Outcome list = Run({"list"});
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.err.find(store.string() + " is not a SQLite database; kept as "),
            std::string::npos)
      << list.err;
  EXPECT_EQ(Run({"set", "SESSION", "1"}).status, 0);
  size_t kept = 0;
  for (const auto& entry : fs::directory_iterator(dir.Path()))
    if (entry.path().filename().string().starts_with("store.sqlite.damaged-")) {
      ++kept;
      EXPECT_EQ(test::ReadBytes(entry.path()), "level=8");
    }
  // Exactly one copy means that the `set` found a usable store and put nothing aside a second
  // time.
  EXPECT_EQ(kept, 1u);
}

TEST_F(StoreCommand, SettingsComeFromTheDataFolderUnlessAFileIsGiven) {
  // The JSON breaks off after the key. Even a plain `list` must stop on it, because settings are
  // read for every command.
  test::WriteBytes(dir / "settings.json", "{\"ads.sdk_key\": ");
  const Outcome broken = Run({"list"});
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.err.find((dir / "settings.json").string() + ": not valid JSON"),
            std::string::npos)
      << broken.err;

  // The broken settings.json is still in the data folder, so success here shows that a given file
  // is read in its place and not in addition to it.
  test::WriteBytes(dir / "given.json", "{\"http.timeout_seconds\": 5}");
  std::ostringstream out, err;
  const int status = app::Main({"--data-dir", dir.Path().string(), "--settings",
                                (dir / "given.json").string(), "store", "list"},
                               out, err);
  EXPECT_EQ(status, 0) << err.str();
}

}  // namespace
