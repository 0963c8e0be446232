#pragma once
// The game's scenes from the content folder, opened on a stored level, with a
// level file written in the test when it wants its own board.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Common/GameServices.h"
#include "Configuration/GroupManager.h"
#include "Event/RaiseEventSO.h"
#include "Level/LevelAssets.h"
#include "Level/LevelController.h"
#include "Level/MainScene.h"
#include "PickupPoint/UnlockSlot.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/multicast.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace play {

using nlohmann::json;

inline json At(float x, float y, float z) {
  return {{"x", x}, {"y", y}, {"z", z}};
}

// A boat facing the docks (its way out runs to the top edge).
inline json Boat(const std::string& name, float x, float z, const std::string& group) {
  return {{"Name", name},
          {"Position", At(x, 0, z)},
          {"Rotation", {{"x", 0}, {"y", 1}, {"z", 0}, {"w", 0}}},
          {"TypeOfBoat", 0},
          {"Group", group}};
}

inline json Board(json boats, int min = 1, int max = 2) {
  return {{"Name", "Root"},
          {"Position", At(0, 0, 0)},
          {"Scale", At(1, 1, 1)},
          {"Children", std::move(boats)},
          {"TemplateName", "Template_1"},
          {"Min", min},
          {"Max", max}};
}

// How often a channel was raised, for as long as the counter lives.
class Raises {
 public:
  explicit Raises(RaiseEventSO& channel) : channel_(channel) {
    channel_.OnEventRaised.Add(engine::ListenerKey::Of(this, 0), [this] { ++count_; });
  }
  ~Raises() { channel_.OnEventRaised.Remove(engine::ListenerKey::Of(this, 0)); }
  int operator()() const { return count_; }

 private:
  RaiseEventSO& channel_;
  int count_ = 0;
};

// One run of the game on the shared content.
class Game {
 public:
  Game(LevelAssets& assets, LevelContent& content, uint64_t seed = 3) : world_(seed) {
    RegisterGameScenes(world_, assets, content, [this](MainScene& m) { main = m; });
  }

  engine::World& World() { return world_; }
  GameServices& Services() { return ::Services(world_); }
  LevelController& Level() { return *main.controller; }

  // Opens the level scene at once on `stored`, as the sim does with a level file.
  void Open(int stored) {
    Services().SetStoredLevel(stored);
    world_.Scenes().LoadScene(kTrackingScene, engine::LoadSceneMode::Additive);
    world_.Scenes().LoadScene(kLevelScene);
    Frame();
  }
  void Frame(double dt = 1.0 / 60) { world_.Frame(dt); }
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) Frame();
  }
  // One-shot sounds played of the clip named `name`.
  int Played(const std::string& name) {
    auto* device = dynamic_cast<engine::RecordingAudioDevice*>(&engine::Audio(world_).Device());
    int n = 0;
    if (device)
      for (const auto& e : device->Entries())
        n += e.kind == engine::RecordingAudioDevice::Kind::PlayOneShot && e.clip == name;
    return n;
  }
  // Analytics calls of that name.
  int Sent(const std::string& name) {
    int n = 0;
    for (const SentEvent& e : Services().Sent()) n += e.name == name;
    return n;
  }

  MainScene main;

 private:
  engine::World world_;
};

class PlayFixture : public ::testing::Test {
 protected:
  // A level file of the test's own, built by every level scene.
  void UseBoard(const json& board) {
    level_ = LevelText{"levels/test_board.json", board.dump()};
    content->levelOverride = &*level_;
  }

  engine::LogCapture logs;
  std::unique_ptr<LevelAssets> assets = LevelAssets::Load(DOCKSIDE_CONTENT_DIR);
  std::unique_ptr<LevelContent> content = LevelContent::Load(*assets);

 private:
  std::optional<LevelText> level_;
};

}  // namespace play
