/*
 * Turns clicks and key names into edits of one level document, and keeps its faults, autosave and
 * solver verdict in step with it. Key snaps the pointer's board point and passes it to KeyAction,
 * whose document edits end in Changed: that checks the level again, drops a running solve or an
 * old verdict and rewrites the autosave. Later keys act on the selection, while the last holder is
 * remembered apart from it. Boats and holders keep board coordinates but containers keep
 * root-relative ones, so BoardPoint and the container keys convert in opposite directions. A solve
 * advances only through StepSolve.
 */
#include "app/edit/editor_session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/file_read.h"

namespace app {

namespace {

std::optional<std::string> ReadText(const std::filesystem::path& path, std::string& fault) {
  return engine::ReadRegularFile(path, engine::kContentFileBytes, fault);
}

// Returns the error text, so nullopt means success here, the reverse of ReadText.
std::optional<std::string> WriteText(const std::filesystem::path& path, const std::string& text) {
  // Written beside and moved over, so a crash mid-write leaves the old file whole.
  const std::filesystem::path part = path.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary);
    // The flush brings a failed write to light while the old file is still in place; the block's
    // end then closes the stream before the rename.
    if (!(out << text) || !out.flush()) return path.string() + ": cannot be written";
  }
  std::error_code ec;
  std::filesystem::rename(part, path, ec);
  if (ec) return path.string() + ": cannot be written (" + ec.message() + ")";
  return std::nullopt;
}

bool IsBoat(const std::string& name) {
  return name.find("_Seat") != std::string::npos;
}

// A node's kind is read from its name alone. The boat test comes first, so a name with both
// "_Seat" and "Rail" is a boat; a name that fits neither kind is treated as a container.
bool IsHolder(const std::string& name) {
  return !IsBoat(name) &&
         (name.find("Basement") != std::string::npos || name.find("Rail") != std::string::npos);
}

// The loader adds this to every node's x.
constexpr double kSessionOffsetX = -0.8;

// The fallback also covers a key that is no object and an axis that is no number, so a
// hand-written file cannot make this throw.
double Number(const engine::Json& node, const char* key, const char* axis, double fallback) {
  auto it = node.find(key);
  if (it == node.end() || !it->is_object()) return fallback;
  auto value = it->find(axis);
  return value != it->end() && value->is_number() ? value->get<double>() : fallback;
}

// A scale of 0 (a missing key) would put everything at one point: taken as 1 here.
double Scale(const engine::Json& node, const char* axis) {
  const double s = Number(node, "Scale", axis, 1);
  return s == 0 ? 1 : s;
}

engine::Json Vector(double x, double y, double z) {
  return engine::Json{{"x", x}, {"y", y}, {"z", z}};
}

engine::Json Quaternion(double x, double y, double z, double w) {
  return engine::Json{{"x", x}, {"y", y}, {"z", z}, {"w", w}};
}

// The nearest quarter turn, 0 to 3. The added 4 brings negative angles into range: y = -0.7071, w
// = 0.7071 gives -90 degrees, which rounds to -1 and ends as 3.
int HeadingOf(const engine::Json& node) {
  if (!node.contains("Rotation")) return 0;
  const double y = node["Rotation"].value("y", 0.0), w = node["Rotation"].value("w", 1.0);
  const double angle = 2 * std::atan2(y, w);  // about the vertical
  return (int(std::lround(angle / (M_PI / 2))) % 4 + 4) % 4;
}

}  // namespace

std::filesystem::path EditorSession::AutosaveOf(const std::filesystem::path& file) {
  return file.string() + ".autosave";
}

EditorSession::EditorSession(std::filesystem::path file, std::filesystem::path contentDir,
                             uint64_t seed, LevelDocument doc, LiveFaults live, bool recovered,
                             EditorLook look)
    : file_(std::move(file)),
      contentDir_(std::move(contentDir)),
      seed_(seed),
      doc_(std::move(doc)),
      live_(std::move(live)),
      recovered_(recovered),
      look_(std::move(look)) {
  // Fills the fault list at once, so Faults() is right before the first key.
  live_.Update(doc_);
}

