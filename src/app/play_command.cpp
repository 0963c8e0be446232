/*
 * Turns the arguments of the play command into one of three runs: a headless one made here, a
 * recorded or replayed session, or a plain windowed game. Parsing goes first, then the
 * combinations that cannot work together are turned down before a world or window is made. The
 * headless run builds the services and then the scenes into a world, and ends at its frame limit
 * or at the first fault a scene reports. Exit status 2 means bad usage, and 1 a headless run that
 * could not be built or that faulted.
 */
#include <ostream>
#include <random>

#include "Level/Content/ContentNode.h"
#include "app/ad_services.h"
#include "app/commands.h"
#include "app/content_dir.h"
#include "app/services.h"
#include "app/window_run.h"
#include "app/window_scene.h"
#include "app/window_session.h"
#include "engine/headless_loop.h"
#include "engine/log.h"
#include "engine/world.h"

namespace app {

namespace {
constexpr int64_t kHeadlessFrames = 600;
constexpr int64_t kScreenshotFrames = 30;

int RunHeadlessPlay(RunContext& context, int64_t frames,
                    const std::optional<std::filesystem::path>& levelFile) {
  std::shared_ptr<void> keepAlive;  // outlives the world: its objects point into it
  // Locals go in reverse order, so the world, declared after keepAlive, is destroyed before it.
  engine::World world(context.seed);
  try {
    // The game's services, the desktop network's ads among them; progress in memory.
    engine::Settings settings = context.settings;
    // The ad settings go into a copy, as context.settings is used again for the scene context
    // below.
    AddDesktopAdSettings(settings, ContentDir(context.settings));
    // With the empty data folder, BuildServiceObjects skips OpenStore.
    BuildRunServices(world, settings, ContentDir(context.settings), {});
  } catch (const ContentError& e) {
    context.err << "dockside: " << e.what() << "\n";
    return 1;
  }
  WindowSceneContext sceneContext{ContentDir(context.settings), context.settings, context.seed,
                                  levelFile};
  // A headless look at a board: straight into the level scene (the first level
  // file unless one is named), with its progress kept in memory.
  sceneContext.skipStartup = true;
  WindowSceneResult built = BuildGameScenes(world, sceneContext);
  if (auto* error = std::get_if<std::string>(&built)) {
    context.err << "dockside: " << *error << "\n";
    return 1;
  }
  const WindowScene& scene = std::get<WindowScene>(built);
  // The scene result is declared after the world and so dies before it; this second owner holds
  // the objects until the world is gone.
  keepAlive = scene.keepAlive;
  context.out << "dockside: " << scene.title << " runs headless for " << frames << " frames (seed "
              << context.seed << ")\n";
  engine::HeadlessRun run;
  run.maxFrames = frames;
  std::optional<std::string> fault;
  run.stopWhen = [&] {
    // A scene may come without a fault check. The text found here both stops the run and is
    // printed as the reason for status 1.
    if (scene.fault) fault = scene.fault();
    return fault.has_value();
  };
  const engine::HeadlessResult result = engine::RunHeadless(world, run);
  if (fault) {
    context.err << "dockside: " << *fault << "\n";
    return 1;
  }
  context.out << "dockside: ran " << result.frames << " frames, " << world.GetClock().Time()
              << " s of game time, active scene '" << world.Scenes().ActiveSceneName() << "'\n";
  return 0;
}
}  // namespace

int RunPlay(RunContext& context, const std::vector<std::string>& args) {
  std::optional<int64_t> frames;
  // The global frame count is only the starting value: a --frames among the command's own
  // arguments replaces it.
  if (context.global.frames) frames = static_cast<int64_t>(*context.global.frames);
  bool headless = false;
  WindowRunOptions options;
  SessionWindowOptions session;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--frames" && i + 1 < args.size()) {
      auto n = ParseUnsigned(args[++i]);
      if (!n || *n == 0) {
        context.err << "dockside play: --frames needs a positive whole number\n";
        return 2;
      }
      frames = static_cast<int64_t>(*n);
    } else if (args[i] == "--level" && i + 1 < args.size()) {
      options.levelFile = args[++i];
    } else if ((args[i] == "--record" || args[i] == "--replay") && i + 1 < args.size()) {
      (args[i] == "--record" ? session.record : session.replay) = args[i + 1];
      // The index moves on only now, because the statement above reads args[i] to choose the
      // target and args[i + 1] for the value.
      ++i;
    } else if (args[i] == "--report" && i + 1 < args.size()) {
      session.report = args[++i];
    } else if (args[i] == "--headless") {
      headless = true;
    } else {
      // An option that lacks its value ends here too: with `--level` as the last argument, the
      // bounds test fails and '--level' is named as unknown.
      context.err << "dockside play: unknown argument '" << args[i] << "'\n"
                  << "usage: dockside play [--frames N] [--level FILE] [--headless] "
                     "[--record FILE.json [--report REPORT.json] | --replay FILE.json]\n";
      return 2;
    }
  }
  if (session.report && !session.record) {
    context.err << "dockside play: --report writes the report of a recorded run: it needs "
                   "--record\n";
    return 2;
  }
  if (session.record && session.replay) {
    context.err << "dockside play: --record and --replay go one at a time\n";
    return 2;
  }
  if ((session.record || session.replay) && (headless || context.global.screenshot)) {
    context.err << "dockside play: --record and --replay need the window (without --headless "
                   "or --screenshot); a recording plays headless with `dockside sim`\n";
    return 2;
  }
  if (session.replay && options.levelFile) {
    context.err << "dockside play: a replay plays the level its recording names, not --level\n";
    return 2;
  }
  if (headless) {
    if (context.global.screenshot || context.global.window) {
      context.err << "dockside play: " << (context.global.screenshot ? "a screenshot" : "--window")
                  << " needs the window, not --headless\n";
      return 2;
    }
    return RunHeadlessPlay(context, frames.value_or(kHeadlessFrames), options.levelFile);
  }
  // Headless runs have returned by now, so they keep the seed the context came with; only window
  // runs without a given seed draw one.
  if (!context.global.seed) {
    // Every game in the window is a new one; the log says how to play it again.
    context.seed = std::random_device{}();
    engine::Log::Info("play: seed " + std::to_string(context.seed) +
                      " (play it again with --seed " + std::to_string(context.seed) + ")");
  }
  if (session.record || session.replay) {
    session.levelFile = options.levelFile;
    session.frames = frames.value_or(0);
    return RunSessionWindow(context, session);
  }
  options.screenshot = context.global.screenshot;
  // A given count wins: `--frames 5` with a screenshot gives 5, a screenshot alone 30, and neither
  // gives 0.
  options.frames = frames.value_or(options.screenshot ? kScreenshotFrames : 0);
  options.sound = !options.screenshot;
  return RunWindowed(context, options);
}

}  // namespace app
