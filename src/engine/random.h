#pragma once
// The game's one random source. Its sequence is fixed for a seed on every platform
// (no std:: distributions, whose output differs between standard libraries), so a
// headless run replays exactly.

#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }

  void Seed(uint64_t seed);
  uint64_t SeedValue() const { return seed_; }

  // Uniform integer in [min, max); returns min when the range is empty.
  int Range(int min, int max);
  // Uniform float in [0, 1], both ends included.
  float Value();
  // Uniform float in [min, max], both ends included.
  float Range(float min, float max);

  uint32_t NextU32();

 private:
  uint64_t seed_ = 0;
  uint64_t state_[2] = {0, 0};
};

}  // namespace engine
