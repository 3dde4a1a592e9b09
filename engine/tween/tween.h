#pragma once
// Tween and Sequence: handles to the animations run by the TweenSystem.
//
// A tween moves one value (float, 2- or 3-vector, quaternion, colour) through a getter/setter pair
// from its current value to an end value over a duration, with an ease. A sequence plays tweens,
// intervals, callbacks and other sequences on one timeline. Both are made by the factories in
// engine/tween/tweens.h and belong to the TweenSystem of the running engine, not to the caller.
//
// Contract:
//  - Starting. A tween or sequence created during a frame is first advanced by the next update of its
//    kind after its creation (normal: the frame's FrameStep, after the OnFrame hooks; late: LateStep;
//    fixed: each FixedStep; manual: Tweens::ManualUpdate), never within the call that created it,
//    and not by an update that is already running when it is created (one made in a tween callback
//    waits for the following update). That first update reads the start value (after any delay)
//    and advances by that update's full delta. A zero-length tween or sequence therefore completes,
//    and runs its callbacks, on that next update.
//  - Completion. When its time is used up a tween writes its end value, runs on-update, then
//    on-complete, and is killed (on-kill). Completed tweens never linger; handles then read as dead.
//  - Nesting. A tween or sequence appended to a sequence is driven by that sequence only, never
//    independently: its own update kind, time mode and pause state are ignored, and it cannot be
//    paused, played, completed or killed on its own (such calls log an error and do nothing).
//    Nested tweens read their start value when the sequence's playhead first reaches them. A
//    nested tween's on-kill is not called; the sequence's is.
//  - Kill. Kill() stops where it is; Kill(true) / Complete() first jumps to the end: every tween
//    inside takes its end value (for endless loops, the end of the current cycle) and no callback
//    placed inside the sequence runs (nested sequences, nested tweens' callbacks and appended
//    callbacks included); then the killed tween's own on-update and on-complete run. on-kill runs
//    exactly once for every way a tween ends: completion, Kill, Kill(true), target destroyed. It
//    runs after the tween already reads as dead. It does not run when the engine shuts down.
//  - Target. A tween may carry a target object (shortcuts set it to the object they animate). A
//    tween whose target has been destroyed is killed at its next update (paused ones included)
//    before it reads or writes anything; a sequence whose nested tween finds its target dead is
//    killed as a whole. A sequence without a target of its own takes the target of the first tween
//    appended to it that has one.
//  - Safety. Killing, completing or pausing any tween or sequence (itself included) from inside
//    its callbacks, and creating tweens inside callbacks, is safe: storage is released only between
//    updates. An exception escaping a getter, setter or callback is logged; in safe mode
//    (Tweens::Init) the tween is then killed, otherwise it goes on. Do not replace a callback from
//    inside that same callback.
//  - Handles. Tween and Sequence are small value handles (slot index + generation). Copy and keep
//    them freely: once the tween has died (or its engine is gone) every query reads as inactive and
//    every call is a no-op. Generations are unique for the process, so a handle never aliases a
//    later tween.
//  - Time. Positions are kept in double seconds; a tween counts as complete once its elapsed time is
//    within 10 microseconds of its duration, and a delay, a callback or an item of a sequence counts
//    as reached within the same margin, so frame deltas that sum to a boundary reach it.
//  - Eases. A tween starts with Tweens::defaultEase(); a sequence's own ease, which reshapes its
//    whole timeline, starts linear.
//
// Setters chain: Tweens::MoveX(t, 3.f, 0.5f).Ease(Ease::OutBack).Loops(2, LoopKind::Yoyo).
// Settings read at every update (ease, loops, update kind, time mode) may change while it runs;
// a sequence's layout is fixed when it first updates.
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/object/object.h"
#include "engine/tween/ease.h"

namespace engine {

// Which update of the frame advances a tween. Values as stored in content files.
enum class UpdateKind : std::uint8_t { Normal = 0, Late = 1, Fixed = 2, Manual = 3 };
// How a looped tween starts its next cycle: again from its start, backwards (every other cycle), or
// from where the last cycle ended, adding the same change again.
enum class LoopKind : std::uint8_t { Restart = 0, Yoyo = 1, Incremental = 2 };

[[nodiscard]] std::string_view UpdateKindName(UpdateKind kind);  // "Normal", "Late", "Fixed", "Manual"
[[nodiscard]] std::optional<UpdateKind> UpdateKindFromName(std::string_view name);  // case-insensitive
[[nodiscard]] std::string_view LoopKindName(LoopKind kind);  // "Restart", "Yoyo", "Incremental"
[[nodiscard]] std::optional<LoopKind> LoopKindFromName(std::string_view name);

class Sequence;
class TweenSystem;

class Tween {
 public:
  Tween() = default;  // an empty handle: inactive

