#pragma once
// The engine clocks. Game time is scaled by the time scale; real time is not.
// Inside a physics step, DeltaTime() is the step length and GameTime() the
// time of the step.
#include <cstdint>

namespace Varnok::Engine {

struct TimeState {
  float deltaTime = 0.0f;
  float fixedDeltaTime = 0.02f;
  float unscaledDeltaTime = 0.0f;
  double time = 0.0;
  double fixedTime = 0.0;
  double unscaledTime = 0.0;
  double realtime = 0.0;
  float timeScale = 1.0f;
  int64_t frameCount = 0;
  int64_t stepCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  static float DeltaTime() { return s_.inFixedStep ? s_.fixedDeltaTime : s_.deltaTime; }
  static float FixedDeltaTime() { return s_.fixedDeltaTime; }
  static float UnscaledDeltaTime() { return s_.unscaledDeltaTime; }
  static double GameTime() { return s_.inFixedStep ? s_.fixedTime : s_.time; }
  static double FixedTime() { return s_.fixedTime; }
  static double UnscaledTime() { return s_.unscaledTime; }
  static double RealtimeSinceStartup() { return s_.realtime; }
  static float TimeScale() { return s_.timeScale; }
  // Clamped to [0, 100]; NaN reads as 0. An unbounded scale would make one
  // frame run steps without end.
  static void SetTimeScale(float scale) { s_.timeScale = !(scale > 0.0f) ? 0.0f : (scale > 100.0f ? 100.0f : scale); }
  static int64_t FrameCount() { return s_.frameCount; }
  static int64_t PhysicsStepCount() { return s_.stepCount; }
  static bool InFixedStep() { return s_.inFixedStep; }
  // Whether a moment given in game or real time has come. Delays are often
  // floats, so a hair of slack keeps "after 0.1 s" from waiting a step more.
  static bool IsDue(double due, double now) { return due <= now + 1e-6 + (due < 0 ? -due : due) * 1e-7; }

 private:
  friend class Engine;
  static inline TimeState s_;
};

}  // namespace Varnok::Engine
