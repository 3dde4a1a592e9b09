/*
 * Stores, advances and ends every tween and sequence, and implements the handle methods that reach
 * them by slot index and generation. A new tween waits in pending_, joins the active list of its
 * update kind at the next Pass, and is moved by GotoValue or GotoSequence, the latter driving its
 * children through Drive. End marks a tween dead and puts it in the graveyard; Tidy releases the
 * slot when no pass is running. Plain float tweens move on to a faster path: Admit copies their
 * state into a lane entry, StepLanes advances them in blocks, and Settle copies the time back
 * before anything else changes the node. Since callbacks and setters can kill tweens or start
 * another pass, the code checks that a tween is alive, or that the lane epoch is unchanged, after
 * calling them.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <span>
#include <string>
#include <type_traits>

#include "engine/loop/random.h"
#include "engine/object/component.h"
#include "engine/object/scene_object.h"
#include "engine/tween/tweens.h"

namespace engine {

using detail::Accessor;
using detail::kNoNode;
using detail::LaneEntry;
using detail::SequenceEntry;
using detail::TweenNode;
using detail::ValueKind;

namespace {

// A tween is complete once its time is this close to its end, so that frame deltas whose sum is
// the duration (up to float rounding) complete it on the frame they add up.
constexpr double kCompleteEpsilon = 1e-5;
// The length of an endless run. No elapsed time reaches it, so such a tween is never completed by
// Advance.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// id() returns a reference, so a dead handle needs a string that outlives the call.
const std::string kEmpty;

// Zero marks an empty handle and a released slot, so the counter steps over it when it wraps.
std::uint32_t g_generation = 0;
std::uint32_t NextGeneration() {
  if (++g_generation == 0) ++g_generation;
  return g_generation;
}

// Filtered by the tween log level. Failed does not come through here: exceptions from user code go
// straight to Log::Error.
void LibraryLog(LogLevel level, std::string_view message) {
  if (static_cast<int>(level) < static_cast<int>(Tweens::logLevel())) return;
  Log::Write(level, std::string("Tween: ").append(message));
}

// NaN, infinite and negative values all become 0, so the rest of the code can count on finite
// durations and delays of at least 0.
float SanitizedSeconds(float seconds, const char* what) {
  if (std::isfinite(seconds) && seconds >= 0.f) return seconds;
  LibraryLog(LogLevel::Error, std::string(what) + " must be a finite number of seconds >= 0, got " +
                                  std::to_string(seconds) + "; using 0");
  return 0.f;
}

// Values of every kind are kept as up to four floats. Put writes just the components its type has
// and leaves the others alone.
void Put(float* d, float v) { d[0] = v; }
void Put(float* d, Vector2 v) { d[0] = v.x, d[1] = v.y; }
void Put(float* d, Vector3 v) { d[0] = v.x, d[1] = v.y, d[2] = v.z; }
void Put(float* d, Color c) { d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = c.a; }
void Put(float* d, Quaternion q) { d[0] = q.x, d[1] = q.y, d[2] = q.z, d[3] = q.w; }
Vector3 V3(const float* s) { return {s[0], s[1], s[2]}; }
// The floats are stored as x, y, z, w, but the constructor takes w first.
Quaternion Q(const float* s) { return Quaternion(s[3], s[0], s[1], s[2]); }

int Components(ValueKind kind) {
  switch (kind) {
    case ValueKind::Float: return 1;
    case ValueKind::Vector2: return 2;
    case ValueKind::Vector3:
    case ValueKind::Euler:
    case ValueKind::Shake: return 3;
    case ValueKind::Color:
    case ValueKind::Quaternion: return 4;
  }
  return 1;
}

// The rotation q scaled to `k` times its angle about the same axis (k may be fractional or negative).
Quaternion Power(Quaternion q, float k) {
  // q and -q are the same rotation; the one with w >= 0 has a half angle of at most 90 degrees, so
  // the scaled turn goes the short way.
  if (q.w < 0.f) q = -q;
  // Rounding can push w slightly past 1, where acos would give NaN.
  const float w = std::clamp(q.w, -1.f, 1.f);
  const float half = std::acos(w);
  const float s = std::sin(half);
  // With almost no rotation there is no usable axis, and the divisions below would be by nearly
  // zero.
  if (s < 1e-6f) return Quat::identity;
  const Vector3 axis(q.x / s, q.y / s, q.z / s);
  // A 90 degree turn has half = 45 degrees; k = 0.5 gives h = 22.5 degrees, which is a turn of 45
  // degrees.
  const float h = half * k;
  const float sh = std::sin(h);
  return Quaternion(std::cos(h), axis.x * sh, axis.y * sh, axis.z * sh);
}

std::string ContextName(ObjectId target) {
  Object* o = Object::Resolve(target);
  if (!o) return {};
  // A component is logged under the name of its scene object, or with no name when it has none.
  if (auto* c = dynamic_cast<Component*>(o)) return c->sceneObject() ? c->sceneObject()->name() : std::string();
  return o->name();
}

// Cycle and position in it for a position on the run after the delay; the very end of a finite
// run belongs to the last cycle.
void CycleAt(double q, double length, int loops, std::int64_t& cycle, double& inCycle) {
  if (q < length || loops == 1) {  // the common case: within the first (or only) cycle
    cycle = 0;
    inCycle = std::min(q, length);
    return;
  }
  // Needs length > 0; callers handle zero lengths first. With length 2 and 3 loops, q = 5 gives
  // cycle 2 at 1 second, and q = 6 gives cycle 3, which the clamp turns into cycle 2 at its full 2
  // seconds.
  cycle = static_cast<std::int64_t>(std::floor(q / length));
  inCycle = q - static_cast<double>(cycle) * length;
  if (loops > 0 && cycle >= loops) {
    cycle = loops - 1;
    inCycle = length;
  }
  if (inCycle < 0) inCycle = 0;
}
// CycleAt takes 0 as no limit. An endless tween inside a sequence plays once, since a timeline
// needs a finite length.
int EffectiveLoops(const TweenNode& n) { return n.loops < 0 ? (n.parent != kNoNode ? 1 : 0) : n.loops; }

// The eased fraction of a value tween's change at `inCycle` seconds into cycle `cycle` (before an
// incremental loop adds its whole cycles). The lane loop writes out the same steps before the ease,
// which it evaluates for a whole block at once.
float EasedFraction(float duration, LoopKind loopKind, Ease ease, float param, float period, double inCycle,
                    std::int64_t cycle) {
  // A zero duration gives 1, so the tween lands on its end value at once.
  float t = duration > 0 ? static_cast<float>(inCycle / duration) : 1.f;
  // Time is mirrored before the ease, so the way back retraces the same curve: 0.5 seconds into an
  // odd cycle of 2 seconds gives 0.25, then 0.75.
  if (loopKind == LoopKind::Yoyo && (cycle & 1)) t = 1.f - t;
  return ease == Ease::Linear ? t : Eases::Evaluate(ease, t, param, period);
}
// The share of the change and the value written, used by the full path and the lane loop alike, so
// that both compute the same bits.
float Amount(LoopKind loopKind, float fraction, std::int64_t cycle) {
  // An incremental loop adds one whole change for each finished cycle: start 10, change 4, cycle 2
  // at fraction 0.5 gives 2.5 changes, so 20.
  return loopKind == LoopKind::Incremental ? static_cast<float>(cycle) + fraction : fraction;
}
float FloatValue(float start, float change, float amount, bool snapping) {
  float x = start + change * amount;
  if (snapping) x = std::round(x);
  return x;
}

// The message of the exception being handled; called only within a catch block.
const char* CaughtMessage() {
  // The bare throw raises the current exception again so that it can be caught by type. With no
  // exception being handled it would end the program.
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();  // the exception lives on until the enclosing handler ends
  } catch (...) {
    return "unknown exception";
  }
}

void ResetHook() { Tweens::ResetSettings(); }
// The comma expression registers the hook while this variable is initialised; the value itself
// carries no information.
const bool g_resetRegistered = (Engine::AddResetHook(&ResetHook), true);

}  // namespace

// ---- names of the enumerations ---------------------------------------------------------------

namespace {
// Folds the ASCII letters alone, so the result does not depend on the locale.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}
// Both tables are indexed by the enumerator's value, so their order must follow the enums.
constexpr std::string_view kUpdateNames[] = {"Normal", "Late", "Fixed", "Manual"};
constexpr std::string_view kLoopNames[] = {"Restart", "Yoyo", "Incremental"};
}  // namespace

// The mask keeps an out-of-range value inside the table: 4 reads as "Normal". LoopKindName falls
// back on "Restart" in the same case.
std::string_view UpdateKindName(UpdateKind kind) { return kUpdateNames[static_cast<int>(kind) & 3]; }
std::optional<UpdateKind> UpdateKindFromName(std::string_view name) {
  for (int i = 0; i < 4; ++i)
    if (SameText(kUpdateNames[i], name)) return static_cast<UpdateKind>(i);
  return std::nullopt;
}
std::string_view LoopKindName(LoopKind kind) {
  const int i = static_cast<int>(kind);
  return i >= 0 && i < 3 ? kLoopNames[i] : kLoopNames[0];
}
std::optional<LoopKind> LoopKindFromName(std::string_view name) {
  for (int i = 0; i < 3; ++i)
    if (SameText(kLoopNames[i], name)) return static_cast<LoopKind>(i);
  return std::nullopt;
}

// ---- system life ---------------------------------------------------------------------------

TweenSystem::TweenSystem() {
  (void)g_resetRegistered;
  // The newest system becomes the one that handles reach.
  instance_ = this;
  Reserve(Tweens::tweenCapacity(), Tweens::sequenceCapacity());
}

// The pointer is cleared only when it still names this system, so destroying an older system does
// not cut off a newer one.
TweenSystem::~TweenSystem() {
  // No callbacks run at shutdown: the objects they would reach are already gone.
  if (instance_ == this) instance_ = nullptr;
}

TweenSystem& TweenSystem::Get() {
  // Handle methods use Instance instead of Get, so without a system they do nothing rather than
  // ask the engine for one.
  if (instance_) return *instance_;
  return Engine::Current().System<TweenSystem>();
}

void TweenSystem::Reserve(int tweens, int sequences) {
  const std::size_t total = static_cast<std::size_t>(std::max(0, tweens)) + static_cast<std::size_t>(std::max(0, sequences));
  while (pages_.size() * kPageSize < total) AddPage();
  // Both free lists get room for the total, because a slot goes to one or the other on release
  // depending on its entry storage.
  free_.reserve(total);
  freeWithEntries_.reserve(total);
  // Entry storage for as many sequences as asked for, on the slots handed out next: once released
  // they are the ones sequences take first, so running that many at once allocates nothing.
  const std::size_t slots = pages_.size() * kPageSize;
  const std::size_t end = std::min(slots, static_cast<std::size_t>(slotCount_) + static_cast<std::size_t>(std::max(0, sequences)));
  for (std::size_t i = slotCount_; i < end; ++i) {
    TweenNode& n = Node(static_cast<std::uint32_t>(i));
    n.entries.reserve(kEntriesPerSlot);
    n.order.reserve(kEntriesPerSlot);
  }
  pending_.reserve(total);
  for (auto& list : active_) list.reserve(total);
  for (auto& lane : lanes_) lane.reserve(total);
  moved_.reserve(total);
  graveyard_.reserve(total);
  ++laneEpoch_;  // the lists may have moved: a block of lane tweens in progress reads them again
}

std::size_t TweenSystem::activeCount() const {
  std::size_t n = 0;
  for (const auto& list : active_)
    for (std::uint32_t entry : list) {
      // An active_ entry is a slot index, with kLaneBit set while the tween runs from the lane
      // arrays. The bit must be masked off before the entry is used as an index.
      const TweenNode& t = Node(entry & ~kLaneBit);
      n += t.alive && t.parent == kNoNode ? 1 : 0;
    }
  for (std::uint32_t i : pending_) {
    const TweenNode& t = Node(i);
    n += t.alive && t.parent == kNoNode && t.listed ? 1 : 0;
  }
  return n;
}

std::size_t TweenSystem::laneCount() const {
  std::size_t n = 0;
  for (const auto& list : active_)
    for (std::uint32_t entry : list) n += (entry & kLaneBit) ? 1 : 0;
  return n;
}

// ---- slots -----------------------------------------------------------------------------------

void TweenSystem::AddPage() {
  // Nodes live in arrays of fixed size that never move; when pages_ grows, only the pointers to
  // them move. That keeps a TweenNode reference valid across user calls that create tweens, and it
  // keeps the setter pointers in lane entries valid too.
  pages_.push_back(std::make_unique<TweenNode[]>(kPageSize));
  floatSetters_.push_back(std::make_unique<std::function<void(float)>[]>(kPageSize));
}

std::uint32_t TweenSystem::Allocate(bool sequence) {
  std::uint32_t index;
  // A sequence takes a slot that has held one before (its entry storage is kept), a tween any
  // other, so entry storage is made only when more sequences run at once than ever before.
  std::vector<std::uint32_t>& first = sequence ? freeWithEntries_ : free_;
  // When the preferred list is empty the other is used before a new slot is taken.
  std::vector<std::uint32_t>& second = sequence ? free_ : freeWithEntries_;
  if (!first.empty()) {
    index = first.back();
    first.pop_back();
  } else if (!second.empty()) {
    index = second.back();
    second.pop_back();
  } else {
    if (slotCount_ == pages_.size() * kPageSize) AddPage();
    index = slotCount_++;
  }
  // Resets what Release leaves behind. Callbacks, id, entries and shake points are already empty,
  // because Release cleared them.
  TweenNode& n = Node(index);
  n.generation = NextGeneration();
  n.alive = true;
  n.isSequence = sequence;
  n.listed = true;
  n.advanced = n.paused = n.snapping = n.startRead = n.rereadStart = n.fixedStart = n.laidOut = false;
  n.hasOnUpdate = n.hasOnComplete = false;
  n.independent = Tweens::defaultIndependentUpdate();
  n.updateKind = Tweens::defaultUpdateKind();
  n.loopKind = LoopKind::Restart;
  n.ease = sequence ? Ease::Linear : Tweens::defaultEase();
  n.valueKind = ValueKind::Float;
  n.loops = 1;
  n.duration = n.delay = 0.f;
  n.easeParam = std::numeric_limits<float>::quiet_NaN();
  n.easePeriod = 0.f;
  n.parent = kNoNode;
  n.lane = kNoNode;
  n.target = {};
  n.elapsed = 0;
  // A position of -1 means not reached yet, which is distinct from 0, the start. For a sequence's
  // playhead, local = -1 also lets a callback placed at 0 fire on the first drive.
  n.pos = -1;
  n.local = -1;
  n.cycle = 0;
  n.length = 0;
  std::fill(std::begin(n.start), std::end(n.start), 0.f);
  std::fill(std::begin(n.end), std::end(n.end), 0.f);
  std::fill(std::begin(n.change), std::end(n.change), 0.f);
  ++liveSlots_;
  // The slot joins an active list in MergePending, so a tween created during a pass is not
  // advanced by the loop already running.
  pending_.push_back(index);
  return index;
}

void TweenSystem::Release(std::uint32_t index) {
  TweenNode& n = Node(index);
  // Only the outermost sequence is in the graveyard, so its children's slots are given back here,
  // at every depth.
  for (const SequenceEntry& e : n.entries)
    if (e.kind == SequenceEntry::Kind::Child) Release(e.node);
  n.entries.clear();  // keeps capacity for the slot's next use
  n.order.clear();
  n.shake.clear();
  n.id.clear();
  n.onUpdate = nullptr;
  n.onComplete = nullptr;
  n.onKill = nullptr;
  if (n.valueKind == ValueKind::Float) FloatSetter(index) = nullptr;
  n.access = std::monostate{};
  // Resolve refuses generation 0 and a live handle never carries it, so old handles cannot match
  // this slot.
  n.generation = 0;
  n.alive = false;
  n.listed = n.inActive = false;
  --liveSlots_;
  (n.entries.capacity() >= kEntriesPerSlot ? freeWithEntries_ : free_).push_back(index);
}

void TweenSystem::Tidy() {
  // Dead tweens and those since added to a sequence leave the waiting list before any slot is
  // released below.
  std::erase_if(pending_, [this](std::uint32_t i) {
    TweenNode& n = Node(i);
    const bool drop = !n.alive || n.parent != kNoNode;
    if (drop) n.listed = false;
    return drop;
  });
  // Compaction visits every list, so it is skipped unless a tween has died, been nested or changed
  // its update kind.
  if (activeDirty_ || rebucket_) {
    moved_.clear();
    for (int k = 0; k < kKinds; ++k) {
      // Compacts the list and its lane entries together; tweens in a lane are alive, top-level and
      // of this kind (any change takes them out first), so they only move down.
      std::vector<std::uint32_t>& list = active_[k];
      std::vector<LaneEntry>& lanes = lanes_[k];
      std::size_t kept = 0;
      for (std::size_t at = 0; at < list.size(); ++at) {
        const std::uint32_t entry = list[at];
        const std::uint32_t i = entry & ~kLaneBit;
        TweenNode& n = Node(i);
        if (!n.alive || n.parent != kNoNode) {
          n.listed = n.inActive = false;
          continue;
        }
        // Held aside until all lists are compacted, so that a tween going from Normal to Late is
        // not met again when the Late list is handled.
        if (static_cast<int>(n.updateKind) != k) {
          moved_.push_back(i);
          continue;
        }
        if (kept != at) {
          list[kept] = entry;
          lanes[kept] = lanes[at];
        }
        // The node records its place in the list, so that must follow when the entry moves down.
        // Settle finds the lane entry through it.
        if (entry & kLaneBit) n.lane = static_cast<std::uint32_t>(kept);
        ++kept;
      }
      list.resize(kept);
      lanes.resize(kept);
    }
    for (std::uint32_t i : moved_) {
      const int k = static_cast<int>(Node(i).updateKind);
      active_[k].push_back(i);
      // lanes_ keeps one entry for each active_ entry, used or not, so that the same position
      // serves both.
      lanes_[k].emplace_back();
    }
    activeDirty_ = rebucket_ = false;
  }
  // Comes last: the lists must have dropped these indices before their slots can be handed out
  // again, or a reused slot could be listed under its old place.
  for (std::uint32_t i : graveyard_) Release(i);
  graveyard_.clear();
}

void TweenSystem::MergePending() {
  for (std::uint32_t i : pending_) {
    TweenNode& n = Node(i);
    if (!n.alive || n.parent != kNoNode) {
      n.listed = false;
      continue;
    }
    // Entries are only appended here. A nested pass runs this too, and the outer pass keeps its
    // positions and stops at the count it took.
    active_[static_cast<int>(n.updateKind)].push_back(i);
    lanes_[static_cast<int>(n.updateKind)].emplace_back();
    n.inActive = true;
  }
  pending_.clear();
}

TweenNode* TweenSystem::Resolve(const Tween& handle) {
  // The index test covers a handle from another system with more slots, and the generation test
  // below covers a slot that has been reused.
  if (handle.generation_ == 0 || handle.index_ >= slotCount_) return nullptr;
  TweenNode& n = Node(handle.index_);
  return n.alive && n.generation == handle.generation_ ? &n : nullptr;
}

TweenNode* TweenSystem::ResolveCurrent(const Tween& handle) { return instance_ ? instance_->Resolve(handle) : nullptr; }

TweenNode* TweenSystem::ResolveSettledCurrent(const Tween& handle) {
  return instance_ ? instance_->ResolveSettled(handle) : nullptr;
}

TweenNode* TweenSystem::ResolveSettled(const Tween& handle) {
  // Used ahead of changes to settings that a lane entry copies. Without Settle the change would
  // reach the node while StepLanes went on using the old copy.
  TweenNode* n = Resolve(handle);
  if (n) Settle(handle.index_);
  return n;
}

// Climbs the parent links to the outermost sequence. A top-level tween is its own root.
std::uint32_t TweenSystem::Root(std::uint32_t index) const {
  while (Node(index).parent != kNoNode) index = Node(index).parent;
  return index;
}

// A tween with no target set never counts as having a dead one.
bool TweenSystem::TargetDead(const TweenNode& n) const { return n.target.IsSet() && !Object::IsAlive(n.target); }

// Asked after user code has run. Comparing the generation as well ensures that the slot still
// holds the tween the caller started with.
bool TweenSystem::Alive(std::uint32_t index, std::uint32_t generation) const {
  const TweenNode& n = Node(index);
  return n.alive && n.generation == generation;
}

// ---- creation --------------------------------------------------------------------------------

template <class T>
Tween TweenSystem::CreateValue(ValueKind kind, Accessor<T> access, const float* end, float duration) {
  const std::uint32_t index = Allocate(false);
  TweenNode& n = Node(index);
  n.valueKind = kind;
  n.duration = SanitizedSeconds(duration, "Tween duration");
  // Reads four floats whatever the kind, so callers must pass a full array; Packed supplies one.
  std::copy(end, end + 4, n.end);
  // Without a getter the start value comes from SetStart, and ReadStart must not try to call one.
  n.fixedStart = !access.get;
  // A float setter lives in floatSetters_, where the lane loop reads it; the node keeps the getter.
  if constexpr (std::is_same_v<T, float>) FloatSetter(index) = std::move(access.set);
  n.access = std::move(access);
  return Tween(index, n.generation);
}

namespace {
template <class T>
std::array<float, 4> Packed(const T& v) {
  // Unused components are zero. In the factories the array is a temporary that lasts until
  // CreateValue returns, by which time its values have been copied.
  std::array<float, 4> a{};
  Put(a.data(), v);
  return a;
}
}  // namespace

Tween TweenSystem::To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
  return CreateValue(ValueKind::Float, Accessor<float>{.set = std::move(set), .get = std::move(get)}, Packed(end).data(), duration);
}
Tween TweenSystem::To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end, float duration) {
  return CreateValue(ValueKind::Vector2, Accessor<Vector2>{.set = std::move(set), .get = std::move(get)}, Packed(end).data(), duration);
}
Tween TweenSystem::To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration) {
  return CreateValue(ValueKind::Vector3, Accessor<Vector3>{.set = std::move(set), .get = std::move(get)}, Packed(end).data(), duration);
}
Tween TweenSystem::To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
  return CreateValue(ValueKind::Color, Accessor<Color>{.set = std::move(set), .get = std::move(get)}, Packed(end).data(), duration);
}
Tween TweenSystem::To(std::function<Quaternion()> get, std::function<void(Quaternion)> set, Quaternion end,
                      float duration) {
  // The end is normalised because the inverse, product and angle taken from it later assume a unit
  // quaternion.
  return CreateValue(ValueKind::Quaternion, Accessor<Quaternion>{.set = std::move(set), .get = std::move(get)},
                     Packed(Quat::Normalized(end)).data(), duration);
}
Tween TweenSystem::ToEuler(std::function<Quaternion()> get, std::function<void(Quaternion)> set, Vector3 endEuler,
                           float duration) {
  // The end stays as three angles, so each axis turns by its own difference, unlike the single arc
  // of the quaternion tween above.
  return CreateValue(ValueKind::Euler, Accessor<Quaternion>{.set = std::move(set), .get = std::move(get)}, Packed(endEuler).data(),
                     duration);
}

namespace {
template <class T>
void SetStart(TweenNode& n, const T& from) {
  Put(n.start, from);
  // All four components are computed; those the type does not use give 0 - 0.
  for (int i = 0; i < 4; ++i) n.change[i] = n.end[i] - n.start[i];
  // Marks the start as known, so the first GotoValue does not call ReadStart.
  n.startRead = true;
}
}  // namespace

Tween TweenSystem::FromTo(std::function<void(float)> set, float from, float to, float duration) {
  Tween t = CreateValue(ValueKind::Float, Accessor<float>{.set = std::move(set), .get = {}}, Packed(to).data(), duration);
  SetStart(Node(t.index_), from);
  return t;
}
Tween TweenSystem::FromTo(std::function<void(Vector2)> set, Vector2 from, Vector2 to, float duration) {
  Tween t = CreateValue(ValueKind::Vector2, Accessor<Vector2>{.set = std::move(set), .get = {}}, Packed(to).data(), duration);
  SetStart(Node(t.index_), from);
  return t;
}
Tween TweenSystem::FromTo(std::function<void(Vector3)> set, Vector3 from, Vector3 to, float duration) {
  Tween t = CreateValue(ValueKind::Vector3, Accessor<Vector3>{.set = std::move(set), .get = {}}, Packed(to).data(), duration);
  SetStart(Node(t.index_), from);
  return t;
}
Tween TweenSystem::FromTo(std::function<void(Color)> set, Color from, Color to, float duration) {
  Tween t = CreateValue(ValueKind::Color, Accessor<Color>{.set = std::move(set), .get = {}}, Packed(to).data(), duration);
  SetStart(Node(t.index_), from);
  return t;
}

Tween TweenSystem::Shake(std::function<Vector3()> get, std::function<void(Vector3)> set, float duration,
                         Vector3 strength, int vibrato, float randomness, bool snapping, bool fadeOut) {
  // A shake has no end value. It moves along the offsets built below, added to the start value.
  Tween t = CreateValue(ValueKind::Shake, Accessor<Vector3>{.set = std::move(set), .get = std::move(get)}, Packed(Vector3(0)).data(),
                        duration);
  TweenNode& n = Node(t.index_);
  n.snapping = snapping;
  // NaN and infinity become 0, which makes each turn an exact reversal.
  randomness = std::clamp(std::isfinite(randomness) ? randomness : 0.f, 0.f, 180.f);
  // A vibrato of 10 over 0.5 seconds gives 5 segments. The minimum of 2 leaves at least one point
  // between the two ends.
  const int segments = std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * n.duration)));
  // One point more than there are segments. The first and last stay zero, so the shake leaves from
  // the start value and comes back to it.
  n.shake.resize(static_cast<std::size_t>(segments) + 1, Vector3(0));
  Vector3 dir = Random::onUnitSphere();
  for (int k = 1; k < segments; ++k) {
    if (k > 1) {
      // Turn back the other way, off the exact reverse by up to `randomness` degrees.
      Vector3 axis = Vec3::Normalized(Vec3::Cross(dir, Random::onUnitSphere()));
      // A random vector nearly parallel to dir gives no usable cross product. Up is tried next,
      // and right serves when dir itself lies along up.
      if (Vec3::SqrMagnitude(axis) < 0.5f) axis = Vec3::Normalized(Vec3::Cross(dir, Vec3::up));
      if (Vec3::SqrMagnitude(axis) < 0.5f) axis = Vec3::right;
      dir = Quat::AngleAxis(Random::Range(-randomness, randomness), axis) * -dir;
    }
    // With 5 segments and fade-out, points 1 to 4 are scaled by 0.8, 0.6, 0.4 and 0.2.
    const float fade = fadeOut ? 1.f - static_cast<float>(k) / static_cast<float>(segments) : 1.f;
    n.shake[static_cast<std::size_t>(k)] = Vec3::Scale(dir, strength) * fade;
  }
  return t;
}

Sequence TweenSystem::CreateSequence() {
  const std::uint32_t index = Allocate(true);
  return Sequence(index, Node(index).generation);
}

// ---- updates ---------------------------------------------------------------------------------

void TweenSystem::FixedStep(float fixedDelta) { Pass(UpdateKind::Fixed, fixedDelta, fixedDelta); }
void TweenSystem::FrameStep(float delta, float unscaledDelta) { Pass(UpdateKind::Normal, delta, unscaledDelta); }
void TweenSystem::LateStep(float delta, float unscaledDelta) { Pass(UpdateKind::Late, delta, unscaledDelta); }
void TweenSystem::ManualUpdate(float delta, float unscaledDelta) { Pass(UpdateKind::Manual, delta, unscaledDelta); }

void TweenSystem::Pass(UpdateKind kind, float delta, float unscaledDelta) {
  // depth_ counts the passes under way, since a callback may start one inside another. Only the
  // outermost tidies, because compaction would shift entries that an outer loop is indexing and
  // release slots still in use.
  const bool outermost = depth_ == 0;
  if (outermost) Tidy();
  // Tweens created before this point join now; those created by callbacks of this pass wait in
  // pending_ for the next one.
  MergePending();
  ++laneEpoch_;  // a nested pass of this kind moves the lane tweens an outer block has read
  ++depth_;
  const int k = static_cast<int>(kind);
  // Indexed afresh after every user call: a nested pass of this kind may append to the lists.
  const std::size_t count = active_[k].size();
  // The count was taken before the loop, so entries appended by a nested pass are not visited
  // here.
  for (std::size_t at = 0; at < count;) {
    std::uint32_t index = active_[k][at];
    if (index & kLaneBit) {
      const std::size_t next = StepLanes(k, at, count, delta, unscaledDelta);
      if (next != at) {
        at = next;
        continue;
      }
      // The lane tween at `at` reaches its end in this update: the full path completes it.
      index &= ~kLaneBit;
      Settle(index);
    }
    TweenNode& n = Node(index);
    // An earlier tween's callback may have killed this one, nested it or changed its kind after
    // the list was compacted, so all three are checked again.
    if (n.alive && n.parent == kNoNode && n.updateKind == kind) {
      Advance(index, n.independent ? unscaledDelta : delta);
      // Tried after each full update, so a float tween takes the full path at least once, which
      // reads its start value, before it can run in a lane.
      if (n.valueKind == ValueKind::Float && !n.isSequence) Admit(k, static_cast<std::uint32_t>(at), index);
    }
    ++at;
  }
  --depth_;
  if (outermost) Tidy();
}

std::size_t TweenSystem::StepLanes(int k, std::size_t at, std::size_t count, float delta, float unscaledDelta) {
  // Blocks of consecutive lane tweens: first every target, time and ease input, then the eases,
  // one dispatch per block when they share an ease, then the values and setters in list order. A
  // setter may take later tweens of the block out of their lane, run another pass or free a
  // target; the block then stops and the rest is read again.
  constexpr std::size_t kBlock = 32;
  double elapsed[kBlock];
  float fraction[kBlock];
  std::int64_t cycles[kBlock];
  while (at < count) {
    const std::uint32_t* list = active_[k].data();
    LaneEntry* lanes = lanes_[k].data();
    const Ease ease = lanes[at].ease;
    bool oneEase = true;
    std::size_t n = 0;
    for (; n < kBlock && at + n < count && (list[at + n] & kLaneBit); ++n) {
      const LaneEntry& e = lanes[at + n];
      const double time = e.elapsed + static_cast<double>(e.independent ? unscaledDelta : delta);
      // A one-second tween has its end at 0.99999, so going from 0.98 to 1.0 stops the block.
      // Nothing has been stored for it yet, so the full path can add the same delta itself.
      if (!(time < e.end)) break;
      if (e.target.IsSet() && !Object::IsAlive(e.target)) break;  // the full path kills it
      __builtin_prefetch(e.set);
      // CycleAt and EasedFraction (before its ease, which runs below for the whole block) for a
      // run that has not ended: no clamp to the last cycle, and the duration is positive.
      const double q = std::max(0.0, time), length = e.duration;
      std::int64_t cycle = 0;
      double inCycle = q;
      if (!(q < length)) {
        // With a duration of 0.5 and time 0.7 this gives cycle 1 at 0.2, so t = 0.4; a yoyo loop
        // turns that into 0.6.
        cycle = static_cast<std::int64_t>(std::floor(q / length));
        inCycle = q - static_cast<double>(cycle) * length;
        if (inCycle < 0) inCycle = 0;
      }
      float t = static_cast<float>(inCycle / length);
      if (e.loopKind == LoopKind::Yoyo && (cycle & 1)) t = 1.f - t;
      fraction[n] = t;
      elapsed[n] = time;
      cycles[n] = cycle;
      oneEase = oneEase && e.ease == ease;
    }
    // An unchanged position tells Pass that this entry is not in a lane or needs the full path.
    if (n == 0) return at;
    if (oneEase) {
      // The default parameters are right here, because Admit takes no tween with its own ease
      // parameter or period.
      if (ease != Ease::Linear) Eases::EvaluateAll(ease, std::span<float>(fraction, n));
    } else {
      for (std::size_t j = 0; j < n; ++j) {
        const Ease e = lanes[at + j].ease;
        if (e != Ease::Linear) fraction[j] = Eases::Evaluate(e, fraction[j]);
      }
    }
    // A setter that frees an object may have freed a later tween's target: read the rest again.
    const std::uint64_t epoch = laneEpoch_, freed = Object::FreedCount();
    std::size_t j = 0;
    // Stops as soon as a setter changes the lists or frees an object. The entries after it have
    // not stored their new time, so the outer loop computes them again from unchanged values.
    for (; j < n && laneEpoch_ == epoch && Object::FreedCount() == freed; ++j) {
      LaneEntry& e = lanes[at + j];
      const float x = FloatValue(e.start, e.change, Amount(e.loopKind, fraction[j], cycles[j]), e.snapping);
      // Copied before the setter runs, because e may no longer be a valid reference once the
      // setter has made the lane arrays grow.
      const double previous = e.elapsed;
      // Stored before the setter is called, so that Elapsed or Settle used inside it sees the time
      // of this update.
      e.elapsed = elapsed[j];
      const std::uint32_t index = list[at + j] & ~kLaneBit;
      try {
        (*e.set)(x);
      } catch (...) {
        // Leaves the lane before the failure is handled, so the node holds the current time
        // whether the tween is killed or goes on.
        Settle(index);
        Failed(index, "setter", CaughtMessage());
      }
      // Taken out of its lane by its own setter (or its failure): finish the update as the full
      // path does. (Slots are not reused during an update, so alive means the same tween.)
      if (laneEpoch_ != epoch && !(active_[k][at + j] & kLaneBit) && Node(index).alive)
        FinishValue(index, elapsed[j], previous, true);
    }
    // Skips just the tweens whose setters have run. When a setter stopped the block early, the
    // rest is picked up from here.
    at += j;
  }
  return at;
}

void TweenSystem::Admit(int k, std::uint32_t at, std::uint32_t index) {
  TweenNode& n = Node(index);
  // Lets in only what StepLanes can do by itself: no on-update call, no delay, no pause, default
  // ease parameters and a start value already read. An on-complete is allowed, because the update
  // that completes the tween goes through the full path. The last test confirms that the list
  // position still holds this tween.
  if (!n.alive || n.lane != kNoNode || n.isSequence || n.valueKind != ValueKind::Float || n.parent != kNoNode ||
      static_cast<int>(n.updateKind) != k || n.paused || n.hasOnUpdate || n.delay != 0.f ||
      !(n.duration > 0.f) || !n.startRead || n.rereadStart || !(n.pos >= 0) || n.pos != n.elapsed ||
      !std::isnan(n.easeParam) || n.easePeriod != 0.f || active_[k][at] != index)
    return;
  LaneEntry& e = lanes_[k][at];
  // Points into a setter page, which stays in place for the system's life, so the pointer survives
  // growth of the lists.
  e.set = &FloatSetter(index);
  e.elapsed = n.elapsed;
  e.end = FullLength(n) - kCompleteEpsilon;  // what Advance compares
  e.duration = n.duration;
  e.start = n.start[0];
  e.change = n.change[0];
  e.ease = n.ease;
  e.loopKind = n.loopKind;
  e.snapping = n.snapping;
  e.independent = n.independent;
  e.target = n.target;
  // The bit in the list and the position in the node are set together, and Settle clears both.
  active_[k][at] = index | kLaneBit;
  n.lane = at;
  ++laneEpoch_;
}

void TweenSystem::Settle(std::uint32_t index) {
  TweenNode& n = Node(index);
  // Does nothing for a tween outside a lane, so callers need not test first.
  if (n.lane == kNoNode) return;
  // The kind selects the list, so a tween must be settled before its update kind is changed.
  const int k = static_cast<int>(n.updateKind);
  active_[k][n.lane] &= ~kLaneBit;
  const LaneEntry& e = lanes_[k][n.lane];
  // While a tween is in a lane only the entry's time moves on. The settings need no copying back,
  // since they are changed on the node after settling.
  n.elapsed = e.elapsed;
  // Taken out by its own setter, a tween already holds this update's time; its position, which
  // nothing reads before the update ends, then follows as in the full path.
  n.pos = e.elapsed;
  n.lane = kNoNode;
  ++laneEpoch_;
}

void TweenSystem::Advance(std::uint32_t index, double dt) {
  TweenNode& n = Node(index);
  // Comes before the pause test, so a paused tween whose target is gone is ended too instead of
  // staying for good.
  if (TargetDead(n)) {
    End(index, EndReason::TargetDied);
    return;
  }
  if (n.paused) return;
  n.elapsed += dt;
  // FullLength of a top-level value tween, spelt out (an endless one with no length plays once).
  const double full = n.isSequence      ? FullLength(n)
                      : n.loops >= 0    ? n.delay + static_cast<double>(n.duration) * n.loops
                      : n.duration > 0 ? kInfinity
                                        : n.delay + static_cast<double>(n.duration);
  // At 0.999995 of a one-second tween the end counts as reached, and the position used is exactly
  // 1, so the last value written is not slightly short.
  const bool reached = n.elapsed >= full - kCompleteEpsilon;
  const double position = reached ? full : n.elapsed;
  // False means the tween was ended on the way, so there is nothing left to complete.
  if (!(n.isSequence ? GotoSequence(index, position, true) : GotoValue(index, position, true))) return;
  if (reached) End(index, EndReason::Completed);
}

// Inlined: every update asks for these.
[[gnu::always_inline]] inline double TweenSystem::CycleLength(TweenNode& n) {
  if (!n.isSequence) return n.duration;
  // Lays the sequence out on demand, so its length can be asked for before it has played. Adding
  // an entry later clears laidOut again.
  if (!n.laidOut) LayOut(n);
  return n.length;
}

[[gnu::always_inline]] inline double TweenSystem::FullLength(TweenNode& n) {
  if (!n.isSequence && n.loops >= 0) return n.delay + static_cast<double>(n.duration) * n.loops;
  const double cycle = CycleLength(n);
  int loops = n.loops;
  if (loops < 0) {
    // Endless inside a sequence plays once; endless with no length would never move on.
    if (n.parent != kNoNode || cycle <= 0) loops = 1;
    else return kInfinity;
  }
  // A delay of 0.5, a cycle of 2 seconds and 3 loops give 6.5. The delay is counted once, not for
  // each loop.
  return n.delay + cycle * loops;
}

void TweenSystem::LayOut(TweenNode& s) {
  // cursor is the furthest end so far and lastStart the start of the item before. Appending 1
  // second, joining 3 and appending another item gives starts of 0, 0 and 3.
  double cursor = 0, lastStart = 0;
  for (SequenceEntry& e : s.entries) {
    double length = e.length;
    // A child takes its full run, with its own delay and loops. For a nested sequence this lays it
    // out first.
    if (e.kind == SequenceEntry::Kind::Child) length = FullLength(Node(e.node));
    else if (e.kind == SequenceEntry::Kind::Callback) length = 0;
    switch (e.placement) {
      case SequenceEntry::Placement::Append: e.start = cursor; break;
      case SequenceEntry::Placement::Join: e.start = lastStart; break;
      case SequenceEntry::Placement::Insert: e.start = e.insertAt; break;
    }
    e.length = length;
    lastStart = e.start;
    // Taking the larger value keeps an item inserted early from pulling the end of the timeline
    // back.
    cursor = std::max(cursor, e.start + length);
  }
  s.length = cursor;
  // Play order: by start time, ties in the order added (insertion sort: stable, no allocation).
  s.order.clear();
  for (std::uint32_t i = 0; i < s.entries.size(); ++i) {
    s.order.push_back(i);
    for (std::size_t k = s.order.size() - 1; k > 0 && s.entries[s.order[k - 1]].start > s.entries[s.order[k]].start; --k)
      std::swap(s.order[k - 1], s.order[k]);
  }
  s.laidOut = true;
}

bool TweenSystem::Goto(std::uint32_t index, double position, bool callbacks) {
  return Node(index).isSequence ? GotoSequence(index, position, callbacks) : GotoValue(index, position, callbacks);
}

bool TweenSystem::FinishValue(std::uint32_t index, double position, double previous, bool callbacks) {
  TweenNode& n = Node(index);
  const std::uint32_t generation = n.generation;
  // Set before the callbacks, so that code inside them sees the tween at its new position.
  n.pos = position;
  n.advanced = true;
  // Callbacks are off when a tween is jumped to its end; KillHandle then calls the top-level
  // tween's own ones itself.
  if (!callbacks) return true;
  if (n.hasOnUpdate) {
    Call(n.onUpdate, index, "on-update");
    if (!Alive(index, generation)) return false;
  }
  if (n.hasOnComplete) {
    const double full = FullLength(n);
    // Fires when the end is crossed, not on each update spent there. A zero-length tween qualifies
    // on its first update, since previous is -1, full is 0 and position is 0.
    if (previous < full && position >= full) {
      Call(n.onComplete, index, "on-complete");
      if (!Alive(index, generation)) return false;
    }
  }
  return true;
}

bool TweenSystem::GotoValue(std::uint32_t index, double position, bool callbacks) {
  TweenNode& n = Node(index);
  // The delay holds a tween back only while it has not begun. Leaving with true means it is still
  // alive, not that it wrote anything.
  if (n.pos < 0 && position + kCompleteEpsilon < n.delay) return true;  // its delay has not passed yet
  if (TargetDead(n)) {
    // Ends the outermost sequence, because a nested tween cannot end alone.
    End(Root(index), EndReason::TargetDied);
    return false;
  }
  const std::uint32_t generation = n.generation;
  const double previous = n.pos;
  try {
    // Reading the start here rather than at creation picks up whatever the value has become while
    // the delay passed or earlier items of the sequence played.
    if (!n.startRead || n.rereadStart) ReadStart(n);
    std::int64_t cycle = 0;
    double inCycle = 0;
    // The start tolerance lets position fall slightly below the delay, hence the lower bound of 0.
    // With no duration both stay 0, which avoids a division by zero.
    if (n.duration > 0) CycleAt(std::max(0.0, position - n.delay), n.duration, EffectiveLoops(n), cycle, inCycle);
    ApplyValue(index, n, inCycle, cycle);
  } catch (...) {
    Failed(index, "setter", CaughtMessage());
  }
  // In safe mode a failure has ended the tween, and the setter itself may have killed it.
  if (!Alive(index, generation)) return false;
  return FinishValue(index, position, previous, callbacks);
}

void TweenSystem::ReadStart(TweenNode& n) {
  const int comps = Components(n.valueKind);
  const bool again = n.startRead;  // a new cycle of an incremental sequence: keep the change
  n.rereadStart = false;
  if (n.fixedStart) {
    // With no getter to ask, the next cycle begins where the last one ended: from 0 to 5, the
    // starts are 0, 5, 10.
    if (again)
      for (int i = 0; i < comps; ++i) n.start[i] += n.change[i];
    n.startRead = true;
    return;
  }
  switch (n.valueKind) {
    case ValueKind::Float: Put(n.start, std::get<Accessor<float>>(n.access).get()); break;
    case ValueKind::Vector2: Put(n.start, std::get<Accessor<Vector2>>(n.access).get()); break;
    case ValueKind::Vector3:
    case ValueKind::Shake: Put(n.start, std::get<Accessor<Vector3>>(n.access).get()); break;
    case ValueKind::Color: Put(n.start, std::get<Accessor<Color>>(n.access).get()); break;
    case ValueKind::Quaternion: Put(n.start, Quat::Normalized(std::get<Accessor<Quaternion>>(n.access).get())); break;
    case ValueKind::Euler: Put(n.start, Quat::ToEuler(std::get<Accessor<Quaternion>>(n.access).get())); break;
  }
  n.startRead = true;
  // Only the start is needed here, as the offsets were fixed when the shake was created.
  if (n.valueKind == ValueKind::Shake) return;
  if (n.valueKind == ValueKind::Quaternion) {
    // In a later incremental cycle the same rotation is applied again from the new start.
    if (!again) {
      // The rotation from start to end, taken the short way.
      Quaternion delta = Q(n.end) * Quat::Inverse(Q(n.start));
      if (delta.w < 0.f) delta = -delta;
      Put(n.change, Quat::Normalized(delta));
    }
    return;
  }
  // The first time, the change is worked out from start and end. In a later incremental cycle the
  // change is kept and the end moves instead.
  for (int i = 0; i < comps; ++i) {
    if (again) n.end[i] = n.start[i] + n.change[i];
    else if (n.valueKind == ValueKind::Euler) n.change[i] = engine::DeltaAngle(n.start[i], n.end[i]);
    else n.change[i] = n.end[i] - n.start[i];
  }
}

void TweenSystem::ApplyValue(std::uint32_t index, TweenNode& n, double inCycle, std::int64_t cycle) {
  const float e = EasedFraction(n.duration, n.loopKind, n.ease, n.easeParam, n.easePeriod, inCycle, cycle);
  const float k = Amount(n.loopKind, e, cycle);
  float v[4];
  const int comps = Components(n.valueKind);
  switch (n.valueKind) {
    case ValueKind::Float: {
      FloatSetter(index)(FloatValue(n.start[0], n.change[0], k, n.snapping));
      return;
    }
    case ValueKind::Quaternion: {
      // An amount above 1 simply turns further about the same axis, which serves overshooting
      // eases and incremental loops alike.
      const Quaternion q = Power(Q(n.change), k) * Q(n.start);
      // CreateValue sets valueKind and the accessor together, so the accessor asked for is the one
      // held. Euler tweens use the quaternion accessor and shakes the 3-vector one.
      std::get_if<Accessor<Quaternion>>(&n.access)->set(Quat::Normalized(q));
      return;
    }
    case ValueKind::Shake: {
      const std::size_t segments = n.shake.size() - 1;
      // The clamp is needed because an ease may leave the range 0 to 1, which would index outside
      // the points. With 5 segments, 0.5 gives 2.5: halfway between points 2 and 3.
      const float f = std::clamp(e, 0.f, 1.f) * static_cast<float>(segments);
      // At the very end f equals the number of segments. Taking the last segment with a weight of
      // 1 gives the final point without reading past it.
      const std::size_t i = std::min(segments - 1, static_cast<std::size_t>(f));
      const Vector3 offset = Vec3::LerpUnclamped(n.shake[i], n.shake[i + 1], f - static_cast<float>(i));
      Vector3 p = V3(n.start) + offset;
      if (n.snapping) p = Vector3(std::round(p.x), std::round(p.y), std::round(p.z));
      std::get_if<Accessor<Vector3>>(&n.access)->set(p);
      return;
    }
    default: break;
  }
  for (int i = 0; i < comps; ++i) {
    v[i] = n.start[i] + n.change[i] * k;
    // Colours and Euler angles are written unrounded even when snapping is on.
    if (n.snapping && n.valueKind != ValueKind::Color && n.valueKind != ValueKind::Euler) v[i] = std::round(v[i]);
  }
  switch (n.valueKind) {
    case ValueKind::Vector2: std::get_if<Accessor<Vector2>>(&n.access)->set(Vector2(v[0], v[1])); break;
    case ValueKind::Vector3: std::get_if<Accessor<Vector3>>(&n.access)->set(Vector3(v[0], v[1], v[2])); break;
    case ValueKind::Color: std::get_if<Accessor<Color>>(&n.access)->set(Color(v[0], v[1], v[2], v[3])); break;
    case ValueKind::Euler: std::get_if<Accessor<Quaternion>>(&n.access)->set(Quat::Euler(v[0], v[1], v[2])); break;
    default: break;
  }
}

bool TweenSystem::GotoSequence(std::uint32_t index, double position, bool callbacks) {
  TweenNode& s = Node(index);
  if (s.pos < 0 && position + kCompleteEpsilon < s.delay) return true;
  if (TargetDead(s)) {
    End(Root(index), EndReason::TargetDied);
    return false;
  }
  const std::uint32_t generation = s.generation;
  const double previous = s.pos;
  if (s.pos < 0) {
    if (!s.laidOut) LayOut(s);
    s.cycle = 0;
    // Puts the playhead before the start, so that items placed at 0 count as newly reached.
    s.local = -1;
    s.advanced = true;  // playing from here on: callbacks below may not change its contents
  }
  const double length = s.length;
  if (length <= 0) {
    // With no length, every item sits at 0 and the timeline is played once, whatever the loop
    // count.
    if (!Drive(index, 0, callbacks)) return false;
  } else {
    std::int64_t cycle;
    double inCycle;
    CycleAt(std::max(0.0, position - s.delay), length, EffectiveLoops(s), cycle, inCycle);
    const bool yoyo = s.loopKind == LoopKind::Yoyo;
    // A long step may pass several cycles, and each is driven to its end so that its values and
    // callbacks are not skipped. For a length of 1 and a position of 2.5, two cycles are finished
    // and the third is driven to 0.5.
    while (s.cycle < cycle) {  // finish this cycle, then start the next
      // An odd yoyo cycle runs backwards, so it finishes at 0. Yoyo needs no reset below, as the
      // playhead just turns round.
      if (!Drive(index, yoyo && (s.cycle & 1) ? 0 : length, callbacks)) return false;
      ++s.cycle;
      if (s.loopKind == LoopKind::Restart) {
        // Rewinds the latest item first, so when two items move the same property the earlier one
        // writes last and its first value remains.
        for (std::size_t k = s.order.size(); k-- > 0;) {
          const SequenceEntry& e = s.entries[s.order[k]];
          if (e.kind == SequenceEntry::Kind::Child) Rewind(e.node);
        }
        s.local = -1;
      } else if (s.loopKind == LoopKind::Incremental) {
        // The children are not moved back. Each takes a new start value when next reached and adds
        // its change to that.
        for (const SequenceEntry& e : s.entries)
          if (e.kind == SequenceEntry::Kind::Child) ForgetForIncrement(e.node);
        s.local = -1;
      }
      // Rewinding calls setters, which may have killed the sequence.
      if (!Alive(index, generation)) return false;
    }
    while (s.cycle > cycle) {  // played backwards by an enclosing yoyo
      if (!Drive(index, yoyo && (s.cycle & 1) ? length : 0, callbacks)) return false;
      --s.cycle;
      if (!yoyo) {
        // The earlier cycle is entered from its end, so the children are put at their ends in play
        // order, without callbacks, and the playhead follows.
        for (std::uint32_t k : s.order) {
          const SequenceEntry& e = s.entries[k];
          if (e.kind == SequenceEntry::Kind::Child && !Goto(e.node, e.length, false)) return false;
        }
        s.local = length;
      }
    }
    double t = inCycle / length;
    if (yoyo && (cycle & 1)) t = 1.0 - t;
    // The sequence's ease bends time over the whole cycle, on top of the eases of the tweens
    // inside.
    if (s.ease != Ease::Linear) t = Eases::Evaluate(s.ease, static_cast<float>(t), s.easeParam, s.easePeriod);
    // An overshooting ease is held within the timeline, since there is nothing to play before 0 or
    // after the length.
    if (!Drive(index, std::clamp(t * length, 0.0, length), callbacks)) return false;
  }
  s.pos = position;
  s.advanced = true;
  if (!callbacks) return true;
  if (s.onUpdate) {
    Call(s.onUpdate, index, "on-update");
    if (!Alive(index, generation)) return false;
  }
  if (s.onComplete) {
    const double full = FullLength(s);
    if (previous < full && position >= full) {
      Call(s.onComplete, index, "on-complete");
      if (!Alive(index, generation)) return false;
    }
  }
  return true;
}

bool TweenSystem::Drive(std::uint32_t index, double to, bool callbacks) {
  TweenNode& s = Node(index);
  const std::uint32_t generation = s.generation;
  const double from = s.local;
  // An unmoved playhead leaves its items alone, so the setters are not called again with the same
  // values.
  if (to == from) return true;
  // Boundaries count as reached within the completion tolerance, like a tween's own end.
  constexpr double eps = kCompleteEpsilon;
  if (to > from) {
    for (std::size_t k = 0; k < s.order.size(); ++k) {
      const SequenceEntry& e = s.entries[s.order[k]];
      // Stopping here relies on s.order being sorted by start time.
      if (to + eps < e.start) break;  // this and every later entry not reached yet
      if (e.kind == SequenceEntry::Kind::Callback) {
        // A callback fires when it lies after the old playhead and not after the new one. One at
        // 1.0 fires on the step from 0.98 to 1.0 and not on the step that leaves 1.0.
        if (callbacks && from + eps < e.start) {
          Call(e.callback, index, "callback");
          if (!Alive(index, generation)) return false;
        }
      } else if (e.kind == SequenceEntry::Kind::Child) {
        double target = to - e.start;
        // A child within the tolerance of its end is put exactly on it, so that it writes its end
        // value and completes.
        if (target >= e.length - eps) target = e.length;
        if (target < 0) target = 0;
        // A finished child stays at its end position and is skipped, so it does not keep
        // overwriting a property that a later item now moves.
        if (Node(e.node).pos != target && !Goto(e.node, target, callbacks)) return false;
      }
    }
  } else {
    // Backwards the order is reversed too, so the earliest item writes last, just as the start of
    // the timeline would have it.
    for (std::size_t k = s.order.size(); k-- > 0;) {
      const SequenceEntry& e = s.entries[s.order[k]];
      if (e.kind == SequenceEntry::Kind::Callback) {
        // The position being left does not count. In a 2 second yoyo a callback at 2 fires when
        // the playhead arrives there and not again when it turns back.
        if (callbacks && to - eps <= e.start && e.start < from - eps) {
          Call(e.callback, index, "callback");
          if (!Alive(index, generation)) return false;
        }
      } else if (e.kind == SequenceEntry::Kind::Child) {
        const TweenNode& c = Node(e.node);
        // A child that was never reached has no start value and nothing to undo.
        if (c.pos < 0) continue;
        double target = to - e.start;
        // Also catches negative targets: a playhead now before the child's start puts the child
        // back at 0.
        if (target <= eps) target = 0;
        if (target > e.length) target = e.length;
        if (c.pos != target && !Goto(e.node, target, callbacks)) return false;
      }
    }
  }
  if (!Alive(index, generation)) return false;
  s.local = to;
  return true;
}

void TweenSystem::Rewind(std::uint32_t index) {
  TweenNode& n = Node(index);
  // Never reached in this cycle, so nothing was written that needs putting back.
  if (n.pos < 0) return;
  if (n.isSequence) {
    for (std::size_t k = n.order.size(); k-- > 0;) {
      const SequenceEntry& e = n.entries[n.order[k]];
      if (e.kind == SequenceEntry::Kind::Child) Rewind(e.node);
    }
    n.local = -1;
    n.cycle = 0;
  } else if (n.startRead && !TargetDead(n)) {
    try {
      // Writes the value for time 0 of the first cycle. The start value is kept, so the next cycle
      // repeats from the same place.
      ApplyValue(index, n, 0, 0);
    } catch (...) {
      Failed(index, "setter", CaughtMessage());
    }
  }
  n.pos = -1;
}

void TweenSystem::ForgetForIncrement(std::uint32_t index) {
  TweenNode& n = Node(index);
  if (n.isSequence) {
    for (const SequenceEntry& e : n.entries)
      if (e.kind == SequenceEntry::Kind::Child) ForgetForIncrement(e.node);
    n.local = -1;
    n.cycle = 0;
  } else if (n.startRead) {
    // Makes the next ReadStart take a fresh start value and keep the old change.
    n.rereadStart = true;
  }
  // Counting as not reached also makes the child wait out its own delay again in the next cycle.
  n.pos = -1;
}

// ---- ending ----------------------------------------------------------------------------------

void TweenSystem::Invalidate(std::uint32_t index) {
  // Sequences lay out when they first play; until then a change below them is picked up.
  for (std::uint32_t i = Node(index).parent; i != kNoNode; i = Node(i).parent)
    if (!Node(i).advanced) Node(i).laidOut = false;
}

// Flags the whole tree, so handles to nested tweens read as dead together with their sequence.
void TweenSystem::MarkDead(std::uint32_t index) {
  TweenNode& n = Node(index);
  n.alive = false;
  for (const SequenceEntry& e : n.entries)
    if (e.kind == SequenceEntry::Kind::Child) MarkDead(e.node);
}

void TweenSystem::End(std::uint32_t index, EndReason /*reason*/) {
  TweenNode& n = Node(index);
  // A second call stops here, which is what keeps on-kill to a single run.
  if (!n.alive) return;
  // Clears the lane bit while the tween is still alive, so that Tidy never finds a dead tween
  // marked as being in a lane.
  Settle(index);
  MarkDead(index);
  // Only the top of the tree is added; Release reaches the children from there.
  graveyard_.push_back(index);
  if (n.listed) activeDirty_ = true;
  // Storage (and with it this very callback) stays until the next release between updates.
  Call(n.onKill, index, "on-kill");
}

