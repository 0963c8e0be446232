/*
 * Plays one level in a window, either recording the player's session or replaying a scenario file.
 * Both ways end up with a Scenario, from which the settings, the seed, the data folder and the
 * level session are made. The window loop then drives that session: a recording steps it by the
 * loop's seconds and notes each frame, while a replay lets SimRun take the steps until it has no
 * more. After the loop a recording is saved, with a report if asked for, and a replay's fault
 * becomes the exit status.
 */
#include "app/window_session.h"

#include <stdlib.h>

#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

#include "Level/Content/ContentNode.h"
#include "Level/LevelAssets.h"
#include "app/content_dir.h"
#include "app/sim/ads_scenario.h"
#include "app/sim/level_run_report.h"
#include "app/sim/network_report.h"
#include "app/sim/recorder.h"
#include "app/sim/scenario.h"
#include "app/sim/session.h"
#include "app/sim/sim_run.h"
#include "app/window_config.h"
#include "app/window_scene.h"
#include "engine/device/device_facts.h"
#include "engine/file_read.h"
#include "engine/focus/app_focus.h"
#include "engine/world.h"
#include "platform/game_loop.h"
#include "platform/render_look.h"
#include "platform/renderer.h"
#include "platform/window.h"

namespace app {

namespace {

// A recorded run starts as a sim run does: on a fresh data folder, a first install.
class FreshFolder {
 public:
  FreshFolder() {
    std::error_code ec;
    // mkdtemp writes the folder's real name over the X's, so it needs a string it can change. On
    // failure the path stays empty, which the caller checks for.
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / "dockside-record-XXXXXX").string();
    if (!ec && mkdtemp(pattern.data())) path_ = pattern;
  }
  ~FreshFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the folder while the other object still used it.
  FreshFolder(const FreshFolder&) = delete;
  FreshFolder& operator=(const FreshFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

int RunSessionWindow(RunContext& context, const SessionWindowOptions& options) {
  auto fail = [&](const std::string& error) {
    context.err << "dockside play: " << error << "\n";
    return 1;
  };
  const std::filesystem::path contentDir = ContentDir(context.settings);

  // The scenario: read for a replay, made up for a recording.
  Scenario scenario;
  // What the recorder is given as the recording's beginning; a replay leaves it empty.
  engine::Json start = engine::Json::object();
  if (options.replay) {
    std::string fault;
    auto text = engine::ReadRegularFile(*options.replay, engine::kScenarioFileBytes, fault);
    if (!text) return fail(options.replay->string() + ": " + fault);
    auto parsed = ParseScenario(*text, *options.replay);
    if (auto* error = std::get_if<std::string>(&parsed)) return fail(*error);
    scenario = std::get<Scenario>(parsed);
    if (!scenario.levelFile)
      return fail(options.replay->string() +
                  ": a recording plays one level: \"level_file\" must name it");
  } else {
    std::optional<std::filesystem::path> file = options.levelFile;
    if (!file) file = FirstLevelFile(contentDir / "levels");
    if (!file) return fail((contentDir / "levels").string() + ": no level file (*.json) there");
    std::error_code ec;
    // Made absolute so that the recording still finds its level when replayed from another working
    // directory.
    scenario.levelFile = std::filesystem::absolute(*file, ec);
    scenario.seed = context.seed;
    scenario.adServices = true;
    start["level_file"] = scenario.levelFile->string();
    start["seed"] = context.seed;
    start["ads"] = engine::Json::object();
  }
  auto level = ReadLevelFile(*scenario.levelFile);
  if (auto* error = std::get_if<std::string>(&level)) return fail(*error);

  // A copy, so the run's own settings stay as they were. The scenario's settings go over it, then
  // its ad settings, so the later one wins where a key is in both.
  engine::Settings settings = context.settings;
  if (auto error = settings.LoadText(scenario.settings.dump(), "the scenario's \"settings\""))
    return fail(*error);
  for (auto it = scenario.adSettings.begin(); it != scenario.adSettings.end(); ++it)
    settings.Set(it.key(), it->get<std::string>());

  std::string why;
  if (!platform::Window::DisplayAvailable(&why)) return fail(why);
  platform::RenderLook look;
  if (auto error = platform::LoadRenderLook(contentDir / "render" / "look.json", look))
    return fail(*error);
  platform::Window window;
  platform::WindowConfig config = WindowConfigFor(look, context.global);
  if (auto error = window.Open(config)) return fail(*error);
  platform::Renderer renderer;
  if (auto error = renderer.Init(look, contentDir))
    return fail("the renderer cannot start: " + *error);

  // Declared before the session, so it is destroyed after it: the folder is not removed under a
  // session still using it. A scenario that names its own data folder leaves this one unused.
  FreshFolder scratch;
  SessionOptions sessionOptions{scenario.dataDir.value_or(scratch.Path()), &settings,
                                WantsAdServices(scenario)};
  if (sessionOptions.dataDir.empty()) return fail("no temporary folder can be made for the run");
  // The scenario's seed wins: 7 in the file and 1 for the run gives 7. A recording has already put
  // the run's seed into its scenario.
  const uint64_t seed = scenario.seed.value_or(context.seed);
  // Seeded before the session exists, so that ids drawn while it is being built follow the seed
  // too.
  engine::SeedGuids(seed);
  std::unique_ptr<LevelSession> session;
  try {
    session = std::make_unique<LevelSession>(contentDir, seed, sessionOptions);
  } catch (const ContentError& e) {
    return fail(e.what());
  }
  SimRun run(scenario, *session, options.replay ? options.replay->string() : "recording");
  HttpLog http(session->World());
  const std::vector<std::string>& errors = session->Load(std::get<LevelText>(level));
  if (!errors.empty()) return fail(errors.front());
  engine::World& world = session->World();

  // Whether this is set decides, from here on, between recording and replaying.
  std::optional<RunRecorder> recorder;
  if (options.record) {
    recorder.emplace(world, start);
    window.SetFocusListener([&](bool in) {
      recorder->Focus(in);
      engine::Focus(world).SetPlayerIn(in);
    });
  } else {
    // A replay plays the recorded comings and goings, not this window's.
    window.SetFocusListener([](bool) {});
  }
  context.out << "dockside: " << scenario.levelFile->filename().string()
              << (options.record ? " recorded" : " replayed") << " in a window ("
              << window.GlVersion() << ")" << std::endl;

  platform::LoopOptions loop;
  loop.maxFrames = options.frames;
  bool ended = false;
  double lastStep = 0;
  // A replay ignores the loop's seconds, since its steps come from the scenario; a recording keeps
  // them for afterFrame to write down.
  loop.frame = [&](double seconds) {
    if (recorder) {
      lastStep = seconds;
      session->Frame(seconds);
    } else if (!run.Step()) {
      ended = true;
    }
  };
  // Runs after loop.frame, so lastStep belongs to the frame just played. The replay's end is acted
  // on here, as loop.frame returns nothing.
  loop.afterFrame = [&](int64_t, const platform::FrameCost&) {
    const platform::ViewRect& view = renderer.View();
    engine::Device(world).SetScreen({view.width, view.height});
    if (recorder) recorder->FrameDone(lastStep, {float(view.width), float(view.height)});
    return !ended;
  };
  const platform::LoopResult result = platform::RunLoop(world, window, renderer, loop);
  // Saved before the loop's own error is looked at, so a failing window does not lose the
  // recording.
  if (recorder) {
    if (auto error = recorder->Save(*options.record)) return fail(*error);
    context.out << "dockside: wrote " << options.record->string() << " (" << recorder->Frames()
                << " frames)\n";
    if (options.report) {
      // The run stops where the recording does: at its last frame, by its "until".
      std::ofstream out(*options.report, std::ios::binary);
      // Bytes that are not valid UTF-8 are replaced in the report; the default handler would throw
      // on them.
      if (!(out << LevelRunReport(*session, http, "until", std::nullopt)
                       .dump(2, ' ', false, engine::Json::error_handler_t::replace)
                << "\n"))
        return fail(options.report->string() + ": cannot be written");
      context.out << "dockside: wrote " << options.report->string() << "\n";
    }
  } else if (run.Fault()) {
    return fail(*run.Fault());
  }
  if (result.error) return fail(*result.error);
  return 0;
}

}  // namespace app
