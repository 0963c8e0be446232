#include "app/edit/editor_session.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace app {

namespace {

std::optional<std::string> ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<std::string> WriteText(const std::filesystem::path& path, const std::string& text) {
  // Written beside and moved over, so a crash mid-write leaves the old file whole.
  const std::filesystem::path part = path.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary);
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

bool IsHolder(const std::string& name) {
  return !IsBoat(name) &&
         (name.find("Basement") != std::string::npos || name.find("Rail") != std::string::npos);
}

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

EditorSession::EditorSession(std::filesystem::path file, LevelDocument doc, LiveFaults live,
                             bool recovered)
    : file_(std::move(file)), doc_(std::move(doc)), live_(std::move(live)), recovered_(recovered) {
  live_.Update(doc_);
}

std::variant<EditorSession, std::string> EditorSession::Open(
    const std::filesystem::path& file, const std::filesystem::path& contentDir, uint64_t seed) {
  std::error_code ec;
  const std::filesystem::path autosave = AutosaveOf(file);
  const bool fileThere = std::filesystem::exists(file, ec);
  bool recovered = std::filesystem::exists(autosave, ec) &&
                   (!fileThere || std::filesystem::last_write_time(autosave, ec) >=
                                      std::filesystem::last_write_time(file, ec));
  std::optional<std::string> text = ReadText(recovered ? autosave : file);
  if (fileThere && !text && !recovered) return file.string() + ": cannot be read";
  LiveFaults live(contentDir, seed, file.string());
  if (!text || text->find_first_not_of(" \t\r\n") == std::string::npos) {
    const std::string name = "Level_" + file.stem().string();
    return EditorSession(file, LevelDocument::Empty(name, "Template_1"), std::move(live),
                         recovered);
  }
  auto doc = LevelDocument::Open(*text, (recovered ? autosave : file).string());
  if (auto* error = std::get_if<std::string>(&doc)) return *error;
  EditorSession session(file, std::move(std::get<LevelDocument>(doc)), std::move(live), recovered);
  // The autosave holds changes the file does not: unsaved until the editor saves.
  if (recovered) session.doc_.MarkUnsaved();
  return session;
}

void EditorSession::Click(double x, double z) {
  selected_.reset();
  double best = 1.2;  // board units: about a boat's half length
  for (const engine::Json& node : doc_.Root().value("Children", engine::Json::array())) {
    if (!node.contains("Position") || !node.contains("Name")) continue;
    const double dx = node["Position"].value("x", 0.0) - x;
    const double dz = node["Position"].value("z", 0.0) - z;
    const double d = std::hypot(dx, dz);
    if (d < best) {
      best = d;
      selected_ = node["Name"].get<std::string>();
    }
  }
  if (selected_ && IsHolder(*selected_)) holder_ = selected_;
}

std::optional<std::string> EditorSession::Changed(std::optional<std::string> fault,
                                                  std::string what) {
  if (fault) return "refused: " + *fault;
  live_.Update(doc_);
  if (auto error = WriteText(AutosaveOf(file_), doc_.Text())) return what + "; " + *error;
  return what;
}

std::optional<std::string> EditorSession::Key(const std::string& key, double x, double z) {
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
    if (!fault) selected_ = holder_ = made;
    return Changed(fault, "added " + made);
  }
  if (key == "U" || key == "Z")
    return Changed(doc_.Undo() ? std::nullopt : std::optional<std::string>("nothing to undo"),
                   "undone");
  if (key == "Y")
    return Changed(doc_.Redo() ? std::nullopt : std::optional<std::string>("nothing to redo"),
                   "redone");
  if (key == "S") {
    if (auto error = Save()) return "refused: " + *error;
    return "saved " + file_.string();
  }
  if (key == "T") {
    const std::string current = doc_.Root().value("TemplateName", "Template_1");
    const int n = current.starts_with("Template_") ? std::atoi(current.c_str() + 9) : 0;
    return Changed(doc_.SetTemplate("Template_" + std::to_string(n % 9 + 1)), "template changed");
  }
  if (key == "[" || key == "]") {
    const int64_t min = doc_.Root().value("Min", int64_t(1));
    const int64_t max = doc_.Root().value("Max", int64_t(4));
    return Changed(key == "[" ? doc_.SetRunBounds(std::max<int64_t>(0, min - 1), max)
                              : doc_.SetRunBounds(min + 1, std::max(max, min + 2)),
                   "run bounds changed");
  }
  if (key == "G" && !selected_) {
    group_ = group_ % 9 + 1;
    return "new boats join Group_" + std::to_string(group_);
  }
  if (!selected_) return std::nullopt;
  const std::string node = *selected_;
  if (key == "M") return Changed(doc_.Move(node, x, z), "moved " + node);
  if (key == "Delete" || key == "X") {
    auto fault = doc_.Delete(node);
    if (!fault) selected_.reset();
    return Changed(fault, "deleted " + node);
  }
  if (key == "R") {
    const engine::Json* n = doc_.Find(node);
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
    const int g = current.starts_with("Group_") ? std::atoi(current.c_str() + 6) : 0;
    return Changed(doc_.SetGroup(node, "Group_" + std::to_string(g % 9 + 1)), "regrouped " + node);
  }
  if (key == "P" && holder_) {
    return Changed(doc_.PutInHolder(*holder_, node, SIZE_MAX), "put " + node + " in " + *holder_);
  }
  return std::nullopt;
}

std::optional<std::string> EditorSession::Save() {
  if (auto error = WriteText(file_, doc_.Text())) return error;
  doc_.MarkSaved();
  std::error_code ec;
  std::filesystem::remove(AutosaveOf(file_), ec);
  return std::nullopt;
}

}  // namespace app