void TweenSystem::KillHandle(std::uint32_t index, bool complete) {
  // The elapsed time used below must be the current one, which a lane keeps outside the node.
  Settle(index);
  TweenNode& n = Node(index);
  if (n.parent != kNoNode) {
    LibraryLog(LogLevel::Error, "a tween nested in a sequence cannot be killed or completed on its own; kill the sequence");
    return;
  }
  const std::uint32_t generation = n.generation;
  if (complete) {
    double end = FullLength(n);
    if (std::isinf(end)) {
      // Endless: the end of the cycle it is in.
      const double cycle = CycleLength(n);
      // With a cycle of 2 and 5 seconds elapsed, c is 2, so loops becomes 3 and the end 6. The
      // cycle is above 0 here, because an endless tween with no length is given a finite one.
      const std::int64_t c = static_cast<std::int64_t>(std::floor(std::max(0.0, n.elapsed - n.delay) / cycle));
      n.loops = static_cast<int>(std::min<std::int64_t>(c + 1, std::numeric_limits<int>::max()));
      end = FullLength(n);
    }
    // Callbacks inside stay silent during the jump. A tween still waiting out its delay reads its
    // start value here, since the end is never before the delay.
    if (!Goto(index, end, false)) return;
    Call(n.onUpdate, index, "on-update");
    if (!Alive(index, generation)) return;
    Call(n.onComplete, index, "on-complete");
    if (!Alive(index, generation)) return;
  }
  End(index, complete ? EndReason::Completed : EndReason::Killed);
}

