/*
 * Drives the command line at two levels: the parser alone, whose result is a variant holding the
 * parsed line on success, and whole runs through app::Main inside the test process, with both
 * output streams captured. The runs pin down the exit statuses: 0 for success, 1 for a run that
 * failed on a file it was given, 2 for misuse. Messages are matched by a telling part, so the
 * wording around it may change.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/commands.h"

namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome Dockside(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = app::Main(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(CommandLine, GlobalOptionsComeBeforeTheCommand) {
  auto parsed = app::ParseCommandLine({"--seed", "9", "--data-dir", "/d", "play", "--frames", "3"});
  const auto& line = std::get<app::CommandLine>(parsed);
  EXPECT_EQ(line.global.seed, 9u);
  EXPECT_EQ(line.global.dataDir, std::filesystem::path("/d"));
  EXPECT_EQ(line.command, "play");
  EXPECT_EQ(line.args, (std::vector<std::string>{"--frames", "3"}));
  // With no arguments at all the command falls back to play.
  EXPECT_EQ(std::get<app::CommandLine>(app::ParseCommandLine({})).command, "play");
  // Without --window the size stays unset rather than taking a default, so a caller can tell that
  // none was asked for.
  EXPECT_EQ(line.global.window, std::nullopt);
  const auto sized = app::ParseCommandLine({"--window", "1080x2400", "play"});
  EXPECT_EQ(std::get<app::CommandLine>(sized).global.window, (app::WindowSize{1080, 2400}));
}

TEST(CommandLine, MisuseExitsWithStatusTwoAndSaysWhy) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // The window limits hold for each side: 100x100 is under the least size of 180x240, while
  // 540x99999 has a fitting width but a height above 8192. --frames is tried after play and with
  // no command named, and 0 is refused in both places.
  const Case cases[] = {
      {{"--colour"}, "unknown option '--colour'"},
      {{"--seed"}, "--seed needs a value"},
      {{"--seed", "-3"}, "needs a whole number"},
      {{"--seed", "12x"}, "needs a whole number"},
      {{"fly"}, "unknown command 'fly'"},
      {{"play", "--frames", "0"}, "positive whole number"},
      {{"play", "--loud"}, "unknown argument '--loud'"},
      {{"--frames", "0"}, "--frames needs a positive whole number"},
      {{"--screenshot"}, "--screenshot needs a value"},
      {{"--screenshot", "a.png", "sim", "x.json"}, "--screenshot and --frames go with play"},
      {{"--screenshot", "a.png", "play", "--headless"}, "needs the window"},
      {{"--window"}, "--window needs a value"},
      {{"--window", "540"}, "--window needs a size WIDTHxHEIGHT"},
      {{"--window", "540x"}, "not '540x'"},
      {{"--window", "100x100"}, "from 180x240"},
      {{"--window", "540x99999"}, "to 8192x8192"},
      {{"--window", "360x640", "sim", "x.json"}, "--window goes with the commands that open"},
      {{"--window", "360x640", "play", "--headless"}, "--window needs the window"},
  };
  for (const Case& c : cases) {
    const Outcome run = Dockside(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST(CommandLine, HelpListsTheCommandsAndPlayRunsHeadless) {
  const Outcome help = Dockside({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--data-dir DIR"), std::string::npos);
  EXPECT_NE(help.out.find("play"), std::string::npos);

  const Outcome play = Dockside({"--seed", "5", "play", "--headless", "--frames", "12"});
  EXPECT_EQ(play.status, 0) << play.err;
  EXPECT_NE(play.out.find("headless"), std::string::npos);
  EXPECT_NE(play.out.find("ran 12 frames"), std::string::npos);
  EXPECT_NE(play.out.find("level_002.json runs headless"), std::string::npos) << play.out;

  const Outcome level =
      Dockside({"play", "--headless", "--frames", "2", "--level", "nowhere.json"});
  EXPECT_EQ(level.status, 1);
  EXPECT_NE(level.err.find("nowhere.json: no such file"), std::string::npos) << level.err;
}

TEST(CommandLine, ABadSettingsFileStopsTheRunNamingTheFile) {
  const auto path = std::filesystem::temp_directory_path() / "dockside-bad-settings.json";
  // The temporary stream closes at the end of this statement, so the cut-off JSON is on disk
  // before the run reads it.
  std::ofstream(path) << "{ \"sdk_key\": ";
  const Outcome run = Dockside({"--settings", path.string(), "play", "--frames", "1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(path.string()), std::string::npos);
  EXPECT_NE(run.err.find("not valid JSON"), std::string::npos);
  // Reached even when a check above fails, since EXPECT, unlike ASSERT, does not leave the test.
  std::filesystem::remove(path);
}

}  // namespace
