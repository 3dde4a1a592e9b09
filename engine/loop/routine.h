#pragma once
// Frame-stepped routines on C++20 coroutines.
//
//   Routine Blink(Renderer* r) {
//     for (;;) { r->SetEnabled(!r->enabled()); co_await Wait::Seconds(0.5f); }
//   }
//   behaviour->StartRoutine(Blink(renderer));
//
// A routine runs synchronously inside StartRoutine up to its first co_await, then the frame loop
// resumes it: NextFrame after the OnFrame hooks of the frame after the one in which the wait began
// (a routine started by an OnFrame hook waits a whole frame), FixedStep after each physics step,
// Seconds / SecondsRealtime after the OnFrame hooks of the first frame at which that much scaled /
// unscaled time has passed. A routine stops, without running further, when its host's object is
// deactivated or destroyed, or on StopRoutine. An exception escaping it is logged and ends it.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/compat/std_compat.h"
#include "engine/memory/block_recycler.h"

namespace engine {

enum class WaitKind { None, NextFrame, FixedStep, Seconds, SecondsRealtime };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    std::int64_t frame = 0;  // frame in which the current wait began
    Routine get_return_object() { return Routine(compat::coroutine_handle<promise_type>::from_promise(*this)); }
    compat::suspend_always initial_suspend() noexcept { return {}; }
    compat::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    std::exception_ptr error;
    // Frames are recycled: games start short routines all the time (a move, a wait, a drive).
    ENGINE_RECYCLED_ALLOCATION()
  };
  using Handle = compat::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { Destroy(); }

  [[nodiscard]] bool valid() const { return static_cast<bool>(handle_); }
  // Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_{};
};

namespace Wait {

struct Awaiter {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

inline Awaiter NextFrame() { return {WaitKind::NextFrame, 0.0}; }
inline Awaiter FixedStep() { return {WaitKind::FixedStep, 0.0}; }
inline Awaiter Seconds(double s) { return {WaitKind::Seconds, s}; }
inline Awaiter SecondsRealtime(double s) { return {WaitKind::SecondsRealtime, s}; }

}  // namespace Wait

}  // namespace engine