// Keeps exceptions from leaving the system. Callers look at Alive rather than the result, since a
// callback can also end the tween without throwing.
bool TweenSystem::Call(const std::function<void()>& fn, std::uint32_t index, const char* what) {
  if (!fn) return true;
  try {
    fn();
    return true;
  } catch (...) {
    Failed(index, what, CaughtMessage());
  }
  return false;
}

void TweenSystem::Failed(std::uint32_t index, const char* what, const char* message) {
  const std::uint32_t root = Root(index);
  // Reported under the target of the tween that failed, even when its sequence is what gets ended.
  Log::Error(std::string("Exception in tween ") + what + ": " + message, ContextName(Node(index).target));
  // The outermost sequence is ended as a whole. It may already be dead when the exception comes
  // from on-kill, hence the test.
  if (Tweens::safeMode() && Node(root).alive) End(root, EndReason::Failed);
}

template <class Match>
int TweenSystem::KillWhere(Match match, bool complete) {
  // Only the tweens live at the call: callbacks of the killed ones may start new ones.
  std::size_t counts[kKinds + 1];
  for (int k = 0; k < kKinds; ++k) counts[k] = active_[k].size();
  counts[kKinds] = pending_.size();
  int killed = 0;
  auto visit = [&](const std::vector<std::uint32_t>& list, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      // Read by index each time, because a callback may start tweens and make the list reallocate.
      const std::uint32_t index = list[i] & ~kLaneBit;
      TweenNode& n = Node(index);
      // Nested tweens are passed over and not counted; they end with their sequence.
      if (!n.alive || n.parent != kNoNode || !match(n)) continue;
      KillHandle(index, complete);
      ++killed;
    }
  };
  for (int k = 0; k < kKinds; ++k) visit(active_[k], counts[k]);
  // Tweens that no pass has taken up yet are still in this list and must be matched as well.
  visit(pending_, counts[kKinds]);
  return killed;
}

