// `dockside edit LEVEL.json`: the level drawn in the window as it is edited, with its
// faults, the solver's verdict and what the last key did drawn over it; keys and clicks
// go to the editor session, and the solver's answer plays on the board.

#include <chrono>
#include <csignal>
#include <memory>
#include <ostream>
#include <thread>

#include "Level/Content/ContentNode.h"
#include "Level/SO/LevelMapDataSO.h"
#include "app/commands.h"
#include "app/content_dir.h"
#include "app/edit/editor_overlay.h"
#include "app/edit/editor_session.h"
#include "app/edit/solution_player.h"
#include "app/sim/session.h"
#include "app/window_config.h"
#include "engine/background/background.h"
#include "engine/input/pointer_input.h"
#include "engine/log.h"
#include "engine/physics/camera.h"
#include "engine/world.h"
#include "platform/png_io.h"
#include "platform/render_look.h"
#include "platform/renderer.h"
#include "platform/window.h"

namespace app {

namespace {

// The board as the level file has it: the loader adds this to every node.
constexpr float kEditOffsetX = -0.8f, kEditBoardY = 2.f;

// The level as the game builds it, with the editor's panel and marks over it.
struct Board {
  std::unique_ptr<LevelSession> session;
  std::unique_ptr<EditorOverlay> overlay;
};

std::unique_ptr<Board> Build(const std::filesystem::path& contentDir, uint64_t seed,
                             const EditorSession& editor, std::ostream& out) {
  auto board = std::make_unique<Board>();
  try {
    board->session = std::make_unique<LevelSession>(contentDir, seed);
    for (const std::string& error :
         board->session->Load(LevelText{"edited", editor.Document().Text()}))
      out << "dockside edit: the board cannot be built: " << error << "\n";
    board->overlay = std::make_unique<EditorOverlay>(board->session->World(), editor);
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
  context.out.flush();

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
  platform::WindowConfig config = WindowConfigFor(look, context.global);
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
  // The boards' log goes to their sessions; the terminal gets what the editor says.
  engine::Log::SetStderrEnabled(false);
  std::unique_ptr<Board> board = Build(contentDir, context.seed, *session, context.out);
  std::unique_ptr<SolutionPlayer> player;
  std::optional<std::chrono::steady_clock::time_point> playedAt;
  // The ground under the pointer, in the level file's coordinates.
  auto ground = [&](engine::Vec2 screen, double& x, double& z) {
    engine::Camera* camera =
        board->session ? engine::Camera::Main(board->session->World()) : nullptr;
    if (!camera) return false;
    const engine::Ray ray = camera->ScreenPointToRay(screen);
    if (std::abs(ray.direction.y) < 1e-6f) return false;
    const float t = (kEditBoardY - ray.origin.y) / ray.direction.y;
    x = ray.origin.x + t * ray.direction.x - kEditOffsetX;
    z = ray.origin.z + t * ray.direction.z;
    return true;
  };
  engine::PointerInput idlePointer;
  auto pointerOf = [&]() -> engine::PointerInput& {
    return board->session ? engine::Pointer(board->session->World()) : idlePointer;
  };
  auto rebuild = [&](uint64_t seed) {
    player.reset();
    playedAt.reset();
    // The pointer stays where it was: the next key acts there, moved or not.
    const engine::Vec2 at = pointerOf().Position();
    const platform::ViewRect view = renderer.View();
    board = Build(contentDir, seed, *session, context.out);
    if (board->session) {
      board->session->SetView({view.width, view.height});
      engine::Pointer(board->session->World()).QueueMove(at);
    }
  };
  std::vector<std::string> keys;
  bool shoot = false;  // F12: the window as drawn goes to the data folder's screenshots/
  int shots = 0;
  window.SetKeyListener([&](const std::string& key) {
    if (key == "F12") {
      shoot = true;
    } else {
      keys.push_back(key);
    }
  });
  auto last = std::chrono::steady_clock::now();
  while (window.Pump(pointerOf(), renderer.View())) {
    const auto now = std::chrono::steady_clock::now();
    // A frame never takes more than a third of a second of play, as in the game.
    const double dt = std::min(std::chrono::duration<double>(now - last).count(), 1.0 / 3.0);
    last = now;
    if (board->session) {
      if (player) player->Step(*board->session, dt);
      board->session->Frame(dt);
    } else {
      engine::Background().Pump();  // no board's frame to give the solver its slice
    }
    engine::PointerInput& pointer = pointerOf();
    double x = 0, z = 0;
    const bool onBoard = ground(pointer.Position(), x, z);
    if (pointer.PressedThisFrame() && onBoard) {
      session->Click(x, z);
      context.out << "dockside edit: " << session->Status() << "\n";
    }
    const std::string before = session->Document().Text();
    for (const std::string& key : keys)
      if (auto did = session->Key(key, x, z)) context.out << "dockside edit: " << *did << "\n";
    keys.clear();
    if (session->Document().Text() != before) {
      PrintFaults(*session, context.out);
      rebuild(context.seed);
    }
    if (session->StepSolve()) {
      const EditorVerdict& verdict = *session->Verdict();
      context.out << "dockside edit: " << verdict.Summary() << "\n";
      if (verdict.seed) {
        context.out << "dockside edit: solution (seed " << *verdict.seed << "):";
        for (const std::string& tap : verdict.taps) context.out << " " << tap;
        context.out << "\n";
        // The answer plays on a fresh board of its seed, as the game would play it.
        rebuild(*verdict.seed);
        player = std::make_unique<SolutionPlayer>(verdict.taps, session->Look().solveWaitSeconds);
      }
    }
    if (player && player->Done() && !playedAt) {
      playedAt = now;
      context.out << "dockside edit: " << player->Progress() << "\n";
    }
    // The cleared board stays a moment, then the level comes back to be edited.
    if (playedAt &&
        now - *playedAt > std::chrono::duration<double>(session->Look().solveRestSeconds))
      rebuild(context.seed);
    if (board->overlay) {
      board->overlay->Update(*session, player ? player->Progress() : std::string());
    }
    int w = 1, h = 1;
    window.DrawableSize(w, h);
    if (board->session) {
      renderer.Draw(board->session->World(), w, h, {});
      if (shoot) {
        shoot = false;
        const std::filesystem::path shot =
            context.dataDir / "screenshots" / ("editor-" + std::to_string(++shots) + ".png");
        std::error_code ec;
        std::filesystem::create_directories(shot.parent_path(), ec);
        auto error = platform::WritePng(shot, renderer.ReadPixels(w, h));
        context.out << "dockside edit: " << (error ? *error : "wrote " + shot.string()) << "\n";
      }
      window.Swap();
      board->session->SetView({renderer.View().width, renderer.View().height});
    }
    // What the editor says is a live log, also when it goes to a file or a pipe.
    context.out.flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  engine::Log::SetStderrEnabled(true);
  if (window.ClosedBySignal())
    context.out << "dockside edit: closed by "
                << (window.ClosedBySignal() == SIGINT ? "SIGINT" : "SIGTERM") << "\n";
  if (session->Document().Modified())
    context.out << "dockside edit: not saved; the changes are kept in "
                << EditorSession::AutosaveOf(file).string() << " and open next time\n";
  return 0;
}

}  // namespace app
