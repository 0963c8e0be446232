#include "app/edit/level_faults.h"

#include <algorithm>

#include "Editor/LevelDocument.h"
#include "Level/BoatOverlaps.h"
#include "Level/Content/ContentNode.h"
#include "Level/LevelAssets.h"
#include "Level/LevelChecks.h"
#include "Level/LevelFileChecks.h"
#include "Level/RailWayChecks.h"
#include "PrefabData.h"
#include "app/sim/session.h"

namespace app {

namespace {

void Names(const engine::Json& node, std::vector<std::string>& out) {
  if (auto name = node.find("Name"); name != node.end() && name->is_string())
    out.push_back(name->get<std::string>());
  if (auto children = node.find("Children"); children != node.end() && children->is_array())
    for (const engine::Json& child : *children) Names(child, out);
}

// The node a finding is about: the longest of the level's names it quotes, else the
// longest it holds at all (a name is never cut short by a longer one that holds it).
std::optional<std::string> NodeNamed(const std::string& text,
                                     const std::vector<std::string>& names) {
  std::optional<std::string> best;
  for (bool quoted : {true, false}) {
    for (const std::string& name : names) {
      if (name.empty()) continue;
      const std::string needle = quoted ? "\"" + name + "\"" : name;
      if (text.find(needle) != std::string::npos && (!best || name.size() > best->size()))
        best = name;
    }
    if (best) return best;
  }
  return best;
}

}  // namespace

// The game plays level L (2 to N) from the content's level file L - 1 in name order, so
// the last of the N files is reached by no level: progress already stored relies on that
// numbering. A designer checking or editing that file is told.
std::optional<std::string> NeverPlayedWarning(const std::filesystem::path& contentDir,
                                              const std::string& file) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(contentDir / "levels", error))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files.push_back(entry.path());
  if (files.empty()) return std::nullopt;
  const fs::path last = *std::max_element(files.begin(), files.end());
  if (!fs::equivalent(last, file, error)) return std::nullopt;
  const std::string n = std::to_string(files.size());
  return file + ": warning: never played: it is the last of the content's " + n +
         " level files, and level L plays the file at place L - 1 (levels 2 to " + n +
         "); add a file after it to play it";
}

Findings CheckLevelText(const std::filesystem::path& contentDir, uint64_t seed,
                        const LevelText& text, const std::string& source) {
  Findings found;
  LevelSession session(contentDir, seed);
  found.faults = session.Load(text);
  // The tree's own rules, also when the build failed: every fault in one go.
  auto parsed = ParseLevelText(text.text, text.name);
  if (auto* root = std::get_if<PrefabData>(&parsed)) {
    LevelFileFindings tree = CheckLevelFile(*root, source);
    found.faults.insert(found.faults.end(), tree.faults.begin(), tree.faults.end());
    found.warnings = std::move(tree.warnings);
  }
  // Before any frame: a board of boats piled on one another is found without
  // playing it (the collision world would meet every pair).
  const std::vector<std::string> overlaps = BoatOverlapFaults(session.Scene(), source);
  found.faults.insert(found.faults.end(), overlaps.begin(), overlaps.end());
  if (found.faults.empty()) {
    // From the first frame: a rail's boats start off the line.
    found.faults =
        CheckRailWays(session.Scene(), source, [&session](double dt) { session.Frame(dt); });
    // Long enough for basements to put their first boats on the water.
    for (int frame = 0; frame < 60; ++frame) session.Frame(1.0 / 60.0);
    const std::vector<std::string> rules = CheckLevelRules(session.Scene(), source);
    found.faults.insert(found.faults.end(), rules.begin(), rules.end());
  }
  return found;
}

bool LiveFaults::Update(const LevelDocument& level) {
  std::string text = level.Text();
  if (checked_ == text) return false;
  const Findings found = CheckLevelText(contentDir_, seed_, {source_, text}, source_);
  checked_ = std::move(text);
  std::vector<std::string> names;
  Names(level.Root(), names);
  faults_.clear();
  auto add = [&](const std::string& finding, bool warning) {
    // The file's own name leads each finding; only what follows it can name a node.
    const std::string about =
        finding.starts_with(source_) ? finding.substr(source_.size()) : finding;
    LevelFault fault{finding, warning, NodeNamed(about, names), std::nullopt};
    if (fault.node) fault.path = level.PathOf(*fault.node);
    faults_.push_back(std::move(fault));
  };
  for (const std::string& f : found.faults) add(f, false);
  for (const std::string& w : found.warnings) add(w, true);
  if (auto note = NeverPlayedWarning(contentDir_, source_)) add(*note, true);
  return true;
}

}  // namespace app