int TweenSystem::KillById(std::string_view id, bool complete) {
  return KillWhere([id](const TweenNode& n) { return n.id == id; }, complete);
}

int TweenSystem::KillByTarget(ObjectId target, bool complete) {
  return KillWhere([target](const TweenNode& n) { return n.target == target; }, complete);
}

int TweenSystem::KillAll(bool complete) {
  return KillWhere([](const TweenNode&) { return true; }, complete);
}

// ---- handles ---------------------------------------------------------------------------------

bool Tween::IsActive() const { return TweenSystem::ResolveCurrent(*this) != nullptr; }

bool Tween::IsPlaying() const {
  TweenSystem* sys = TweenSystem::Instance();
  if (!sys || !sys->Resolve(*this)) return false;
  // The pause state is read from the outermost sequence, as nested tweens have none of their own
  // that counts.
  return !sys->Node(sys->Root(index_)).paused;
}

bool Tween::IsSequence() const {
  TweenNode* n = TweenSystem::ResolveCurrent(*this);
  return n && n->isSequence;
}
bool Tween::IsNested() const {
  TweenNode* n = TweenSystem::ResolveCurrent(*this);
  return n && n->parent != kNoNode;
}
const std::string& Tween::id() const {
  TweenNode* n = TweenSystem::ResolveCurrent(*this);
  return n ? n->id : kEmpty;
}
ObjectId Tween::target() const {
  TweenNode* n = TweenSystem::ResolveCurrent(*this);
  return n ? n->target : ObjectId{};
}
UpdateKind Tween::updateKind() const {
  TweenNode* n = TweenSystem::ResolveCurrent(*this);
  return n ? n->updateKind : UpdateKind::Normal;
}
bool Tween::isIndependentUpdate() const {
  TweenNode* n = TweenSystem::ResolveCurrent(*this);
  return n && n->independent;
}
Ease Tween::ease() const {
  TweenNode* n = TweenSystem::ResolveCurrent(*this);
  return n ? n->ease : Ease::Linear;
}
int Tween::loops() const {
  TweenNode* n = TweenSystem::ResolveCurrent(*this);
  return n ? n->loops : 0;
}
LoopKind Tween::loopKind() const {
  TweenNode* n = TweenSystem::ResolveCurrent(*this);
  return n ? n->loopKind : LoopKind::Restart;
}
float Tween::delay() const {
  TweenNode* n = TweenSystem::ResolveCurrent(*this);
  return n ? n->delay : 0.f;
}
float Tween::Duration(bool includeLoops) const {
  TweenSystem* sys = TweenSystem::Instance();
  TweenNode* n = sys ? sys->Resolve(*this) : nullptr;
  if (!n) return 0.f;
  // For a sequence this may lay out the timeline. An endless tween gives infinity when loops are
  // included.
  return static_cast<float>(includeLoops ? sys->FullLength(*n) : sys->CycleLength(*n));
}
float Tween::Elapsed() const {
  TweenSystem* sys = TweenSystem::Instance();
  TweenNode* n = sys ? sys->Resolve(*this) : nullptr;
  if (!n) return 0.f;
  // In a lane the node's own elapsed time is out of date, so the entry is read without taking the
  // tween out.
  if (n->lane != kNoNode) return static_cast<float>(sys->lanes_[static_cast<int>(n->updateKind)][n->lane].elapsed);
  // A nested tween not yet reached has position -1, which is reported as 0.
  return static_cast<float>(n->parent == kNoNode ? n->elapsed : std::max(0.0, n->pos));
}
Sequence Tween::AsSequence() const {
  TweenNode* n = TweenSystem::ResolveCurrent(*this);
  return n && n->isSequence ? Sequence(index_, generation_) : Sequence();
}