std::variant<EditorSession, std::string> EditorSession::Open(
    const std::filesystem::path& file, const std::filesystem::path& contentDir, uint64_t seed) {
  std::error_code ec;
  const std::filesystem::path autosave = AutosaveOf(file);
  const bool fileThere = std::filesystem::exists(file, ec);
  // The autosave wins when the level file is missing, and also when both have the same time.
  bool recovered = std::filesystem::exists(autosave, ec) &&
                   (!fileThere || std::filesystem::last_write_time(autosave, ec) >=
                                      std::filesystem::last_write_time(file, ec));
  std::string fault;
  std::optional<std::string> text = ReadText(recovered ? autosave : file, fault);
  if (fileThere && !text && !recovered) return file.string() + ": " + fault;
  LiveFaults live(contentDir, seed, file.string());
  EditorLook look = LoadEditorLook(contentDir);
  // A file of nothing but white space counts as a new level, named after the file: "12.json"
  // becomes "Level_12".
  if (!text || text->find_first_not_of(" \t\r\n") == std::string::npos) {
    const std::string name = "Level_" + file.stem().string();
    return EditorSession(file, contentDir, seed, LevelDocument::Empty(name, "Template_1"),
                         std::move(live), recovered, std::move(look));
  }
  auto doc = LevelDocument::Open(*text, (recovered ? autosave : file).string());
  if (auto* error = std::get_if<std::string>(&doc)) return *error;
  EditorSession session(file, contentDir, seed, std::move(std::get<LevelDocument>(doc)),
                        std::move(live), recovered, std::move(look));
  // The autosave holds changes the file does not: unsaved until the editor saves.
  if (recovered) session.doc_.MarkUnsaved();
  return session;
}

// Nothing for an unknown name or for the root itself. A container at x = 2 under a root at x = 3
// with scale 2 stands at 3 + 2 * (2 - 0.8) = 5.4.
std::optional<std::pair<double, double>> EditorSession::BoardPoint(const std::string& name) const {
  const engine::Json* node = doc_.Find(name);
  if (!node || node == &doc_.Root()) return std::nullopt;
  const double px = Number(*node, "Position", "x", 0), pz = Number(*node, "Position", "z", 0);
  if (IsBoat(name) || IsHolder(name)) return std::pair{px, pz};
  // The loader puts the offset on the root and on the container again, and a container
  // lies in its parent's space: the root's position and scale move it, its offset does not
  // (the board's coordinates hold one offset already).
  const engine::Json& root = doc_.Root();
  const double sx = Scale(root, "x"), sz = Scale(root, "z");
  return std::pair{Number(root, "Position", "x", 0) + sx * (px + kSessionOffsetX),
                   Number(root, "Position", "z", 0) + sz * pz};
}

void EditorSession::Click(double x, double z) {
  selected_.reset();
  // The reach shrinks to the best distance so far. The comparison is strict, so a node exactly at
  // pickRadius is out of reach, and of two equally near nodes the earlier child wins.
  double best = look_.pickRadius;
  for (const engine::Json& node : doc_.Root().value("Children", engine::Json::array())) {
    if (!node.contains("Name") || !node["Name"].is_string()) continue;
    const std::string name = node["Name"].get<std::string>();
    auto at = BoardPoint(name);
    if (!at) continue;
    const double d = std::hypot(at->first - x, at->second - z);
    if (d < best) {
      best = d;
      selected_ = name;
    }
  }
  // Selecting a boat or nothing leaves holder_ as it was: click a basement, then a boat, and P
  // puts that boat in that basement.
  if (selected_ && IsHolder(*selected_)) holder_ = selected_;
  status_ = "selected " + selected_.value_or("nothing");
}

// The common end of each edit; the caller has already tried the change on the document. A refused
// one returns at once, leaving the verdict, a running solve and the autosave as they were. If only
// the autosave fails, the edit stands and the error is added to the status.
std::optional<std::string> EditorSession::Changed(std::optional<std::string> fault,
                                                  std::string what) {
  if (fault) return "refused: " + *fault;
  live_.Update(doc_);
  // A verdict is of the level it was asked for: a change drops it, or stops its search.
  if (job_ && !job_->Done()) what += "; the solve stopped (the level changed)";
  // Destroying the job stops its worker, so a search of the old text cannot deliver a verdict
  // later.
  job_.reset();
  verdict_.reset();
  if (auto error = WriteText(AutosaveOf(file_), doc_.Text())) return what + "; " + *error;
  return what;
}

