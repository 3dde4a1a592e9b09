#pragma once
// TweenSystem: the engine system that owns and advances every tween and sequence.
//
// Obtained through Engine::Current().System<TweenSystem>() (the factories in tweens.h do this);
// it lives as long as its engine. Normal-kind tweens advance in FrameStep, late ones in LateStep,
// fixed ones in each FixedStep by the fixed step length, manual ones only in ManualUpdate. Within
// one update, tweens advance in creation order. See tween.h for the contract.
//
// Storage: tweens live in fixed-size pages of slots that are never moved, reused through a free
// list; the active lists, their lane entries and the release list keep their capacity. After
// warm-up an update allocates nothing; creation allocates only for callbacks too large for
// std::function's inline buffer, ids longer than the short-string buffer, and the first use of a
// slot. Running float tweens are stepped by a lane loop (see detail::LaneEntry) that gives the same
// results, in the same order, as the full path.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"

namespace engine {

namespace detail {

inline constexpr std::uint32_t kNoNode = 0xffffffffu;

enum class ValueKind : std::uint8_t { Float, Vector2, Vector3, Color, Quaternion, Euler, Shake };

template <class T>
struct Accessor {
  std::function<void(T)> set;
  std::function<T()> get;  // empty when the start value is given
};
using AnyAccessor =
    std::variant<std::monostate, Accessor<float>, Accessor<Vector2>, Accessor<Vector3>, Accessor<Color>, Accessor<Quaternion>>;

struct SequenceEntry {
  enum class Kind : std::uint8_t { Child, Callback, Interval };
  enum class Placement : std::uint8_t { Append, Join, Insert };
  Kind kind = Kind::Interval;
  Placement placement = Placement::Append;
  std::uint32_t node = kNoNode;  // Child
  double insertAt = 0;           // Insert
  double length = 0;             // Interval; laid out for Child
  double start = 0;              // laid out
  std::function<void()> callback;
};

// A running float tween stepped by the lane loop of its update kind: the fields an update reads
// and writes, packed so that 10,000 of them fit in L2 and are read in list order. Only tweens that
// need nothing per update but a look at their target and their value written are in a lane:
// started, top-level, no delay, no on-update callback, not paused, a positive duration and the
// ease's default parameters. While a tween is in a lane this entry holds its time (the node's
// elapsed and pos are stale); every change to the tween, and every use of it outside the lane
// loop, first takes it out of the lane (TweenSystem::Settle). The other fields are copies of the
// node's.
struct LaneEntry {
  const std::function<void(float)>* set = nullptr;  // its setter (that storage never moves)
  double elapsed = 0;                               // time advanced so far, which is also its position
  double end = 0;  // its run's length (duration * loops, or infinity) less the completion margin
  float duration = 0.f;
  float start = 0.f;
  float change = 0.f;
  Ease ease = Ease::Linear;
  LoopKind loopKind = LoopKind::Restart;
  bool snapping = false;
  bool independent = false;
  ObjectId target{};
};

// One tween or sequence. Fields read by every update come first, in three cache lines: state and
// settings, then the accessor (a float tween's setter is kept apart, see floatSetters_), then the
// accessor's kind, the time and the values.
struct alignas(64) TweenNode {
  std::uint32_t generation = 0;  // 0: free slot
  bool alive = false;
  bool isSequence = false;
  bool paused = false;
  bool independent = false;
  bool startRead = false;
  bool rereadStart = false;  // an incremental sequence began a new cycle
  bool snapping = false;
  bool advanced = false;  // has been updated at least once (its own or through its sequence)
  bool hasOnUpdate = false;
  bool hasOnComplete = false;
  UpdateKind updateKind = UpdateKind::Normal;
  LoopKind loopKind = LoopKind::Restart;
  Ease ease = Ease::Linear;
  ValueKind valueKind = ValueKind::Float;
  int loops = 1;
  float duration = 0.f;
  float delay = 0.f;
  float easeParam = 0.f;  // NaN: the ease's default
  float easePeriod = 0.f;
  std::uint32_t parent = kNoNode;
  std::uint32_t lane = kNoNode;  // position of its lane entry in its kind's lists; kNoNode: not in a lane
  ObjectId target{};
  alignas(64) AnyAccessor access;
  double elapsed = 0;  // top-level: time advanced so far
  double pos = -1;     // position last applied on the whole run (delay included); -1: not entered
  // Value tweens: start and change per component (x, y, z, w; r, g, b, a; quaternion x, y, z, w;
  // a quaternion's change is the rotation from start to end).
  float start[4]{}, change[4]{};