Tween& Tween::Id(std::string_view id) {
  // The id is not copied into lane entries, so the tween can stay in its lane.
  if (TweenNode* n = TweenSystem::ResolveCurrent(*this)) n->id.assign(id.data(), id.size());
  return *this;
}
Tween& Tween::SetTarget(ObjectId target) {
  if (TweenNode* n = TweenSystem::ResolveSettledCurrent(*this)) n->target = target;
  return *this;
}
Tween& Tween::SetTarget(const Object* target) { return SetTarget(target ? target->id() : ObjectId{}); }
Tween& Tween::Ease(engine::Ease ease) {
  if (TweenNode* n = TweenSystem::ResolveSettledCurrent(*this)) {
    n->ease = ease;
    // NaN stands for the curve's default. Restoring it also makes the tween fit for a lane again.
    n->easeParam = std::numeric_limits<float>::quiet_NaN();
    n->easePeriod = 0.f;
  }
  return *this;
}
Tween& Tween::Ease(engine::Ease ease, float param, float period) {
  if (TweenNode* n = TweenSystem::ResolveSettledCurrent(*this)) {
    n->ease = ease;
    n->easeParam = param;
    // A period that is not finite or not above 0 falls back to the default.
    n->easePeriod = std::isfinite(period) && period > 0.f ? period : 0.f;
  }
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  TweenSystem* sys = TweenSystem::Instance();
  TweenNode* n = sys ? sys->ResolveSettled(*this) : nullptr;
  if (!n) return *this;
  n->delay = SanitizedSeconds(seconds, "Tween delay");
  // The delay is part of a child's length, so enclosing sequences that have not started must lay
  // out again.
  sys->Invalidate(index_);
  return *this;
}
Tween& Tween::Loops(int loops, LoopKind kind) {
  TweenSystem* sys = TweenSystem::Instance();
  TweenNode* n = sys ? sys->ResolveSettled(*this) : nullptr;
  if (!n) return *this;
  if (loops == 0 || loops < -1) {
    LibraryLog(LogLevel::Error, "loop count must be -1 (endless) or at least 1, got " + std::to_string(loops) + "; using 1");
    loops = 1;
  }
  if (loops < 0 && n->parent != kNoNode) LibraryLog(LogLevel::Warning, "endless loops inside a sequence play once");
  n->loops = loops;
  n->loopKind = kind;
  sys->Invalidate(index_);
  return *this;
}
Tween& Tween::UpdateKind(engine::UpdateKind kind, bool independentUpdate) {
  TweenSystem* sys = TweenSystem::Instance();
  if (TweenNode* n = sys ? sys->ResolveSettled(*this) : nullptr) {
    // Only tweens already in an active list have to move. One still pending is put in the right
    // list by MergePending.
    if (n->updateKind != kind && n->inActive) sys->rebucket_ = true;
    n->updateKind = kind;
    n->independent = independentUpdate;
  }
  return *this;
}
Tween& Tween::IndependentUpdate(bool independentUpdate) {
  if (TweenNode* n = TweenSystem::ResolveSettledCurrent(*this)) n->independent = independentUpdate;
  return *this;
}
Tween& Tween::SetSnapping(bool snapping) {
  if (TweenNode* n = TweenSystem::ResolveSettledCurrent(*this)) n->snapping = snapping;
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (TweenNode* n = TweenSystem::ResolveSettledCurrent(*this)) {
    // The flag lets the update loop skip the std::function. Settling matters here because
    // StepLanes never calls on-update.
    n->hasOnUpdate = static_cast<bool>(fn);
    n->onUpdate = std::move(fn);
  }
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  // No settling is needed: the update that completes a tween leaves the lane for the full path,
  // which looks at this flag.
  if (TweenNode* n = TweenSystem::ResolveCurrent(*this)) {
    n->hasOnComplete = static_cast<bool>(fn);
    n->onComplete = std::move(fn);
  }
  return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
  if (TweenNode* n = TweenSystem::ResolveCurrent(*this)) n->onKill = std::move(fn);
  return *this;
}

