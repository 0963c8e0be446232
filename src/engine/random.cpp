/*
 * Generates a deterministic pseudo-random sequence from a 64-bit seed. Seed expands the seed into
 * two state words, NextU32 advances them and returns the high half of the mixed result, and Value
 * and both Range overloads draw through it. A draw added in one place therefore shifts what later
 * callers get.
 */
#include "engine/random.h"

namespace engine {
namespace {

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// k must lie in 1 to 63; at 0 the right shift by 64 would be undefined.
uint64_t Rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

}  // namespace

void Random::Seed(uint64_t seed) {
  seed_ = seed;
  uint64_t x = seed;
  state_[0] = SplitMix64(x);
  state_[1] = SplitMix64(x);
}

// xoroshiro128++
uint32_t Random::NextU32() {
  const uint64_t s0 = state_[0];
  uint64_t s1 = state_[1];
  const uint64_t result = Rotl(s0 + s1, 17) + s0;
  s1 ^= s0;
  state_[0] = Rotl(s0, 49) ^ s1 ^ (s1 << 21);
  state_[1] = Rotl(s1, 28);
  return static_cast<uint32_t>(result >> 32);
}

int Random::Range(int min, int max) {
  // An empty range draws nothing and leaves the sequence where it was.
  if (max <= min) return min;
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
  // Lemire's multiply-shift with rejection: unbiased for every span.
  uint64_t m = static_cast<uint64_t>(NextU32()) * span;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    // This is 2^32 mod span: for span 10 it is 6, so a product whose low half is 0 to 5 is drawn
    // again.
    const uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = static_cast<uint64_t>(NextU32()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(m >> 32));
}

float Random::Value() {
  // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches 1.0.
  return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) {
  return min + (max - min) * Value();
}

}  // namespace engine