  // Read less often.
  std::function<void()> onUpdate, onComplete, onKill;
  bool listed = false;      // in the pending or an active list
  bool inActive = false;    // in an active list
  bool fixedStart = false;  // start value given, no getter
  bool laidOut = false;
  float end[4]{};
  double local = -1;       // sequences: playhead within the current cycle; -1: before its start
  std::int64_t cycle = 0;  // sequences: current cycle
  std::string id;
  std::vector<Vector3> shake;          // shake offsets from the start position; first and last zero
  std::vector<SequenceEntry> entries;  // in the order added
  std::vector<std::uint32_t> order;    // entry indices by start time (laid out)
  double length = 0;                   // one cycle of the laid-out timeline
};

}  // namespace detail

class TweenSystem final : public EngineSystem {
 public:
  TweenSystem();
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // Runs before the other systems of a phase, so layout and rendering see this frame's values.
  [[nodiscard]] int order() const override { return -100; }
  void FixedStep(float fixedDelta) override;
  void FrameStep(float delta, float unscaledDelta) override;
  void LateStep(float delta, float unscaledDelta) override;
  // Advances manual-kind tweens: scaled ones by delta, independent ones by unscaledDelta.
  void ManualUpdate(float delta, float unscaledDelta);

  // Reserves storage for this many live tweens and sequences.
  void Reserve(int tweens, int sequences);
  // Live top-level tweens and sequences (nested ones count with their sequence).
  [[nodiscard]] std::size_t activeCount() const;
  // Slots in use, nested tweens included.
  [[nodiscard]] std::size_t liveSlotCount() const { return liveSlots_; }
  // Tweens stepped by the lane loop just now (see detail::LaneEntry); for tests and diagnostics.
  [[nodiscard]] std::size_t laneCount() const;

  // The system of the running engine, or nullptr; never creates one.
  [[nodiscard]] static TweenSystem* Instance() { return instance_; }
  // The system of the running engine, created on first use; throws when no engine runs.
  [[nodiscard]] static TweenSystem& Get();

