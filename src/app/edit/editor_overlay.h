#pragma once
// What the editor's window draws over the board: a panel listing the live faults, each
// numbered with the node it points at, the solver's line and the status line of what the
// last key did; and on the board a numbered mark over each node a fault is about, a mark
// on the selected node and the containers' names (a container has no body of its own).

#include <string>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/color.h"

namespace engine {
class GameObject;
class UiRect;
class UiText;
class World;
}  // namespace engine

namespace app {

class EditorSession;

class EditorOverlay {
 public:
  // Builds the panel into `board` (the board's world, rebuilt with every change).
  EditorOverlay(engine::World& board, const EditorSession& session);

  // The panel's texts and the board's marks as the session has them now. While an answer
  // plays on the board, `playing` says how far it is (and the board has no marks).
  void Update(const EditorSession& session, const std::string& playing);

  // The lines of the fault panel as drawn, for tests and the log.
  const std::vector<std::string>& FaultLines() const { return faultLines_; }
  const std::string& StatusText() const { return status_; }
  const std::string& SolveText() const { return solve_; }
  // The marks on the board, each one's text as drawn ("1!", "(selected)", "+Container_1").
  std::vector<std::string> Marks() const;
  // The nodes marked, in the order of Marks.
  std::vector<std::string> MarkedNodes() const;

 private:
  void Mark(const EditorSession& session, const std::string& node, const std::string& text,
            const engine::Color& color);

  engine::World& world_;
  engine::Ref<engine::UiRect> faultsRect_, statusRect_;
  std::vector<engine::Ref<engine::UiText>> faultRows_, statusRows_;
  engine::Ref<engine::GameObject> marks_;
  std::vector<std::pair<std::string, std::string>> marked_;  // node, text
  std::vector<engine::Vec3> markedAt_;                       // where each stands
  std::vector<std::string> faultLines_;
  std::string status_, solve_, markedFor_;
};

}  // namespace app
