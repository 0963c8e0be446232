// The sim scenario reader on any text: a fault is an error text naming the scenario,
// never a crash, and what it reads keeps inside the run's bounds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "app/sim/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = app::ParseScenario(text, "fuzz/scenario.json");
  if (const std::string* fault = std::get_if<std::string>(&read)) {
    if (fault->rfind("fuzz/scenario.json: ", 0) != 0) std::abort();
    return 0;
  }
  const app::Scenario& s = std::get<app::Scenario>(read);
  // Every run the reader lets through ends: a step of a millisecond or more, a bounded
  // clock and frame count.
  if (!(s.dt >= 0.001 && s.dt <= 1) || !(s.maxSeconds > 0 && s.maxSeconds <= 86400) ||
      !(s.untilSeconds >= 0 && s.untilSeconds <= 86400) || s.untilFrames < 0 ||
      s.untilFrames > 10'000'000)
    std::abort();
  return 0;
}