  // Creation (the factories in tweens.h wrap these).
  Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
  Tween To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end, float duration);
  Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration);
  Tween To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);
  // Spherical interpolation to the end rotation, the short way round.
  Tween To(std::function<Quaternion()> get, std::function<void(Quaternion)> set, Quaternion end, float duration);
  // Rotation to Euler angles (degrees), each angle taking the shorter way (at most 180 degrees).
  Tween ToEuler(std::function<Quaternion()> get, std::function<void(Quaternion)> set, Vector3 endEuler, float duration);
  Tween FromTo(std::function<void(float)> set, float from, float to, float duration);
  Tween FromTo(std::function<void(Vector2)> set, Vector2 from, Vector2 to, float duration);
  Tween FromTo(std::function<void(Vector3)> set, Vector3 from, Vector3 to, float duration);
  Tween FromTo(std::function<void(Color)> set, Color from, Color to, float duration);
  // A shake of a position about its start: vibrato jumps per second, each to an offset of up to
  // `strength` per axis whose direction differs from the reverse of the previous one by at most
  // `randomness` degrees (0..180); with fadeOut the offsets shrink to zero towards the end. It
  // ends where it started. Offsets are drawn from engine::Random at creation.
  Tween Shake(std::function<Vector3()> get, std::function<void(Vector3)> set, float duration, Vector3 strength,
              int vibrato, float randomness, bool snapping, bool fadeOut);
  Sequence CreateSequence();

  // Kills every live top-level tween whose id equals `id` / whose target is `target` / all.
  // Returns how many were killed.
  int KillById(std::string_view id, bool complete);
  int KillByTarget(ObjectId target, bool complete);
  int KillAll(bool complete);

 private:
  friend class Tween;
  friend class Sequence;
  enum class EndReason { Completed, Killed, TargetDied, Failed };

  [[nodiscard]] detail::TweenNode& Node(std::uint32_t index) { return pages_[index >> kPageShift][index & kPageMask]; }
  [[nodiscard]] const detail::TweenNode& Node(std::uint32_t index) const {
    return pages_[index >> kPageShift][index & kPageMask];
  }
  [[nodiscard]] detail::TweenNode* Resolve(const Tween& handle);
  [[nodiscard]] static detail::TweenNode* ResolveCurrent(const Tween& handle);
  [[nodiscard]] bool Alive(std::uint32_t index, std::uint32_t generation) const;

  std::uint32_t Allocate(bool sequence);
  template <class T>
  Tween CreateValue(detail::ValueKind kind, detail::Accessor<T> access, const float* end, float duration);
  void AddEntry(const Sequence& sequence, detail::SequenceEntry entry, const Tween* child);
  void Invalidate(std::uint32_t index);  // a nested tween's length changed: lay out again
  void Release(std::uint32_t index);
  // Between updates: drop dead and nested entries from the lists, release dead storage.
  void Tidy();
  void MergePending();
  void Pass(UpdateKind kind, float delta, float unscaledDelta);
  void Advance(std::uint32_t index, double dt);
  // Lanes: Admit puts the tween at position `at` of its kind's list into the lane when it
  // qualifies (see detail::LaneEntry); Settle takes a tween out of its lane, writing its time back
  // to the node, and is called before anything else reads or changes a tween.
  void Admit(int kind, std::uint32_t at, std::uint32_t index);
  void Settle(std::uint32_t index);
  // Advances the run of lane tweens that starts at position `at` (up to `count`); returns the
  // position of the first entry it did not advance: one not in a lane, or one that reaches its
  // end in this update (left for the full path).
  std::size_t StepLanes(int kind, std::size_t at, std::size_t count, float delta, float unscaledDelta);
  // Resolve for calls that read the time of, or change, a tween.
  [[nodiscard]] detail::TweenNode* ResolveSettled(const Tween& handle);
  [[nodiscard]] static detail::TweenNode* ResolveSettledCurrent(const Tween& handle);

  // Playback. Goto* and Drive return false when the tree they belong to died meanwhile.
  bool Goto(std::uint32_t index, double position, bool callbacks);
  bool GotoValue(std::uint32_t index, double position, bool callbacks);
  // The end of a value tween's update once its value is written: its position, then on-update
  // and on-complete.
  bool FinishValue(std::uint32_t index, double position, double previous, bool callbacks);
  bool GotoSequence(std::uint32_t index, double position, bool callbacks);
  // Moves a sequence's playhead within its cycle, driving the entries it passes.
  bool Drive(std::uint32_t index, double to, bool callbacks);
  void ReadStart(detail::TweenNode& n);
  void ApplyValue(std::uint32_t index, detail::TweenNode& n, double inCycle, std::int64_t cycle);
  void Rewind(std::uint32_t index);              // back before its start, writing start values
  void ForgetForIncrement(std::uint32_t index);  // read start values again on the next entry
  void LayOut(detail::TweenNode& s);
  [[nodiscard]] double FullLength(detail::TweenNode& n);
  [[nodiscard]] double CycleLength(detail::TweenNode& n);

  // Ending.
  void End(std::uint32_t index, EndReason reason);
  void KillHandle(std::uint32_t index, bool complete);
  // Kills the live top-level tweens, at the time of the call, for which match(node) holds.
  template <class Match>
  int KillWhere(Match match, bool complete);
  void MarkDead(std::uint32_t index);
  [[nodiscard]] std::uint32_t Root(std::uint32_t index) const;
  [[nodiscard]] bool TargetDead(const detail::TweenNode& n) const;
  // Calls a user function; returns false when it threw (the error is logged).
  bool Call(const std::function<void()>& fn, std::uint32_t index, const char* what);
  void Failed(std::uint32_t index, const char* what, const char* message);

  static constexpr std::uint32_t kPageShift = 8;
  static constexpr std::uint32_t kPageSize = 1u << kPageShift;
  static constexpr std::uint32_t kPageMask = kPageSize - 1;

  void AddPage();
  [[nodiscard]] std::function<void(float)>& FloatSetter(std::uint32_t index) {
    return floatSetters_[index >> kPageShift][index & kPageMask];
  }

  std::vector<std::unique_ptr<detail::TweenNode[]>> pages_;
  // The setters of float tweens, by slot like the nodes, in pages that never move: dense, so the
  // lane loop reads half a cache line per tween instead of one of the node's.
  std::vector<std::unique_ptr<std::function<void(float)>[]>> floatSetters_;
  std::uint32_t slotCount_ = 0;  // slots handed out at least once
  std::size_t liveSlots_ = 0;
  std::vector<std::uint32_t> free_;             // released slots without entry storage
  std::vector<std::uint32_t> freeWithEntries_;  // released slots that kept a sequence's entry storage
  // A slot is reused by sequences of any length; room for a few entries from its first use keeps
  // short sequences from growing it again whenever a longer one lands on a slot.
  static constexpr std::size_t kEntriesPerSlot = 8;
  std::vector<std::uint32_t> pending_;    // created, not yet seen by an update
  static constexpr int kKinds = 4;
  // Top-level tweens by update kind, each in the order they joined. A tween whose kind changes
  // moves to the end of its new kind's list at the next tidy. An entry with kLaneBit set is in the
  // lane: lanes_[kind] at the same position holds its hot fields (lanes_[k] is as long as
  // active_[k]; entries of tweens not in the lane are unused).
  static constexpr std::uint32_t kLaneBit = 0x80000000u;
  std::vector<std::uint32_t> active_[kKinds];
  std::vector<detail::LaneEntry> lanes_[kKinds];
  // Counts lane changes (a tween in or out of a lane, a pass starting, the lists reserving room):
  // a block of lane tweens read before a setter ran is stale once it moved.
  std::uint64_t laneEpoch_ = 0;
  std::vector<std::uint32_t> moved_;  // scratch of that move
  bool rebucket_ = false;
  std::vector<std::uint32_t> graveyard_;  // dead, released between updates
  bool activeDirty_ = false;
  int depth_ = 0;  // updates and user calls in progress

  static inline TweenSystem* instance_ = nullptr;
};

}  // namespace engine
