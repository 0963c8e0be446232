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

// The flags' values, the ready flag, whether a fetch succeeded and the flags the
// exposure gate has handled; null when the run has no remote flags.
nlohmann::json FlagsReport();

}  // namespace app
