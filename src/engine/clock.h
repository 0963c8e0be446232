#pragma once
// Frame time as the game reads it. Scaled time stands still at a time scale of 0
// (the network watchdog freezes play that way); unscaled time always runs.

#include <cstdint>

namespace engine {

class Clock {
 public:
  // Starts a frame that took rawSeconds of real time. The delta the game sees is
  // clamped to MaximumDeltaTime so a stalled frame cannot teleport the board.
  void Advance(double rawSeconds);

  float DeltaTime() const { return deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  double Time() const { return time_; }
  double UnscaledTime() const { return unscaledTime_; }
  double RealtimeSinceStartup() const { return realtime_; }
  int64_t FrameCount() const { return frameCount_; }

  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }

  float MaximumDeltaTime() const { return maximumDeltaTime_; }
  void SetMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }

  // Frames per second the windowed loop aims for; 0 or less means uncapped.
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

 private:
  float deltaTime_ = 0.f;
  float unscaledDeltaTime_ = 0.f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double realtime_ = 0.0;
  int64_t frameCount_ = 0;
  float timeScale_ = 1.f;
  float maximumDeltaTime_ = 1.f / 3.f;
  int targetFrameRate_ = 60;
};

}  // namespace engine
