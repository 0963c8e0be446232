/*
 * Draws the editor's information over the board: a fault panel at the top, a status panel at the
 * bottom and text marks above nodes. The constructor creates a fixed set of text rows, and Update
 * refills them from the session. Marks are rebuilt only when a key made of their inputs changes.
 * The texts shown are also kept as plain strings, so they can be read back without looking at the
 * scene.
 */
#include "app/edit/editor_overlay.h"

#include <cmath>

#include "app/edit/editor_session.h"
#include "engine/game_object.h"
#include "engine/render/renderers.h"
#include "engine/transform.h"
#include "engine/ui/ui_build.h"
#include "engine/world.h"

namespace app {

namespace {

constexpr float kBoardY = 2.f, kOffsetX = -0.8f;  // the loader's lift and shift of every node
constexpr float kWidth = 540;                     // the canvas's reference width
constexpr int kCanvasOrder = 1000;                // above every screen of the level

// `text` cut into lines of at most `width` characters at spaces, `most` lines at most
// (the last one ending in "..." when there was more).
std::vector<std::string> Wrap(const std::string& text, size_t width, size_t most) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size() && lines.size() < most) {
    size_t end = std::min(text.size(), at + width);
    if (end < text.size()) {
      // The search includes position `end`, so a word that exactly fills the width stays whole.
      // With width 10, "red boat stuck" finds the space at 8 and gives "red boat" and "stuck".
      const size_t space = text.rfind(' ', end);
      // A space at or before the start would give an empty line and no progress; without a usable
      // space the word is cut at the width.
      if (space != std::string::npos && space > at) end = space;
    }
    lines.push_back(text.substr(at, end - at));
    at = end;
    while (at < text.size() && text[at] == ' ') ++at;
  }
  if (at < text.size() && !lines.empty()) {
    std::string& last = lines.back();
    // At width 16 a last line of 15 characters is cut to 13, and the dots bring it to 16.
    if (last.size() + 3 > width) last.resize(width - 3);
    last += "...";
  }
  return lines;
}

struct Panel {
  engine::UiRect* rect;
  std::vector<engine::Ref<engine::UiText>> lines;
};

// A panel pinned at the top (or bottom) of the screen with `count` left-aligned lines.
Panel MakePanel(engine::World& world, engine::Transform& canvas, const EditorLook& look,
                const std::string& name, bool top, int count) {
  engine::UiImage& image = engine::ui::Panel(
      world, canvas, name, {0.5f, top ? 0.f : 1.f}, {0, top ? look.margin : -look.margin},
      {kWidth - 2 * look.margin, look.lineHeight}, look.background, 6);
  image.raycastTarget = false;  // clicks go through to the board
  Panel panel{image.Owner().GetComponent<engine::UiRect>(), {}};
  // The pivot lies on the pinned edge, so when Fill changes the height that edge stays put and the
  // panel grows into the screen.
  panel.rect->pivot = {0.5f, top ? 0.f : 1.f};
  for (int i = 0; i < count; ++i) {
    engine::UiText& line = engine::ui::Label(
        world, image.GetTransform(), name + "Line" + std::to_string(i), {0, 0},
        {look.margin, look.margin / 2 + look.lineHeight * float(i)},
        {kWidth - 4 * look.margin, look.lineHeight}, "", look.fontSize, look.text);
    line.align = engine::UiTextAlign::Left;
    line.Owner().GetComponent<engine::UiRect>()->pivot = {0, 0};
    panel.lines.emplace_back(&line);
  }
  return panel;
}

// Shows the first `shown` lines (texts and colours) and sizes the panel to them.
void Fill(engine::UiRect& rect, const std::vector<engine::Ref<engine::UiText>>& lines,
          const std::vector<std::pair<std::string, engine::Color>>& shown, const EditorLook& look) {
  // Goes over all the rows and not just the shown ones, so text left from a longer earlier list is
  // blanked.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i]) continue;
    lines[i]->text = i < shown.size() ? shown[i].first : "";
    if (i < shown.size()) lines[i]->color = shown[i].second;
  }
  // With margin 8 and line height 19, three rows give 65. An empty list still keeps the height of
  // one row.
  rect.sizeDelta.y = look.margin + look.lineHeight * float(std::max<size_t>(1, shown.size()));
}

}  // namespace

