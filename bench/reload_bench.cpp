// The reload for the next level: from the win's continue to the first frame of
// the new level scene (the old scene torn down, the new one built and woken, its
// level chosen and set up). The target is under one 60 fps frame (16.7 ms) of
// game-thread work over those frames together.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "Common/GameServices.h"
#include "Event/RaiseEventSO.h"
#include "GameController.h"
#include "Level/LevelAssets.h"
#include "Level/LevelController.h"
#include "Level/MainScene.h"
#include "app/ad_services.h"
#include "app/services.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/world.h"

namespace {

void BM_ReloadForTheNextLevel(benchmark::State& state) {
  engine::LogCapture quiet;
  auto assets = LevelAssets::Load(DOCKSIDE_CONTENT_DIR);
  auto content = LevelContent::Load(*assets);
  engine::World world(1);
  // The run's services as the game registers them, the desktop network's ads among them.
  engine::Settings settings;
  app::AddDesktopAdSettings(settings, DOCKSIDE_CONTENT_DIR);
  app::BuildRunServices(world, settings, DOCKSIDE_CONTENT_DIR, {});
  MainScene main;
  RegisterGameScenes(world, *assets, *content, [&](MainScene& m) { main = m; });
  // Level 4 over and over: the content's largest boards come round again.
  services::SetStoredLevel(world, 4);
  world.Scenes().LoadScene(kTrackingScene, engine::LoadSceneMode::Additive);
  world.Scenes().LoadScene(kLevelScene);
  world.Frame(1.0 / 60);
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    services::SetStoredLevel(world, 3);  // the continue raises it to 4 again
    main.level.queue->ListNpc.clear();
    assets->channels.boatGone.RaiseEvent();  // the win
    LevelController* before = main.controller;
    state.ResumeTiming();
    assets->channels.continueLevel.RaiseEvent();
    // The frames until the new level's first frame has run.
    while (main.controller == before || !main.controller->IsActiveAndEnabled()) {
      world.Frame(1.0 / 60);
      ++frames;
    }
  }
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  state.SetLabel("level " + std::to_string(main.controller->CurrentLevel()));
}
BENCHMARK(BM_ReloadForTheNextLevel)->Unit(benchmark::kMillisecond);

}  // namespace