  // Alive: created and neither completed nor killed.
  [[nodiscard]] bool IsActive() const;
  // Alive and not paused (a nested tween follows its outermost sequence).
  [[nodiscard]] bool IsPlaying() const;
  [[nodiscard]] bool IsSequence() const;
  [[nodiscard]] bool IsNested() const;
  // The string id ("" when none or dead).
  [[nodiscard]] const std::string& id() const;
  [[nodiscard]] ObjectId target() const;
  [[nodiscard]] engine::UpdateKind updateKind() const;
  [[nodiscard]] bool isIndependentUpdate() const;
  [[nodiscard]] engine::Ease ease() const;
  [[nodiscard]] int loops() const;
  [[nodiscard]] LoopKind loopKind() const;
  [[nodiscard]] float delay() const;
  // One cycle's length, or with includeLoops the whole run with delay (infinity when endless).
  // A sequence's length is its laid-out timeline. 0 for a dead handle.
  [[nodiscard]] float Duration(bool includeLoops = true) const;
  // Seconds advanced so far (delay included); for a nested tween, its position in its sequence.
  [[nodiscard]] float Elapsed() const;
  // This handle as a sequence handle; empty when it is not a sequence.
  [[nodiscard]] Sequence AsSequence() const;

  Tween& Id(std::string_view id);
  Tween& SetTarget(ObjectId target);
  Tween& SetTarget(const Object* target);
  Tween& Ease(engine::Ease ease);
  // `param` is the overshoot of back eases and the amplitude of elastic ones; `period` the
  // period of elastic eases (0: default).
  Tween& Ease(engine::Ease ease, float param, float period = 0.f);
  Tween& SetDelay(float seconds);
  // loops: number of cycles (at least 1), or -1 for endless.
  Tween& Loops(int loops, LoopKind kind = LoopKind::Restart);
  Tween& UpdateKind(engine::UpdateKind kind, bool independentUpdate = false);
  // Unscaled (true) or scaled (false) time, keeping the update kind.
  Tween& IndependentUpdate(bool independentUpdate);
  // Round written values to whole numbers (float and vector tweens).
  Tween& SetSnapping(bool snapping);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnKill(std::function<void()> fn);

  void Pause();
  void Play();
  void TogglePause();
  // Kill(false) stops where it is; Kill(true) completes first (see the contract above).
  void Kill(bool complete = false);
  void Complete() { Kill(true); }

  bool operator==(const Tween&) const = default;

 protected:
  Tween(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}
  friend class TweenSystem;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;  // 0: empty handle
};

// A timeline of tweens, intervals, callbacks and nested sequences. Its contents can change only
// until it first updates, and only while it is not nested itself; a tween can be added once, only
// before it first updates, and never to itself. Such misuse logs an error and changes nothing.
// Callbacks fire when the playhead crosses their position, in either direction (yoyo loops).
class Sequence : public Tween {
 public:
  Sequence() = default;

  // At the end of the timeline so far.
  Sequence& Append(const Tween& tween);
  // At the start of the item added last (plays alongside it).
  Sequence& Join(const Tween& tween);
  // At a given time from the sequence's start.
  Sequence& Insert(float atPosition, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  // A zero-length callback at the end of the timeline so far.
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atPosition, std::function<void()> fn);

  // The common setters, returning the sequence for chaining.
  Sequence& Id(std::string_view id) { Tween::Id(id); return *this; }
  Sequence& SetTarget(ObjectId target) { Tween::SetTarget(target); return *this; }
  Sequence& SetTarget(const Object* target) { Tween::SetTarget(target); return *this; }
  Sequence& Ease(engine::Ease ease) { Tween::Ease(ease); return *this; }
  Sequence& Ease(engine::Ease ease, float param, float period = 0.f) { Tween::Ease(ease, param, period); return *this; }
  Sequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
  Sequence& Loops(int loops, LoopKind kind = LoopKind::Restart) { Tween::Loops(loops, kind); return *this; }
  Sequence& UpdateKind(engine::UpdateKind kind, bool independentUpdate = false) { Tween::UpdateKind(kind, independentUpdate); return *this; }
  Sequence& IndependentUpdate(bool independentUpdate) { Tween::IndependentUpdate(independentUpdate); return *this; }
  Sequence& OnUpdate(std::function<void()> fn) { Tween::OnUpdate(std::move(fn)); return *this; }
  Sequence& OnComplete(std::function<void()> fn) { Tween::OnComplete(std::move(fn)); return *this; }
  Sequence& OnKill(std::function<void()> fn) { Tween::OnKill(std::move(fn)); return *this; }

 private:
  friend class Tween;
  friend class TweenSystem;
  Sequence(std::uint32_t index, std::uint32_t generation) : Tween(index, generation) {}
};

}  // namespace engine
