#pragma once
// What the sim reports of the network side of a run: every HTTP request with its
// outcome, and the remote flags as their fields hold them (reading them so sends no
// exposure).

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

namespace engine {
class World;
}

namespace app {

class HttpLog {
 public:
  // Watches the world's HTTP client from now on.
  explicit HttpLog(engine::World& world);
  // In the order the requests started: t, method, address (no query or credentials),
  // status (null when none came), error (null on success), end (game seconds) and
  // seconds (run seconds it took), both null while running.
  nlohmann::json Report() const;

 private:
  struct Entry {
    uint64_t id;
    nlohmann::json record;
    double startedRun;
  };
  engine::World& world_;
  std::vector<Entry> entries_;
};

// The network side a player sees, as the report's `network` lists it: each change of
// the device's reachability, of the time scale and of the offline popup, with the run's
// and the game's time.
class NetworkLog {
 public:
  // Notes the reachability at the start and takes the time scale as it is.
  void Start(engine::World& world);
  // Once a frame: notes a time scale or popup that changed since the last frame.
  void Watch(const engine::World& world, bool popupOpen);
  // Sets what the device reports and notes it.
  void SetOnline(engine::World& world, bool online);
  const nlohmann::json& Report() const { return entries_; }

 private:
  void Note(const engine::World& world, const char* what, nlohmann::json value);

  nlohmann::json entries_ = nlohmann::json::array();
  float lastTimeScale_ = 1.f;
  bool lastPopupOpen_ = false;
};

// The flags' values, the ready flag, whether a fetch succeeded and the flags the
// exposure gate has handled; null when the run has no remote flags.
nlohmann::json FlagsReport();

}  // namespace app