namespace {
// A dead handle is refused silently, while a nested tween is refused with an error.
bool TopLevelOnly(const TweenNode* n, const char* what) {
  if (!n) return false;
  if (n->parent == kNoNode) return true;
  LibraryLog(LogLevel::Error, std::string("a tween nested in a sequence cannot be ") + what + " on its own");
  return false;
}
}  // namespace

void Tween::Pause() {
  // Must leave the lane, since StepLanes does not look at the pause flag.
  TweenNode* n = TweenSystem::ResolveSettledCurrent(*this);
  if (TopLevelOnly(n, "paused")) n->paused = true;
}
void Tween::Play() {
  // A paused tween is never in a lane, so there is nothing to settle.
  TweenNode* n = TweenSystem::ResolveCurrent(*this);
  if (TopLevelOnly(n, "played")) n->paused = false;
}
void Tween::TogglePause() {
  TweenNode* n = TweenSystem::ResolveSettledCurrent(*this);
  if (TopLevelOnly(n, "paused")) n->paused = !n->paused;
}
void Tween::Kill(bool complete) {
  TweenSystem* sys = TweenSystem::Instance();
  if (sys && sys->Resolve(*this)) sys->KillHandle(index_, complete);
}

// ---- sequences -------------------------------------------------------------------------------