EditorOverlay::EditorOverlay(engine::World& board, const EditorSession& session) : world_(board) {
  const EditorLook& look = session.Look();
  engine::GameObject& canvas = engine::ui::CanvasRoot(board, "EditorCanvas", kCanvasOrder);
  // One heading, up to two wrapped lines for each listed fault, and one "... and N more" line: 14
  // rows when faultLines is 6. Fill drops texts beyond the rows made here, so this must keep step
  // with Update.
  const int faultRows = 1 + 2 * look.faultLines + 1;
  Panel faults = MakePanel(board, canvas.GetTransform(), look, "EditorFaults", true, faultRows);
  // Five rows are the most Update can send: two for the solver, and one each for the playing
  // answer, the status and the selection.
  Panel status = MakePanel(board, canvas.GetTransform(), look, "EditorStatus", false, 5);
  faultsRect_ = faults.rect;
  statusRect_ = status.rect;
  faultRows_ = faults.lines;
  statusRows_ = status.lines;
  marks_ = &board.CreateObject("EditorMarks");
  Update(session, "");
}

void EditorOverlay::Update(const EditorSession& session, const std::string& playing) {
  const EditorLook& look = session.Look();
  const std::string source = session.File().string();
  std::vector<std::pair<std::string, engine::Color>> rows;
  const std::vector<LevelFault>& found = session.Faults();
  size_t faults = 0;
  for (const LevelFault& f : found) faults += !f.warning;
  auto count = [](size_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
  };
  rows.push_back({found.empty()
                      ? "No faults"
                      : count(faults, "fault") + ", " + count(found.size() - faults, "warning"),
                  found.empty() ? look.ok : look.text});
  const size_t lineChars = static_cast<size_t>(look.lineChars);
  for (size_t i = 0; i < found.size() && i < size_t(look.faultLines); ++i) {
    const LevelFault& f = found[i];
    std::string text = f.text;
    // The panel is narrow, so the file's own path is cut from the front: "a.json: no boat" becomes
    // "no boat".
    if (text.starts_with(source + ": ")) text = text.substr(source.size() + 2);
    // The number counts from 1 and matches the "1!" mark that stands over the fault's node.
    const std::string head = std::to_string(i + 1) + (f.warning ? " warning" : " fault") +
                             (f.node ? " at " + *f.node : std::string()) + ": ";
    for (const std::string& line : Wrap(head + text, lineChars, 2))
      rows.push_back({line, f.warning ? look.warning : look.fault});
  }
  if (found.size() > size_t(look.faultLines))
    rows.push_back({"... and " + std::to_string(found.size() - size_t(look.faultLines)) +
                        " more (all are printed in the terminal)",
                    look.text});
  faultLines_.clear();
  for (const auto& row : rows) faultLines_.push_back(row.first);
  if (faultsRect_) Fill(*faultsRect_, faultRows_, rows, look);

  status_ = session.Status().empty() ? "Keys: 4 6 8 boat, B basement, L rail, C container, "
                                       "V solve, S save (docs/editor.md)"
                                     : session.Status();
  solve_ = session.SolveLine();
  const engine::Json& root = session.Document().Root();
  const std::string selected = "Selected: " + session.Selected().value_or("nothing") + " | " +
                               root.value("TemplateName", "?") + " Min " +
                               std::to_string(root.value("Min", 0)) + " Max " +
                               std::to_string(root.value("Max", 0)) +
                               (session.Document().Modified() ? " | unsaved" : " | saved");
  std::vector<std::pair<std::string, engine::Color>> bottom;
  if (!solve_.empty())
    for (const std::string& line : Wrap(solve_, lineChars, 2)) bottom.push_back({line, look.ok});
  // front() needs at least one line, and Wrap returns none for empty text. That is why `playing`
  // is tested here, while the status has its default text and the selection line has fixed words.
  if (!playing.empty()) bottom.push_back({Wrap(playing, lineChars, 1).front(), look.ok});
  bottom.push_back({Wrap(status_, lineChars, 1).front(), look.status});
  bottom.push_back({Wrap(selected, lineChars, 1).front(), look.text});
  if (statusRect_) Fill(*statusRect_, statusRows_, bottom, look);

  // The marks change with the faults and the selection only.
  // While an answer plays, the board is the game's: no marks on it.
  std::string key = playing.empty() ? session.Selected().value_or("") : "playing";
  // A fault without a node still adds its "|", since it shifts the numbers on the marks after it.
  for (const LevelFault& f : found) key += "|" + f.node.value_or("");
  for (const engine::Json& child : session.Document().Root().value("Children", engine::Json()))
    key += "|" + child.value("Name", "") + child.value("Position", engine::Json()).dump();
  // Most of the cost of marking is avoided here: with the same key the existing marks stay.
  // Anything new that affects a mark has to go into the key, or the marks will go stale.
  if (key == markedFor_ && marks_) return;
  markedFor_ = key;
  if (marks_) world_.Destroy(*marks_);
  marks_ = &world_.CreateObject("EditorMarks");
  // Both lists describe the marks just destroyed. Old positions left in markedAt_ would push the
  // new marks upwards.
  marked_.clear();
  markedAt_.clear();
  if (!playing.empty()) return;
  // Covers all the faults, not only those listed in the panel, so with six listed a mark "8!" can
  // still appear.
  for (size_t i = 0; i < found.size(); ++i)
    if (found[i].node) Mark(session, *found[i].node, std::to_string(i + 1) + "!", look.markerFault);
  if (session.Selected()) Mark(session, *session.Selected(), "(selected)", look.markerSelected);
  for (const engine::Json& child : session.Document().Root().value("Children", engine::Json())) {
    const std::string name = child.value("Name", "");
    // Containers are told apart by name alone: a named child is marked as one unless its name
    // holds "_Seat", "Basement" or "Rail".
    if (!name.empty() && name.find("_Seat") == std::string::npos &&
        name.find("Basement") == std::string::npos && name.find("Rail") == std::string::npos)
      Mark(session, name, "+" + name, look.markerContainer);
  }
}

