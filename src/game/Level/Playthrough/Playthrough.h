#pragma once
// One level played headless from start to end by a seeded player, the way a
// tester would play it: taps at a human pace (sometimes fast), now and then a
// shuffle, at a chosen frame rate. After every frame the board's rules are
// checked (BoardChecks.h); the run ends when the board is cleared, when it is
// out of space, at the first fault, or when the time runs out (a fault: a board
// tapped long enough ends cleared or out of space). The same spec plays the same
// run every time.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct LevelText;

enum class Player {
  Random,  // taps any boat it can tap
  Greedy,  // taps a boat of the colour the head of the queue needs, if its way is clear
};
std::string PlayerName(Player player);

// A frame rate that is none: each frame's step drawn from the seed, as a phone that
// stutters gives them.
inline constexpr int kIrregularFps = 0;
std::string FpsName(int fps);

struct PlaythroughSpec {
  const LevelText* level = nullptr;
  uint64_t seed = 1;
  Player player = Player::Random;
  int fps = 60;  // kIrregularFps: every frame its own step, from 1/240 to 1/20 s

  double maxSeconds = 900;  // game seconds
  int maxShuffles = 2;
};

struct PlaythroughResult {
  enum class End { Cleared, OutOfSpace, TimedOut, Fault };
  End end = End::Fault;
  double seconds = 0;  // game time played
  int taps = 0;
  int shuffles = 0;
  int passengers = 0;  // made at the start
  std::vector<std::string> faults;
  bool Sound() const { return faults.empty(); }
};
std::string EndName(PlaythroughResult::End end);

PlaythroughResult Play(const std::filesystem::path& contentDir, const PlaythroughSpec& spec);

// Many runs: every level of the content, every player and frame rate given, and
// seeds from `firstSeed` on, `seedsPerCase` of them per combination.
struct SoakSpec {
  std::vector<Player> players{Player::Random, Player::Greedy};
  std::vector<int> fps{30, 60, 120};
  uint64_t firstSeed = 1;
  int seedsPerCase = 1;
};

struct SoakRun {
  std::string level;  // the level file's name
  PlaythroughSpec spec;
  PlaythroughResult result;
  // One line naming the run (level, player, frame rate, seed) and its end.
  std::string Describe() const;
};

// Plays them all in a fixed order; `onRun` sees every run as it ends. Throws
// ContentError when the content cannot be read.
void Soak(const std::filesystem::path& contentDir, const SoakSpec& spec,
          const std::function<void(const SoakRun&)>& onRun);
