// A rail boat played through `dockside sim` sails out from every place its rail
// takes it: on the belt line, below it at the start, and below it on the way back
// from the end of the belt.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/commands.h"

namespace {

using nlohmann::json;

const std::filesystem::path kContentLevels = std::filesystem::path(DOCKSIDE_CONTENT_DIR) / "levels";

struct SimRun {
  json report;
  std::string log;
};

SimRun Sim(const json& scenario) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("dockside-rail-sim-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << scenario.dump();
  std::ostringstream out, err;
  const int code = app::Main({"sim", file.string()}, out, err);
  std::filesystem::remove(file);
  EXPECT_EQ(code, 0) << err.str();
  return {json::parse(out.str()), err.str()};
}

// Level 5's rail holds four boats, more than its belt line has room for, so its
// first boat rides below the line at the start and again after each end of the
// belt. One tap at each moment of its first two loops, one run each.
TEST(RailSim, ARailBoatSailsFromEveryPlaceOfItsLoop) {
  const char* kBoat = "Boat_4_Seat_R1";
  int below = 0, onLine = 0;
  for (double at = 0.1; at < 11.5; at += 0.4) {
    SCOPED_TRACE(at);
    // Where the rail has it just before the tap, then where the tap sends it.
    const json where = Sim({{"level_file", (kContentLevels / "level_005.json").string()},
                            {"until", {{"seconds", at}}}})
                           .report;
    float y = 0;
    for (const json& boat : where["boats"])
      if (boat["name"] == kBoat) y = boat["position"][1];
    (y < 1.7f ? below : onLine) += 1;
    const SimRun run = Sim({{"level_file", (kContentLevels / "level_005.json").string()},
                            {"actions", {{{"at", at}, {"tap_boat", kBoat}}}},
                            {"until", {{"seconds", at + 4}}}});
    EXPECT_EQ(run.log.find("Nothing ahead of boat"), std::string::npos) << run.log;
    bool docked = false;
    for (const json& dock : run.report["docks"]) docked |= dock["boat"] == kBoat;
    EXPECT_TRUE(docked) << "tapped at y " << y;
  }
  EXPECT_GT(below, 5);
  EXPECT_GT(onLine, 5);
}

}  // namespace