void TweenSystem::AddEntry(const Sequence& sequence, SequenceEntry entry, const Tween* child) {
  TweenNode* s = Resolve(sequence);
  if (!s) {
    LibraryLog(LogLevel::Error, "cannot add to a sequence that is no longer active");
    return;
  }
  if (s->parent != kNoNode) {
    LibraryLog(LogLevel::Error, "cannot add to a sequence nested in another sequence");
    return;
  }
  if (s->advanced) {
    LibraryLog(LogLevel::Error, "cannot add to a sequence that has started playing");
    return;
  }
  // Checked for every entry before the child is touched, so LayOut sorts finite start times.
  if (!std::isfinite(entry.insertAt) || entry.insertAt < 0) {
    LibraryLog(LogLevel::Error, "sequence position must be a finite number of seconds >= 0; using 0");
    entry.insertAt = 0;
  }
  if (child) {
    TweenNode* c = Resolve(*child);
    if (!c) {
      LibraryLog(LogLevel::Error, "cannot add a tween that is no longer active to a sequence");
      return;
    }
    if (c == s) {
      LibraryLog(LogLevel::Error, "a sequence cannot contain itself");
      return;
    }
    // Since a nested sequence cannot be added to either, the parent links always form a tree: no
    // sequence can end up inside one of its own descendants.
    if (c->parent != kNoNode) {
      LibraryLog(LogLevel::Error, "the tween is already in a sequence");
      return;
    }
    // Lane tweens have always advanced, so this also ensures that no nested tween still has a lane
    // entry.
    if (c->advanced) {
      LibraryLog(LogLevel::Error, "cannot add a tween that has started playing to a sequence");
      return;
    }
    if (c->loops < 0) LibraryLog(LogLevel::Warning, "endless loops inside a sequence play once");
    c->parent = sequence.index_;
    // From here on only the outermost sequence's pause counts, so an earlier pause of the child is
    // dropped.
    c->paused = false;
    // The child is still in a top-level list. The parent link makes a running pass skip it, and
    // the next Tidy removes it.
    if (c->listed) activeDirty_ = true;
    if (!s->target.IsSet() && c->target.IsSet()) s->target = c->target;
    entry.node = child->index_;
  }
  // Release sorts slots by this capacity, so reserving the full amount at once lets the slot serve
  // later sequences without allocating.
  if (s->entries.capacity() < kEntriesPerSlot) s->entries.reserve(kEntriesPerSlot);
  s->entries.push_back(std::move(entry));
  // Room is made now so that LayOut, which may run in the middle of an update, does not allocate.
  s->order.reserve(std::max(s->entries.size(), kEntriesPerSlot));
  s->laidOut = false;
}

