#pragma once
// Frame time as the engine's components read it. Set by the frame loop; tests may set it too.
#include <cstdint>

namespace engine {

namespace detail {
struct TimeState {
  float delta = 0.f, unscaledDelta = 0.f, fixedDelta = 0.02f, timeScale = 1.f, maxDelta = 1.f / 3.f;
  std::int64_t frameCount = 0;
  double time = 0, unscaledTime = 0, fixedTime = 0;
  bool inFixed = false;
};
}  // namespace detail

class Time {
 public:
  // Inside a fixed step, deltaTime() is the fixed step length.
  [[nodiscard]] static float deltaTime() { return s.inFixed ? s.fixedDelta : s.delta; }
  [[nodiscard]] static float unscaledDeltaTime() { return s.inFixed ? s.fixedDelta : s.unscaledDelta; }
  [[nodiscard]] static float fixedDeltaTime() { return s.fixedDelta; }
  [[nodiscard]] static float timeScale() { return s.timeScale; }
  // Time scale 0 stops scaled time: scaled deltas and fixed steps stop, unscaled time goes on.
  static void SetTimeScale(float scale) { s.timeScale = scale < 0.f ? 0.f : scale; }
  static void SetFixedDeltaTime(float dt) { s.fixedDelta = dt > 0.0001f ? dt : 0.0001f; }
  [[nodiscard]] static float maximumDeltaTime() { return s.maxDelta; }
  static void SetMaximumDeltaTime(float dt) { s.maxDelta = dt; }
  [[nodiscard]] static std::int64_t frameCount() { return s.frameCount; }
  [[nodiscard]] static double time() { return s.time; }                 // scaled seconds since start
  [[nodiscard]] static double unscaledTime() { return s.unscaledTime; }  // unscaled seconds since start
  [[nodiscard]] static double fixedTime() { return s.fixedTime; }
  [[nodiscard]] static double realtimeSinceStartup() { return s.unscaledTime; }
  [[nodiscard]] static bool inFixedTimeStep() { return s.inFixed; }

  static void Reset() { s = detail::TimeState{}; }

 private:
  friend class Engine;
  static inline detail::TimeState s{};
};

}  // namespace engine
