#pragma once
// The editor's authored values (content/editor.json): how near a click must come to a
// node, the steps of a container's scale, how the solver key searches, and how the fault
// panel, the status lines and the board's markers look.

#include <filesystem>

#include "engine/render/color.h"

namespace app {

struct EditorLook {
  double pickRadius = 1.2;  // board units
  double snap = 0.1;        // board points that keys place at are rounded to this
  double scaleStep = 0.25;
  double minScale = 0.25;
  int solveSeeds = 10;  // seeds 1 to N
  uint64_t solveBudget = 2'000'000;
  double solveWaitSeconds = 60;  // game time for a boat's way to open as the answer plays
  double solveRestSeconds = 2;   // the cleared board stays this long before it is rebuilt

  float fontSize = 15, lineHeight = 19, margin = 8;
  int lineChars = 64, faultLines = 6;
  engine::Color background, text, fault, warning, ok, status;
  float markerHeight = 1.6f, markerSize = 0.55f;
  engine::Color markerFault, markerSelected, markerContainer;
};

// Reads `contentDir`/editor.json; throws ContentError naming the file and the key.
EditorLook LoadEditorLook(const std::filesystem::path& contentDir);

}  // namespace app