Sequence& Sequence::Append(const Tween& tween) {
  if (TweenSystem* sys = TweenSystem::Instance()) {
    SequenceEntry e;
    e.kind = SequenceEntry::Kind::Child;
    e.placement = SequenceEntry::Placement::Append;
    sys->AddEntry(*this, std::move(e), &tween);
  }
  return *this;
}
Sequence& Sequence::Join(const Tween& tween) {
  if (TweenSystem* sys = TweenSystem::Instance()) {
    SequenceEntry e;
    e.kind = SequenceEntry::Kind::Child;
    // Joined to an empty sequence, the tween starts at 0.
    e.placement = SequenceEntry::Placement::Join;
    sys->AddEntry(*this, std::move(e), &tween);
  }
  return *this;
}
Sequence& Sequence::Insert(float atPosition, const Tween& tween) {
  if (TweenSystem* sys = TweenSystem::Instance()) {
    SequenceEntry e;
    e.kind = SequenceEntry::Kind::Child;
    e.placement = SequenceEntry::Placement::Insert;
    // A negative or non-finite position is replaced with 0 in AddEntry.
    e.insertAt = atPosition;
    sys->AddEntry(*this, std::move(e), &tween);
  }
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (TweenSystem* sys = TweenSystem::Instance()) {
    SequenceEntry e;
    e.kind = SequenceEntry::Kind::Interval;
    e.placement = SequenceEntry::Placement::Append;
    e.length = SanitizedSeconds(seconds, "Sequence interval");
    sys->AddEntry(*this, std::move(e), nullptr);
  }
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (TweenSystem* sys = TweenSystem::Instance()) {
    SequenceEntry e;
    // Callbacks count as zero length in LayOut, so an item appended after this one starts at the
    // same time.
    e.kind = SequenceEntry::Kind::Callback;
    e.placement = SequenceEntry::Placement::Append;
    e.callback = std::move(fn);
    sys->AddEntry(*this, std::move(e), nullptr);
  }
  return *this;
}
Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> fn) {
  if (TweenSystem* sys = TweenSystem::Instance()) {
    SequenceEntry e;
    e.kind = SequenceEntry::Kind::Callback;
    e.placement = SequenceEntry::Placement::Insert;
    e.insertAt = atPosition;
    e.callback = std::move(fn);
    sys->AddEntry(*this, std::move(e), nullptr);
  }
  return *this;
}

}  // namespace engine
