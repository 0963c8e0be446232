/*
 * Reads the editor's settings from one JSON file into a plain struct, key by key. Values the
 * editor cannot work with are refused at the key that holds them, so an error names its place and
 * the callers need no checks of their own for these limits.
 */
#include "app/edit/editor_look.h"

#include "Level/Content/ContentNode.h"

namespace app {

EditorLook LoadEditorLook(const std::filesystem::path& contentDir) {
  const ContentNode root = LoadContentFile((contentDir / "editor.json").string());
  EditorLook look;
  look.pickRadius = root["pick_radius"].Float();
  look.snap = root["snap"].Float();
  if (look.snap < 0) root["snap"].Fail("must be 0 (no rounding) or more");
  look.scaleStep = root["scale_step"].Float();
  look.minScale = root["min_scale"].Float();
  const ContentNode solve = root["solve"];
  look.solveSeeds = solve["seeds"].Int();
  if (look.solveSeeds < 1) solve["seeds"].Fail("must be 1 or more");
  // Read as a signed int and checked before the cast; a -1 cast straight to uint64_t would become
  // an enormous budget.
  const int budget = solve["budget"].Int();
  if (budget < 1) solve["budget"].Fail("must be 1 or more");
  look.solveBudget = static_cast<uint64_t>(budget);
  look.solveWaitSeconds = solve["wait_seconds"].Float();
  look.solveRestSeconds = solve["rest_seconds"].Float();
  const ContentNode panel = root["panel"];
  look.fontSize = panel["font_size"].Float();
  look.lineHeight = panel["line_height"].Float();
  look.margin = panel["margin"].Float();
  look.lineChars = panel["line_chars"].Int();
  // The overlay shortens a line to lineChars - 3 to fit "...", in unsigned arithmetic, so a width
  // under 3 would wrap round.
  if (look.lineChars < 16) panel["line_chars"].Fail("must be 16 or more");
  look.faultLines = panel["fault_lines"].Int();
  look.background = panel["background"].Color();
  look.text = panel["text"].Color();
  look.fault = panel["fault"].Color();
  look.warning = panel["warning"].Color();
  look.ok = panel["ok"].Color();
  look.status = panel["status"].Color();
  const ContentNode marker = root["marker"];
  look.markerHeight = marker["height"].Float();
  look.markerSize = marker["size"].Float();
  look.markerFault = marker["fault"].Color();
  look.markerSelected = marker["selected"].Color();
  look.markerContainer = marker["container"].Color();
  return look;
}

}  // namespace app