std::optional<std::string> EditorSession::Solve() {
  if (Solving()) return "refused: the solver is still at work";
  // The job gets the document's text as it is now, saved or not, and tries the session's own seed
  // first when that is in range.
  job_ = std::make_unique<SolveJob>(contentDir_, LevelText{file_.string(), doc_.Text()},
                                    look_.solveSeeds, seed_, look_.solveBudget);
  verdict_.reset();
  return "solving seeds 1 to " + std::to_string(look_.solveSeeds);
}

// True just once per job: on the call where the job's last step ends it. Later calls stop at
// Done(), and job_ stays so that SolveLine can go on showing its result.
bool EditorSession::StepSolve() {
  if (!job_ || job_->Done()) return false;
  if (job_->Step()) return false;
  verdict_ = job_->Verdict();
  return true;
}

std::string EditorSession::SolveLine() const {
  if (job_) return job_->Progress();
  return verdict_ ? verdict_->Summary() : std::string();
}

// Starts from the node's present transform, with identity values for missing keys, changes one
// part and hands all three back as a single document change.
std::optional<std::string> EditorSession::ContainerKey(const std::string& key,
                                                       const std::string& node, double x,
                                                       double z) {
  const engine::Json* n = doc_.Find(node);
  if (!n) return std::nullopt;
  engine::Json position = n->value("Position", Vector(0, 0, 0));
  engine::Json rotation = n->value("Rotation", Quaternion(0, 0, 0, 1));
  engine::Json scale = n->value("Scale", Vector(1, 1, 1));
  std::string what;
  if (key == "M") {
    // The inverse of BoardPoint: the container's own place puts it under the pointer.
    const engine::Json& root = doc_.Root();
    // With the root at x = 3 and scale 2, a pointer at 5.4 gives (5.4 - 3) / 2 + 0.8 = 2. Only x
    // carries the loader's offset, and y is left alone.
    position["x"] = (x - Number(root, "Position", "x", 0)) / Scale(root, "x") - kSessionOffsetX;
    position["z"] = (z - Number(root, "Position", "z", 0)) / Scale(root, "z");
    what = "moved " + node;
  } else if (key == "R") {
    // A quarter turn about the vertical, after whatever turn it had: +z goes to +x.
    const double s = std::sqrt(0.5), c = std::sqrt(0.5);
    // The turn is multiplied on the left, so it is about the parent's vertical even if the
    // container is tilted. From (0, 0, 0, 1) one turn gives y = w = 0.7071, and a second gives y =
    // 1, w = 0.
    const double qx = Number(*n, "Rotation", "x", 0), qy = Number(*n, "Rotation", "y", 0),
                 qz = Number(*n, "Rotation", "z", 0), qw = Number(*n, "Rotation", "w", 1);
    // Rounding residue, and a negative zero, are written as a plain 0.
    auto clean = [](double v) { return std::abs(v) < 1e-12 ? 0.0 : v; };
    rotation = Quaternion(clean(c * qx + s * qz), clean(c * qy + s * qw), clean(c * qz - s * qx),
                          clean(c * qw - s * qy));
    what = "turned " + node;
  } else {
    const double step =
        key == "=" || key == "+" || key == "Keypad +" ? look_.scaleStep : -look_.scaleStep;
    // Each axis steps from its own value and stops at minScale by itself, so uneven scales stay
    // uneven until one reaches the floor. The status text shows x only.
    for (const char* axis : {"x", "y", "z"})
      scale[axis] = std::max(look_.minScale, Number(*n, "Scale", axis, 1) + step);
    char to[32];
    std::snprintf(to, sizeof to, "%g", scale["x"].get<double>());
    what = (step > 0 ? "scaled up " : "scaled down ") + node + " to " + to;
  }
  return Changed(doc_.SetContainerTransform(node, position, rotation, scale), what);
}

