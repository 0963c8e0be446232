// `dockside edit LEVEL.json`: the level drawn in the window as it is edited; keys and
// clicks go to the editor session, its findings and what each key did to the output.

#include <chrono>
#include <memory>
#include <ostream>
#include <thread>

#include "Level/Content/ContentNode.h"
#include "Level/LevelAssets.h"
#include "Level/LevelScene.h"
#include "Level/SO/LevelMapDataSO.h"
#include "app/commands.h"
#include "app/content_dir.h"
#include "app/edit/editor_session.h"
#include "engine/input/pointer_input.h"
#include "engine/physics/camera.h"
#include "engine/world.h"
#include "platform/render_look.h"
#include "platform/renderer.h"
#include "platform/window.h"

namespace app {

namespace {

// The board as the level file has it: the loader adds this to every node.
constexpr float kOffsetX = -0.8f, kBoardY = 2.f;

struct Board {
  std::shared_ptr<LevelAssets> assets;  // outlives the world: its objects point into it
  std::unique_ptr<engine::World> world;
  ~Board() { world.reset(); }
};

std::unique_ptr<Board> Build(const std::filesystem::path& contentDir, uint64_t seed,
                             const std::string& text, std::ostream& out) {
  auto board = std::make_unique<Board>();
  board->world = std::make_unique<engine::World>(seed);
  try {
    board->assets = LevelAssets::Load(contentDir);
    LevelScene scene = BuildLevelScene(*board->world, *board->assets);
    for (const std::string& error : StartLevel(scene, LevelText{"edited", text}))
      out << "dockside edit: the board cannot be built: " << error << "\n";
  } catch (const ContentError& e) {
    out << "dockside edit: " << e.what() << "\n";
  }
  return board;
}

void PrintFaults(const EditorSession& session, std::ostream& out) {
  if (session.Faults().empty()) out << "dockside edit: no faults\n";
  for (const LevelFault& f : session.Faults())
    out << "  " << (f.warning ? "warning" : "fault") << (f.path ? " at " + *f.path : "") << ": "
        << f.text << "\n";
}

}  // namespace

int RunEdit(RunContext& context, const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].starts_with("--")) {
    context.err << "usage: dockside edit LEVEL.json\n";
    return 2;
  }
  const std::filesystem::path file = args[0];
  const std::filesystem::path contentDir = ContentDir(context.settings);
  std::optional<EditorSession> session;
  try {
    auto opened = EditorSession::Open(file, contentDir, context.seed);
    if (auto* error = std::get_if<std::string>(&opened)) {
      context.err << "dockside edit: " << *error << "\n";
      return 1;
    }
    session.emplace(std::move(std::get<EditorSession>(opened)));
  } catch (const ContentError& e) {
    context.err << "dockside edit: " << e.what() << "\n";
    return 1;
  }
  if (session->Recovered())
    context.out << "dockside edit: opened the unsaved changes of "
                << EditorSession::AutosaveOf(file).string() << "\n";
  PrintFaults(*session, context.out);

  std::string why;
  if (!platform::Window::DisplayAvailable(&why)) {
    context.err << "dockside edit: " << why << "\n";
    return 1;
  }
  platform::RenderLook look;
  if (auto error = platform::LoadRenderLook(contentDir / "render" / "look.json", look)) {
    context.err << "dockside edit: " << *error << "\n";
    return 1;
  }
  platform::Window window;
  platform::WindowConfig config;
  config.width = static_cast<int>(look.referenceSize.x);
  config.height = static_cast<int>(look.referenceSize.y);
  config.title = "Dockside editor: " + file.filename().string();
  if (auto error = window.Open(config)) {
    context.err << "dockside edit: " << *error << "\n";
    return 1;
  }
  platform::Renderer renderer;
  if (auto error = renderer.Init(look, contentDir)) {
    context.err << "dockside edit: the renderer cannot start: " << *error << "\n";
    return 1;
  }
  std::unique_ptr<Board> board =
      Build(contentDir, context.seed, session->Document().Text(), context.out);
  // The ground under the pointer, in the level file's coordinates.
  auto ground = [&](engine::Vec2 screen, double& x, double& z) {
    engine::Camera* camera = engine::Camera::Main(*board->world);
    if (!camera) return false;
    const engine::Ray ray = camera->ScreenPointToRay(screen);
    if (std::abs(ray.direction.y) < 1e-6f) return false;
    const float t = (kBoardY - ray.origin.y) / ray.direction.y;
    x = ray.origin.x + t * ray.direction.x - kOffsetX;
    z = ray.origin.z + t * ray.direction.z;
    return true;
  };
  std::vector<std::string> keys;
  window.SetKeyListener([&](const std::string& key) { keys.push_back(key); });
  auto last = std::chrono::steady_clock::now();
  while (window.Pump(engine::Pointer(*board->world), renderer.View())) {
    const auto now = std::chrono::steady_clock::now();
    board->world->Frame(std::chrono::duration<double>(now - last).count());
    last = now;
    engine::PointerInput& pointer = engine::Pointer(*board->world);
    double x = 0, z = 0;
    const bool onBoard = ground(pointer.Position(), x, z);
    if (pointer.PressedThisFrame() && onBoard) {
      session->Click(x, z);
      context.out << "dockside edit: selected " << session->Selected().value_or("nothing") << "\n";
    }
    const std::string before = session->Document().Text();
    for (const std::string& key : keys)
      if (auto did = session->Key(key, x, z)) context.out << "dockside edit: " << *did << "\n";
    keys.clear();
    if (session->Document().Text() != before) {
      PrintFaults(*session, context.out);
      board = Build(contentDir, context.seed, session->Document().Text(), context.out);
    }
    int w = 1, h = 1;
    window.DrawableSize(w, h);
    renderer.Draw(*board->world, w, h, {});
    window.Swap();
    engine::Pointer(*board->world).SetViewSize({renderer.View().width, renderer.View().height});
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  if (session->Document().Modified())
    context.out << "dockside edit: not saved; the changes are kept in "
                << EditorSession::AutosaveOf(file).string() << " and open next time\n";
  return 0;
}

}  // namespace app
