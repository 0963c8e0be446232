#include "app/window_run.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "Common/GameServices.h"
#include "Level/Content/ContentNode.h"
#include "app/ad_services.h"
#include "app/content_dir.h"
#include "app/services.h"
#include "app/window_config.h"
#include "app/window_scene.h"
#include "engine/audio/audio.h"
#include "engine/background/background.h"
#include "engine/capture/frame_capture.h"
#include "engine/device/device_facts.h"
#include "engine/focus/app_focus.h"
#include "engine/focus/app_requests.h"
#include "engine/log.h"
#include "engine/settings_keys.h"
#include "engine/world.h"
#include "platform/game_loop.h"
#include "platform/late_audio_device.h"
#include "platform/memory_trim.h"
#include "platform/png_io.h"
#include "platform/program_binaries.h"
#include "platform/render_look.h"
#include "platform/renderer.h"
#include "platform/sdl_audio_device.h"
#include "platform/window.h"

namespace app {

namespace {
bool IsTrue(const std::string& value) {
  return value == "true" || value == "1" || value == "yes";
}

// Everything the frame loop and its callbacks use. It lives on the heap, held by the
// loop: where the browser runs the frames, RunWindowed returns before the first.
struct WindowRun {
  explicit WindowRun(const WindowRunOptions& options) : options(options) {}
  // The world ends before the renderer and the window, and what it points into after it.
  ~WindowRun() {
    world.reset();
    keepAlive.reset();
  }
  WindowRunOptions options;
  std::filesystem::path contentDir;
  engine::Settings settings;
  platform::Window window;
  platform::Renderer renderer;
  std::unique_ptr<engine::World> world;
  std::shared_ptr<void> keepAlive;  // outlives the world: its objects point into it
  // The sound output opens after the first frame is on screen (finding it can take a
  // tenth of a second); until then the world plays into a device that keeps the calls.
  platform::LateAudioDevice* lateAudio = nullptr;
  // The scene's check after each frame, and the fault it found, which ends the run.
  std::function<std::optional<std::string>()> sceneFault;
  std::optional<std::string> levelFault;
  bool loopGoesOn = false;  // RunLoop returned with the browser running the frames
};
}  // namespace

int RunWindowed(RunContext& context, const WindowRunOptions& options) {
  std::string why;
  if (!platform::Window::DisplayAvailable(&why)) {
    context.err << "dockside: " << why << "\n";
    return 1;
  }
  auto run = std::make_shared<WindowRun>(options);
  run->contentDir = ContentDir(context.settings);
  const std::filesystem::path& contentDir = run->contentDir;
  platform::RenderLook look;
  if (auto error = platform::LoadRenderLook(contentDir / "render" / "look.json", look)) {
    context.err << "dockside: " << *error << "\n";
    return 1;
  }

  // The game plays with the desktop ad network: its ad settings beneath the run's.
  engine::Settings& settings = run->settings;
  settings = context.settings;
  AddDesktopAdSettings(settings, contentDir);
  // The world (content, the store, the services, the scene) needs no window: it is made
  // beside the window's start (on a second thread where there are threads) while the
  // window and the GL driver start, which is most of the wait for the first frame.
  run->world = std::make_unique<engine::World>(context.seed);
  engine::World& world = *run->world;
  struct Prepared {
    std::string error;
    std::optional<WindowScene> scene;
  };
  WindowRun& r = *run;
  auto prepare = [&]() -> Prepared {
    if (options.sound) {
      auto late = std::make_unique<platform::LateAudioDevice>();
      r.lateAudio = late.get();
      engine::Audio(world).SetDevice(std::move(late));
    }
    try {
      // A screenshot, or a level file played on its own, is no step of the player's
      // game: its progress lives for the run only.
      const bool keepProgress = !options.screenshot && !options.levelFile;
      BuildRunServices(world, settings, contentDir, context.dataDir, true, keepProgress);
    } catch (const ContentError& e) {
      return {e.what(), std::nullopt};
    }
    WindowSceneContext sceneContext{contentDir, context.settings, context.seed, options.levelFile};
    sceneContext.skipStartup = options.screenshot.has_value();
    WindowSceneResult built = CurrentWindowSceneBuilder()(world, sceneContext);
    if (auto* error = std::get_if<std::string>(&built)) return {*error, std::nullopt};
    // Reading the content leaves freed blocks in this thread's heap; they go back to
    // the system rather than stay counted to the game for the whole run.
    platform::ReturnFreedMemory();
    return {{}, std::get<WindowScene>(std::move(built))};
  };
  // Where there are no threads it is done when taken, after the window has opened.
  engine::Task<Prepared> preparing = engine::RunBeside(prepare);

  platform::Window& window = run->window;
  platform::WindowConfig config = WindowConfigFor(look, context.global);
  config.hidden = options.screenshot.has_value();
  if (auto error = window.Open(config)) {
    context.err << "dockside: " << *error << "\n";
    return 1;
  }
  // FreeType rasterises the font while the renderer builds its programs. Not before
  // the window opens: SDL's start may fork (D-Bus), and a thread allocating meanwhile
  // can leave an allocator's lock held in the child (seen under AddressSanitizer).
  engine::Task<platform::FontLoad> font = platform::LoadFontAhead(look.font);
  platform::Renderer& renderer = run->renderer;
  renderer.KeepProgramsIn(platform::program_binaries::DefaultFolder());
  if (auto error = renderer.Init(look, contentDir, std::move(font))) {
    context.err << "dockside: the renderer cannot start: " << *error << "\n";
    return 1;
  }
  const std::string smooth =
      engine::setting::Value(context.settings, engine::setting::kSmoothEdges);
  if (smooth != "auto" && smooth != "on" && smooth != "off")
    engine::Log::Warning("display.smooth_edges is \"" + smooth + "\"; on, off or auto: auto");
  renderer.SetSmoothEdges(smooth == "on"    ? platform::Renderer::SmoothEdges::On
                          : smooth == "off" ? platform::Renderer::SmoothEdges::Off
                                            : platform::Renderer::SmoothEdges::Auto);
  renderer.ExplainRedraws(static_cast<bool>(options.redrawn));

  Prepared prepared = preparing.Get();
  if (!prepared.scene) {
    context.err << "dockside: " << prepared.error << "\n";
    return 1;
  }
  window.SetFocusListener([&world](bool in) { engine::Focus(world).SetPlayerIn(in); });
  window.SetBackListener([&world] { return engine::Requests(world).Back(); });
  run->keepAlive = prepared.scene->keepAlive;
  run->sceneFault = prepared.scene->fault;
  context.out << "dockside: " << prepared.scene->title << " in a window (" << window.GlVersion()
              << ")\n";

  platform::LoopOptions loop;
  loop.maxFrames = options.frames;
  loop.alwaysDraw = options.alwaysDraw;
  if (options.frameSeconds)
    loop.frame = [&world, step = options.frameSeconds](double seconds) {
      world.Frame(step(seconds));
    };
  loop.screenshot = options.screenshot;
  loop.screenshotWidth = config.width;
  loop.screenshotHeight = config.height;
  loop.render.colourBlindSymbols =
      IsTrue(engine::setting::Value(context.settings, engine::setting::kColourBlindSymbols));
  loop.wantsDraw = [&world] { return engine::Capture(world).Pending(); };
  loop.afterDraw = [&world, &renderer](int width, int height) {
    engine::FrameCapture& capture = engine::Capture(world);
    if (!capture.Pending()) return;
    const platform::Image image = renderer.ReadPixels(width, height);
    for (const std::filesystem::path& file : capture.Take()) {
      if (auto error = platform::WritePng(file, image))
        capture.Failed(*error);
      else
        capture.Written(file);
    }
  };
  loop.afterFrame = [&r](int64_t frame, const platform::FrameCost& cost) {
    if (r.lateAudio && !r.lateAudio->Attached()) {
      std::string audioError;
      auto device = platform::SdlAudioDevice::Open(r.contentDir, audioError);
      if (!device) engine::Log::Warning(audioError + "; the game runs silent");
      r.lateAudio->Attach(std::move(device));
    }
    // The first frames compile the driver's shaders; what that left freed goes back.
    if (frame == 3) platform::ReturnFreedMemory();
    const platform::ViewRect& view = r.renderer.View();
    engine::Device(*r.world).SetScreen({view.width, view.height});
    if (r.sceneFault && !r.levelFault) {
      r.levelFault = r.sceneFault();
      // Where the browser runs the frames nobody reads the run's end: the log says it.
      if (r.levelFault && r.loopGoesOn) engine::Log::Error(*r.levelFault);
    }
    if (r.levelFault) return false;
    if (cost.drawn && r.options.redrawn) r.options.redrawn(r.renderer.RedrawReason());
    // The game's quit button: the window closes after the frame, as Esc once did.
    const bool more = !engine::Requests(*r.world).QuitAsked() &&
                      (!r.options.afterFrame || r.options.afterFrame(*r.world, frame, cost));
    if (r.options.hideWindow && *r.options.hideWindow == r.window.Visible())
      r.window.SetHidden(*r.options.hideWindow);
    return more;
  };
  loop.owner = run;
  const platform::LoopResult result = platform::RunLoop(world, window, renderer, loop);
  run->loopGoesOn = result.goesOn;
  if (run->levelFault) {
    context.err << "dockside: " << *run->levelFault << "\n";
    return 1;
  }
  if (result.error) {
    context.err << "dockside: " << *result.error << "\n";
    return 1;
  }
  if (options.screenshot)
    context.out << "dockside: wrote " << options.screenshot->string() << " after " << result.frames
                << " frames\n";
  // The player played on; the run still ends as a failure, said once more at its end.
  if (const services::ProgressSaving saving = services::Saving(world); saving.Failed()) {
    context.err << "dockside: " << services::SavingFault(saving) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace app