// A key without a meaning returns nothing and leaves the last status line standing.
std::optional<std::string> EditorSession::Key(const std::string& key, double x, double z) {
  // Places on a grid: a level file reads "1.5", not "1.4993817806243896".
  if (look_.snap > 0) {
    // With a snap of 0.1, 1.4993817806243896 becomes 15 * 0.1 = 1.5. A snap of 0 or less turns the
    // grid off.
    x = std::round(x / look_.snap) * look_.snap;
    z = std::round(z / look_.snap) * look_.snap;
    // Rounded again, to the decimals the grid has, so the file holds no 0.30000000000000004.
    x = std::round(x * 1e6) / 1e6;
    z = std::round(z * 1e6) / 1e6;
  }
  std::optional<std::string> did = KeyAction(key, x, z);
  if (did) status_ = *did;
  return did;
}

// The order of the tests matters: keys that need no selection come first, then the container's
// versions of M and R, then those for boats and holders. A container key must be caught before the
// general M, which takes board coordinates.
std::optional<std::string> EditorSession::KeyAction(const std::string& key, double x, double z) {
  const std::string group = "Group_" + std::to_string(group_);
  if (key == "4" || key == "6" || key == "8") {
    std::string made;
    auto fault = doc_.PlaceBoat(key[0] - '0', group, x, z, &made);
    if (!fault) selected_ = made;
    return Changed(fault, "placed " + made);
  }
  if (key == "B" || key == "L") {
    std::string made;
    auto fault = doc_.AddHolder(
        key == "B" ? LevelDocument::Holder::Basement : LevelDocument::Holder::Rail, x, z, &made);
    // The new holder becomes the target of P too: B, then 4, then P puts the new boat in the new
    // basement.
    if (!fault) selected_ = holder_ = made;
    return Changed(fault, "added " + made);
  }
  if (key == "U" || key == "Z")
    return Changed(doc_.Undo() ? std::nullopt : std::optional<std::string>("nothing to undo"),
                   "undone");
  if (key == "Y")
    return Changed(doc_.Redo() ? std::nullopt : std::optional<std::string>("nothing to redo"),
                   "redone");
  // Saving does not go through Changed: the level is the same, so a verdict or a running solve
  // stays valid.
  if (key == "S") {
    if (auto error = Save()) return "refused: " + *error;
    return "saved " + file_.string();
  }
  if (key == "T") {
    const std::string current = doc_.Root().value("TemplateName", "Template_1");
    // Steps through 1 to 9 and round again: Template_3 gives 4 and Template_9 gives 1. A name of
    // another form counts as 0 and so gives Template_1. The 9 added to the pointer skips
    // "Template_".
    const int n = current.starts_with("Template_") ? std::atoi(current.c_str() + 9) : 0;
    return Changed(doc_.SetTemplate("Template_" + std::to_string(n % 9 + 1)), "template changed");
  }
  if (key == "[" || key == "]" || key == "," || key == ".") {
    const int64_t min = doc_.Root().value("Min", int64_t(1));
    const int64_t max = doc_.Root().value("Max", int64_t(4));
    std::optional<std::string> fault;
    if (key == "[") fault = doc_.SetRunBounds(std::max<int64_t>(0, min - 1), max);
    // Raising Min pushes Max along so that it stays above it: Min 3, Max 4 becomes Min 4, Max 5.
    // Max itself is not included, as the status text says.
    if (key == "]") fault = doc_.SetRunBounds(min + 1, std::max(max, min + 2));
    if (key == ",") fault = doc_.SetRunBounds(min, std::max<int64_t>(0, max - 1));
    if (key == ".") fault = doc_.SetRunBounds(min, max + 1);
    // Read back from the document, so the message shows the bounds it holds after the change.
    const int64_t newMin = doc_.Root().value("Min", int64_t(1));
    const int64_t newMax = doc_.Root().value("Max", int64_t(4));
    return Changed(fault, "runs of " + std::to_string(newMin) + " to below " +
                              std::to_string(newMax) + " (Min " + std::to_string(newMin) +
                              ", Max " + std::to_string(newMax) + ")");
  }
  if (key == "V") return Solve();
  if (key == "C") {
    std::string name;
    // Takes the lowest free number: with Container_1 and Container_3 there, the new one is
    // Container_2.
    for (int n = 1; name.empty() || doc_.Find(name); ++n) name = "Container_" + std::to_string(n);
    // Its own place, relative to the root, that puts it under the pointer.
    const engine::Json& root = doc_.Root();
    const double px = (x - Number(root, "Position", "x", 0)) / Scale(root, "x") - kSessionOffsetX;
    const double pz = (z - Number(root, "Position", "z", 0)) / Scale(root, "z");
    auto fault =
        doc_.AddContainer(name, Vector(px, 0, pz), Quaternion(0, 0, 0, 1), Vector(1, 1, 1));
    if (!fault) selected_ = name;
    return Changed(fault, "added " + name);
  }
  // With nothing selected, G picks the group for boats placed later, going from 9 back to 1. The
  // document does not change, so no check or autosave follows.
  if (key == "G" && !selected_) {
    group_ = group_ % 9 + 1;
    return "new boats join Group_" + std::to_string(group_);
  }
  if (key == "O") {
    // Out of whichever holder lists it: the holder last selected need not be that one.
    if (!selected_) return "refused: select a boat in a basement or rail to take it out";
    const std::string boat = *selected_;
    if (!IsBoat(boat)) return "refused: " + boat + " is not a boat";
    const std::optional<std::string> holder = doc_.HolderOf(boat);
    if (!holder) return "refused: " + boat + " is in no basement or rail";
    std::string what = "took " + boat + " out of " + *holder;
    auto fault = doc_.TakeFromHolder(*holder, boat);
    // A hand-written file may list a boat twice; the next O takes it from the next list.
    if (auto other = fault ? std::nullopt : doc_.HolderOf(boat))
      what += " (still in " + *other + ")";
    return Changed(fault, what);
  }
  if (!selected_) return std::nullopt;
  // A copy, because deleting resets selected_ while the name is still needed for the message.
  const std::string node = *selected_;
  const bool container = !IsBoat(node) && !IsHolder(node);
  if (container && (key == "M" || key == "R" || key == "=" || key == "+" || key == "-" ||
                    key == "Keypad +" || key == "Keypad -"))
    return ContainerKey(key, node, x, z);
  if (key == "M") return Changed(doc_.Move(node, x, z), "moved " + node);
  if (key == "Delete" || key == "X") {
    auto fault = doc_.Delete(node);
    if (!fault) selected_.reset();
    return Changed(fault, "deleted " + node);
  }
  if (key == "R") {
    const engine::Json* n = doc_.Find(node);
    // The heading is rounded to a quarter turn before the step, so a boat at 100 degrees counts as
    // 1 and goes to 2. The node may be gone after an undo, as the selection is kept; hence the
    // null test.
    return Changed(doc_.Turn(node, n ? (HeadingOf(*n) + 1) % 4 : 0), "turned " + node);
  }
  if (key == "H") {
    const engine::Json* n = doc_.Find(node);
    const bool hidden = n && n->value("TypeOfBoat", 0) == 1;
    return Changed(doc_.SetHidden(node, !hidden), (hidden ? "shown " : "hid ") + node);
  }
  if (key == "G") {
    const engine::Json* n = doc_.Find(node);
    const std::string current = n ? n->value("Group", "Group_0") : "Group_0";
    // A boat without a group, or with a name of another form, counts as 0 and joins Group_1;
    // Group_9 goes back to Group_1.
    const int g = current.starts_with("Group_") ? std::atoi(current.c_str() + 6) : 0;
    return Changed(doc_.SetGroup(node, "Group_" + std::to_string(g % 9 + 1)), "regrouped " + node);
  }
  if (key == "P" && holder_) {
    return Changed(doc_.PutInHolder(*holder_, node, SIZE_MAX), "put " + node + " in " + *holder_);
  }
  return std::nullopt;
}

std::optional<std::string> EditorSession::Save() {
  // The file must be written before anything else: on an error the autosave and the unsaved mark
  // both stay, so no work is lost.
  if (auto error = WriteText(file_, doc_.Text())) return error;
  doc_.MarkSaved();
  std::error_code ec;
  std::filesystem::remove(AutosaveOf(file_), ec);
  // Whether the content plays the file may have changed with it being there.
  live_.Recheck();
  // Without the Recheck before it, this would return early, the text being unchanged.
  live_.Update(doc_);
  return std::nullopt;
}

}  // namespace app