void EditorOverlay::Mark(const EditorSession& session, const std::string& node,
                         const std::string& text, const engine::Color& color) {
  const EditorLook& look = session.Look();
  // A node without a board point gets no mark and no entry in the lists.
  auto at = session.BoardPoint(node);
  if (!at) return;
  // The pair's second number is depth, not height: the board point (3, 4) becomes (2.2, 2, 4).
  engine::Vec3 where(float(at->first) + kOffsetX, kBoardY, float(at->second));
  // A boat may stand elsewhere than its file says (a basement or rail moved it): its
  // mark goes where it is drawn.
  if (node.find("_Seat") != std::string::npos)
    if (engine::GameObject* drawn = world_.Find(node)) where = drawn->GetTransform().Position();
  // Marks at one spot (one node's, or nodes on top of each other) stand one above another.
  int above = 0;
  // Counts earlier marks less than 0.5 away on the ground plane. A third mark at one spot has two
  // below it and, with the default look, is raised by 1.6 + 0.55 * 1.1 * 2 = 2.81.
  for (const engine::Vec3& other : markedAt_)
    above += std::hypot(other.x - where.x, other.z - where.z) < 0.5f;
  // Stores the spot before raising and only after the count, so a mark does not count itself.
  markedAt_.push_back(where);
  engine::GameObject& object = world_.CreateObject("EditorMark", &marks_->GetTransform());
  object.GetTransform().SetPosition(
      where + engine::Vec3(0, look.markerHeight + look.markerSize * 1.1f * float(above), 0));
  auto& label = object.AddComponent<engine::TextMesh>();
  label.text = text;
  label.color = color;
  label.height = look.markerSize;
  marked_.push_back({node, text});
}

// Gives one entry per mark in the order they were made, so a node that is both faulty and selected
// appears more than once. Marks() below has the same order, so equal indexes belong together.
std::vector<std::string> EditorOverlay::MarkedNodes() const {
  std::vector<std::string> nodes;
  for (const auto& [node, text] : marked_) nodes.push_back(node);
  return nodes;
}

std::vector<std::string> EditorOverlay::Marks() const {
  std::vector<std::string> texts;
  for (const auto& [node, text] : marked_) texts.push_back(text);
  return texts;
}

}  // namespace app
