#pragma once
// A run of the remote flags against the services on a real https server on loopback:
// the controller and the flags on one object of a fresh world, its store in a scratch
// folder (so a later run finds what an earlier one kept), the HTTP client trusting the
// test authority.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "RemoteFlags/AmplitudeController.h"
#include "RemoteFlags/AmplitudeExposure.h"
#include "RemoteFlags/AmplitudeRemote.h"
#include "engine/log.h"
#include "engine/net/http_client.h"
#include "engine/net/loopback_server.h"
#include "engine/settings.h"
#include "engine/store/scratch_dir.h"
#include "engine/store/world_store.h"
#include "engine/world.h"
#include "support/flag_service.h"

namespace test {

// Variants with experiments for four flags, one without; values 3, false, 7, {4, 3, -1}.
inline const std::string kAnswer = R"({
  "inter_end": {"key": "on", "expKey": "exp-1", "payload": {"inter_end": 3}},
  "turn_on_ads": {"key": "off", "expKey": "exp-2", "payload": {"turn_on_ads": false}},
  "show_review": {"key": "r7", "expKey": "exp-3", "payload": {"show_review": 7}},
  "lvl_start_ad": {"key": "late", "expKey": "exp-4", "payload": {"inter": 4, "banner": 3}},
  "lvl_start_feature": {"key": "x", "payload": {}}
})";

inline std::vector<bool>& Switched() {
  static std::vector<bool> values;
  return values;
}

struct FlagsFixture : ::testing::Test {
  TestCa ca;
  FlagService service{ca};
  ScratchDir data;
  engine::Settings settings;
  engine::LogCapture log;
  std::unique_ptr<engine::World> world;
  AmplitudeController* controller = nullptr;
  AmplitudeRemote* remote = nullptr;

  FlagsFixture() {
    settings.Set("analytics.api_key", "test-key");
    settings.Set("analytics.host", service.Base());
    settings.Set("experiment.host", service.Base());
    settings.Set("http.ca_file", ca.CertFile());
    settings.Set("http.timeout_seconds", "5");
    Switched().clear();
    SetTurnOnAdSetter([](bool on) { Switched().push_back(on); });
  }
  ~FlagsFixture() override {
    world.reset();
    SetTurnOnAdSetter(nullptr);
  }

  // A new run: a fresh world on the same store folder, its services up to their first
  // frame (which starts the first fetch).
  void Boot() {
    world.reset();
    world = std::make_unique<engine::World>();
    engine::OpenStore(*world, data.Path());
    engine::Http(*world, settings);
    engine::GameObject& object = world->CreateObject("Amplitude");
    remote = &object.AddComponent<AmplitudeRemote>();
    controller = &object.AddComponent<AmplitudeController>();
    controller->remote = remote;
    controller->Configure(settings);
    world->Frame(0);
  }

  // Frames that take no game time, so the second fetch (one game second on) waits
  // while the network is awaited.
  bool Pump(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      world->Frame(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  bool Idle() { return engine::Http(*world).Running() == 0; }
  // Past the second fetch, and every request finished.
  bool Settle() {
    const double until = world->GetClock().Time() + 1.05;
    while (world->GetClock().Time() < until) world->Frame(1.0 / 60.0);
    world->Frame(0);
    return Pump([&] { return Idle(); });
  }
  bool FirstFetchEnds() {
    return Pump([&] { return remote->IsReadyRemote(); });
  }

  std::string Stored() { return engine::Store(*world).GetString("JSON_RESPONSE"); }

  std::vector<nlohmann::json> Exposures() {
    std::vector<nlohmann::json> out;
    for (const FlagService::Seen& post : service.Requests("POST"))
      out.push_back(nlohmann::json::parse(post.body, nullptr, false));
    return out;
  }
};

}  // namespace test
