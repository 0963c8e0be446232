// Every file the game reads, as a hostile or careless world hands it over: a FIFO, a
// device or a folder in the file's place, a file far larger than its kind, text nested
// beyond any reason or cut short. Each reader refuses it with the file's name and the
// fault, at once, and nothing blocks or crashes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../../engine/store/scratch_dir.h"
#include "app/commands.h"
#include "app/edit/editor_session.h"
#include "engine/file_read.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kContent = DOCKSIDE_CONTENT_DIR;
const fs::path kLevel = kContent / "levels" / "level_004.json";

struct Outcome {
  int status;
  std::string said;  // standard output and error together
};

Outcome Dockside(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = app::Main(args, out, err);
  return {status, out.str() + err.str()};
}

// One reader of the game: where its file goes in a scratch folder, and the run that
// reads it. `status` is the exit status a refusal gives (-1: a line skipped, not a
// failure).
struct Reader {
  const char* name;
  size_t bound;
  int status;
  // Prepares the folder and returns the path the bad file must take.
  std::function<fs::path(const fs::path& dir)> place;
  std::function<Outcome(const fs::path& dir, const fs::path& file)> run;
};

fs::path Scenario(const fs::path& dir) {
  const fs::path file = dir / "good.json";
  test::WriteBytes(file,
                   json{{"level_file", kLevel.string()}, {"until", {{"seconds", 0.1}}}}.dump());
  return file;
}

std::vector<Reader> Readers() {
  return {
      {"settings", engine::kSettingsFileBytes, 1,
       [](const fs::path& dir) { return dir / "settings.json"; },
       [](const fs::path&, const fs::path& file) {
         return Dockside({"--settings", file.string(), "check-level", kLevel.string()});
       }},
      {"level", engine::kContentFileBytes, 1,
       [](const fs::path& dir) { return dir / "level.json"; },
       [](const fs::path&, const fs::path& file) {
         return Dockside({"check-level", file.string()});
       }},
      {"scenario", engine::kScenarioFileBytes, 1,
       [](const fs::path& dir) { return dir / "scenario.json"; },
       [](const fs::path&, const fs::path& file) {
         return Dockside({"sim", file.string()});
       }},
      {"expected report", engine::kReportFileBytes, 1,
       [](const fs::path& dir) { return dir / "expected.json"; },
       [](const fs::path& dir, const fs::path& file) {
         return Dockside({"sim", Scenario(dir).string(), "--expect", file.string()});
       }},
      {"scene", engine::kContentFileBytes, 1,
       [](const fs::path& dir) {
         fs::copy(kContent, dir / "content", fs::copy_options::recursive);
         fs::remove(dir / "content" / "scene.json");
         test::WriteBytes(dir / "with_content.json",
                          json{{"content.dir", (dir / "content").string()}}.dump());
         return dir / "content" / "scene.json";
       },
       [](const fs::path& dir, const fs::path&) {
         return Dockside(
             {"--settings", (dir / "with_content.json").string(), "check-level", kLevel.string()});
       }},
  };
}

TEST(BadFiles, WhatIsNotARegularFileOfItsSizeIsRefusedByEveryReaderAtOnce) {
  engine::LogCapture quiet;
  struct Kind {
    const char* name;
    std::function<void(const fs::path& file, size_t bound)> make;
    const char* fault;
  };
  const Kind kinds[] = {
      {"FIFO", [](const fs::path& f, size_t) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
       "is a FIFO, not a regular file"},
      {"endless device", [](const fs::path& f, size_t) { fs::create_symlink("/dev/zero", f); },
       "is a device, not a regular file"},
      {"folder", [](const fs::path& f, size_t) { fs::create_directories(f); }, "is a folder"},
      {"oversized file",
       [](const fs::path& f, size_t bound) {
         test::WriteBytes(f, "{}");
         fs::resize_file(f, bound + 1);  // sparse: nothing is written
       },
       "is larger than"},
  };
  for (const Reader& reader : Readers())
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(reader.name) + ", " + kind.name);
      test::ScratchDir dir;
      const fs::path file = reader.place(dir.Path());
      kind.make(file, reader.bound);
      const Outcome run = reader.run(dir.Path(), file);
      EXPECT_EQ(run.status, reader.status) << run.said;
      EXPECT_NE(run.said.find(file.string() + ": " + kind.fault), std::string::npos) << run.said;
    }
}

// The store is opened by SQLite, not read whole: what is no regular file is left as it
// is (never moved aside as a damaged store), and said.
TEST(BadFiles, AStoreThatIsNoRegularFileIsLeftAsItIsAndSaid) {
  engine::LogCapture quiet;
  const std::pair<const char*, std::function<void(const fs::path&)>> kinds[] = {
      {"a FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }},
      {"a device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
  };
  for (const auto& [kind, make] : kinds) {
    SCOPED_TRACE(kind);
    test::ScratchDir dir;
    fs::create_directories(dir / "data");
    const fs::path store = dir / "data" / "store.sqlite";
    make(store);
    const Outcome run = Dockside({"--data-dir", (dir / "data").string(), "store", "list"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.said.find(store.string() + " is " + kind + ", not a regular file"),
              std::string::npos)
        << run.said;
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "data")) ++entries;
    EXPECT_EQ(entries, 1u) << "nothing kept aside, no fresh store";
  }
}

// A store that cannot even be looked at is no empty store: `store list` says why.
TEST(BadFiles, AStoreBehindALinkLoopOrADataFolderThatIsAFileIsSaid) {
  engine::LogCapture quiet;
  test::ScratchDir dir;
  fs::create_directories(dir / "looped");
  fs::create_symlink(dir / "looped" / "store.sqlite", dir / "looped" / "store.sqlite");
  test::WriteBytes(dir / "a_file", "not a folder");
  const std::pair<fs::path, std::string> cases[] = {
      {dir / "looped", (dir / "looped" / "store.sqlite").string() + ": cannot be looked at"},
      {dir / "a_file", "the data folder " + (dir / "a_file").string() + " is not a folder"},
  };
  for (const auto& [data, says] : cases) {
    const Outcome run = Dockside({"--data-dir", data.string(), "store", "list"});
    EXPECT_EQ(run.status, 1) << run.said;
    EXPECT_NE(run.said.find(says), std::string::npos) << run.said;
  }
}

// Text nested beyond the bound (which would be copied and written by recursion to the
// end of the stack) and text cut short are each refused by every reader of JSON text,
// with where the fault lies.
TEST(BadFiles, TextNestedBeyondReasonOrCutShortIsRefusedWithWhereItGoesWrong) {
  engine::LogCapture quiet;
  const std::string deep =
      "{\"a\":" + std::string(75000, '[') + std::string(75000, ']') + ",\"b\":1}";
  const std::pair<std::string, std::string> texts[] = {
      {deep, "nested deeper than 256 lists and objects at line 1, column 261"},
      {"{\n  \"a\": [1, 2", "parse error at line 2, column 13"},
      {"{\"a\": [1, 2", "parse error at line 1, column 12"},
  };
  std::vector<Reader> readers = Readers();
  readers.push_back({"analytics journal", 0, -1,
                     [](const fs::path& dir) {
                       fs::create_directories(dir / "data");
                       return dir / "data" / "events.jsonl";
                     },
                     [](const fs::path& dir, const fs::path&) {
                       return Dockside({"--data-dir", (dir / "data").string(), "events"});
                     }});
  readers.push_back({"edited level", 0, 1, [](const fs::path& dir) { return dir / "edit.json"; },
                     [](const fs::path&, const fs::path& file) {
                       auto opened = app::EditorSession::Open(file, kContent, 1);
                       const std::string* error = std::get_if<std::string>(&opened);
                       return Outcome{error ? 1 : 0, error ? *error : ""};
                     }});
  for (const Reader& reader : readers)
    for (const auto& [text, fault] : texts) {
      const bool journal = reader.status == -1;
      if (journal && text.find('\n') != std::string::npos) continue;  // one line, one event
      SCOPED_TRACE(std::string(reader.name) + ", " + fault);
      test::ScratchDir dir;
      const fs::path file = reader.place(dir.Path());
      test::WriteBytes(file, text + (journal ? "\n" : ""));
      const Outcome run = reader.run(dir.Path(), file);
      if (reader.status >= 0) EXPECT_EQ(run.status, reader.status) << run.said;
      EXPECT_NE(run.said.find(file.string()), std::string::npos) << run.said;
      EXPECT_NE(run.said.find(fault), std::string::npos) << run.said;
    }
}

}  // namespace
