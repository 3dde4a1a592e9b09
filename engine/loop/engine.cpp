/*
 * Drives the game one frame at a time: Step advances the clock, then walks components, routines
 * and systems phase by phase, and leaves destruction and cleanup to the end. Components enter and
 * leave the walks through OnComponentEnabled and OnComponentDisabled, which only append entries or
 * blank them, so hooks may switch components on and off while a walk is running. Routines and
 * queued destructions follow the same pattern: entries are marked or queued during the frame and
 * cleared away at its end. Creating or destroying an Engine also resets the process-wide state it
 * shares with Time, Input, Layers and the registered reset hooks.
 */
#include "engine/loop/engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/gui/overlay_gui.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/loop/random.h"
#include "engine/loop/screen.h"
#include "engine/loop/time.h"
#include "engine/object/layers.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
// Built on first use, so a static initialiser in another source file can register a hook whatever
// the initialisation order.
std::vector<void (*)()>& ResetHooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}
// Hooks run in registration order. Both callers run them while the engine has no scenes, before
// they are created or after they are freed, so a hook must not use activeScene() or
// survivorScene().
void RunResetHooks() {
  for (auto fn : ResetHooks()) fn();
}
}  // namespace

void Engine::AddResetHook(void (*fn)()) {
  auto& hooks = ResetHooks();
  if (std::find(hooks.begin(), hooks.end(), fn) == hooks.end()) hooks.push_back(fn);
}

// Only records what the routine waits for; ResumeRoutines later compares it with the clock. A
// Seconds wait of 0.5 begun at time 2.0 stores until = 2.5. SecondsRealtime uses the unscaled
// clock, so it still ends while timeScale is 0.
void Wait::Awaiter::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = kind;
  p.frame = Time::frameCount();
  if (kind == WaitKind::Seconds) p.until = Time::time() + seconds;
  else if (kind == WaitKind::SecondsRealtime) p.until = Time::unscaledTime() + seconds;
}

Engine::Engine(EngineConfig config) : config_(config) {
  if (g_current) throw std::logic_error("Only one Engine may exist at a time; destroy the previous one first");
  // Set before the resets and scene construction, so code they run can already reach Current().
  // The throw above comes earlier and leaves the existing engine registered.
  g_current = this;
  Time::Reset();
  Time::SetFixedDeltaTime(config_.fixedDeltaTime);
  Time::SetMaximumDeltaTime(config_.maximumDeltaTime);
  Input::Reset();
  OverlayGui::Reset();
  Random::InitState(config_.seed);
  Screen::SetSize(config_.screenWidth, config_.screenHeight);
  Layers::Reset();
  Log::Clear();  // entries kept in memory belong to one engine's run; stderr already has them
  RunResetHooks();
  ComponentIndex::Reset();
  activeScene_ = std::make_unique<Scene>("Main");
  survivors_ = std::make_unique<Scene>("KeepAcrossSceneLoads");
  loop_.reserve(1024);
  pendingAdd_.reserve(256);
  startQueue_.reserve(256);
  routines_.reserve(256);
  destroyQueue_.reserve(64);
  destroyScratch_.reserve(64);
}

// The order matters: objects are destroyed while routines, systems and Current() still exist,
// because their hooks may use them. Coroutine frames still suspended are then destroyed by hand,
// as nothing else owns them, and g_current is cleared last.
Engine::~Engine() {
  activeScene_->DestroyAllImmediate(false);
  survivors_->DestroyAllImmediate(false);
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  // Systems go after the objects: components release their system resources in their hooks.
  while (!systems_.empty()) systems_.pop_back();
  activeScene_.reset();
  survivors_.reset();
  ComponentIndex::Reset();
  // Layer names go back to the built-in ones before the reset hooks, so a hook that names
  // project layers keeps them named between two engines.
  Layers::Reset();
  RunResetHooks();
  Time::Reset();
  Input::Reset();
  OverlayGui::Reset();
  g_current = nullptr;
}

Engine& Engine::Current() {
  if (!g_current) throw std::logic_error("No Engine is running");
  return *g_current;
}
Engine* Engine::TryCurrent() { return g_current; }

// Inserts before the first system with a higher order, so equal orders keep creation order: a new
// 10 added to 0, 10, 20 lands between 10 and 20. Entries may move, but each system stays at its
// heap address, so references from System<T>() remain valid. The phase loops use indices because a
// step may create a system and reallocate the vector.
void Engine::AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system) {
  int ord = system->order();
  auto it = std::find_if(systems_.begin(), systems_.end(), [&](const SystemEntry& e) { return e.system->order() > ord; });
  systems_.insert(it, SystemEntry{type, std::move(system)});
}

void Engine::LogHookException(const Component* c, const char* hook, const char* what) {
  std::string ctx = c && c->sceneObject() ? c->sceneObject()->name() : std::string();
  Log::Error(std::string("Exception in ") + hook + ": " + what, ctx);
}

// ---- frame loop ---------------------------------------------------------------------------

void Engine::Step(float dt) {
  // A hook that steps the engine would re-enter the phase walks it is called from.
  if (stepping_) throw std::logic_error("Engine::Step called from inside a frame; step the engine only from outside it");
  stepping_ = true;
  // Clears the flag on every exit, including an exception from a system's step, which no Guard
  // catches. It is set up after the re-entry check, so a rejected inner call leaves the outer
  // frame's flag alone.
  struct SteppingReset {
    bool& flag;
    ~SteppingReset() { flag = false; }
  } steppingReset{stepping_};
  // The negated comparison also catches NaN. A bad dt becomes a frame of zero length that still
  // runs every phase and counts as a frame.
  if (!(dt >= 0.f) || !std::isfinite(dt)) dt = 0.f;
  auto& t = Time::s;
  // The cap applies before scaling: dt 1.0 with a maximum of 1/3 and timeScale 0.5 gives unscaled
  // 0.333 and scaled 0.167, which at a fixed step of 0.02 means 8 physics steps rather than 25.
  t.unscaledDelta = std::min(dt, t.maxDelta);
  t.delta = t.unscaledDelta * t.timeScale;
  t.frameCount += 1;
  t.time += t.delta;
  t.unscaledTime += t.unscaledDelta;

  RunStarts();
  RunFixedSteps();

  Input::BeginFrame();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->InputStep();

  ForEachStarted(kHookFrame, "OnFrame", [](Component* c) { c->OnFrame(); });
  // This one call also serves the Seconds and SecondsRealtime waits.
  ResumeRoutines(WaitKind::NextFrame);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->FrameStep(t.delta, t.unscaledDelta);

  ForEachStarted(kHookLateFrame, "OnLateFrame", [](Component* c) { c->OnLateFrame(); });
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->LateStep(t.delta, t.unscaledDelta);

  if (config_.rendering)
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->Render();
  if (config_.rendering || config_.overlayGui) {
    OverlayGui::BeginPass();
    ForEachStarted(kHookOverlayGui, "OnOverlayGui", [](Component* c) { c->OnOverlayGui(); });
    if (config_.rendering)
      for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->RenderOverlay();
  }

  FlushDestroys();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->EndOfFrame();
  // Comes last because slots are erased nowhere else while the engine runs, which keeps routine
  // indices valid for the whole frame.
  CompactRoutines();
}

void Engine::Run(int frames, float dt) {
  for (int i = 0; i < frames; ++i) Step(dt);
}

void Engine::RunStarts() {
  std::erase(startQueue_, nullptr);
  // Serials are unique, so a plain sort gives the one order (stable_sort would allocate its buffer).
  std::sort(startQueue_.begin(), startQueue_.end(), [](Component* a, Component* b) { return a->serial_ < b->serial_; });
  // Starts may enable further components; they are appended and started in this same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    // The entry is null when an earlier OnFirstFrame in this pass disabled the component.
    Component* c = startQueue_[i];
    if (!c || c->started_ || !c->enabledState_) continue;
    // Set before the hook runs, so a hook that throws or disables its own component is not run a
    // second time.
    c->started_ = true;
    if (c->frameHooks_ & kHookFirstFrame) Guard(c, "OnFirstFrame", [&] { c->OnFirstFrame(); });
  }
  startQueue_.clear();
}

void Engine::RunFixedSteps() {
  auto& t = Time::s;
  fixedAccumulator_ += t.delta;
  const double step = t.fixedDelta;
  while (fixedAccumulator_ + 1e-7 >= step) {
    fixedAccumulator_ -= step;
    t.inFixed = true;
    t.fixedTime += step;
    ForEachStarted(kHookPhysicsStep, "OnPhysicsStep", [](Component* c) { c->OnPhysicsStep(); });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->FixedStep(t.fixedDelta);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->PhysicsStep(t.fixedDelta);
    ResumeRoutines(WaitKind::FixedStep);
    t.inFixed = false;
  }
}

// loop_ keeps its size and order during the walk: a component enabled by a hook waits in
// pendingAdd_ until the next walk's merge, and one disabled by a hook becomes a null that is
// skipped.
template <class Fn>
void Engine::ForEachStarted(std::uint8_t bit, const char* hook, Fn&& fn) {
  MergePending();
  for (size_t i = 0; i < loop_.size(); ++i) {
    Component* c = loop_[i];
    if (!c || !(c->frameHooks_ & bit) || !c->started_ || !c->enabledState_) continue;
    Guard(c, hook, [&] { fn(c); });
  }
}

// Merges two lists sorted by serial and drops the holes: loop_ with serials 3, hole, 9 and pending
// 12, 5 becomes 3, 5, 9, 12. Swapping with the scratch vector keeps both buffers for reuse, so a
// steady component count allocates nothing.
void Engine::MergePending() {
  if (pendingAdd_.empty() && !loopHasHoles_) return;
  std::sort(pendingAdd_.begin(), pendingAdd_.end(), [](Component* a, Component* b) { return a->serial_ < b->serial_; });
  mergeScratch_.clear();
  if (mergeScratch_.capacity() < loop_.size() + pendingAdd_.size()) mergeScratch_.reserve((loop_.size() + pendingAdd_.size()) * 2);
  size_t a = 0, b = 0;
  while (a < loop_.size() || b < pendingAdd_.size()) {
    if (a < loop_.size() && !loop_[a]) {
      ++a;
      continue;
    }
    Component* next;
    if (b >= pendingAdd_.size() || (a < loop_.size() && loop_[a]->serial_ < pendingAdd_[b]->serial_)) {
      next = loop_[a++];
    } else {
      next = pendingAdd_[b++];
      // loopState_ is 0 when the component is in neither list, 1 in pendingAdd_ and 2 in loop_.
      // The index stored below lets OnComponentDisabled find the entry without a search.
      next->loopState_ = 2;
    }
    next->loopIndex_ = mergeScratch_.size();
    mergeScratch_.push_back(next);
  }
  loop_.swap(mergeScratch_);
  pendingAdd_.clear();
  loopHasHoles_ = false;
}

void Engine::OnComponentEnabled(Component* c) {
  if (c->frameHooks_ == 0) return;  // overrides no frame hook
  if (c->loopState_ == 0) {
    c->loopState_ = 1;
    pendingAdd_.push_back(c);
  }
  if (!c->started_) startQueue_.push_back(c);
}

// The lists hold raw pointers with no liveness check, so a component must pass through here before
// it is freed. Entries in loop_ and startQueue_ are blanked rather than erased because a walk may
// be at that index. When enabled again, the component merges back at its serial's place, and
// started_ prevents a second OnFirstFrame.
void Engine::OnComponentDisabled(Component* c) {
  if (c->loopState_ == 1) {
    pendingAdd_.erase(std::remove(pendingAdd_.begin(), pendingAdd_.end(), c), pendingAdd_.end());
  } else if (c->loopState_ == 2 && c->loopIndex_ < loop_.size() && loop_[c->loopIndex_] == c) {
    // Entries only move in MergePending, which records each one's index.
    loop_[c->loopIndex_] = nullptr;
    loopHasHoles_ = true;
  }
  c->loopState_ = 0;
  if (!c->started_) std::replace(startQueue_.begin(), startQueue_.end(), c, static_cast<Component*>(nullptr));
}

// ---- routines -----------------------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Behaviour* host, Routine routine) {
  // Release hands over the coroutine frame, so from here each path must destroy it or store it in
  // a slot.
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (!host || !host->sceneObject() || !host->sceneObject()->IsActiveInTree()) {
    Log::Error("Routine not started: its host object is inactive", host && host->sceneObject() ? host->sceneObject()->name() : "");
    h.destroy();
    return {};
  }
  routines_.push_back({h, host->id(), host, ++nextRoutineId_, false, false});
  // Counted before Resume, which lowers the count again if the body finishes at once. The id is
  // also copied first, since the body may start routines that advance nextRoutineId_.
  host->routineCount_++;
  RoutineHandle handle{nextRoutineId_};
  Resume(routines_.size() - 1);
  return handle;
}

void Engine::Resume(std::size_t index) {
  // While this is set, a stop request only marks the slot, because a coroutine frame must not be
  // destroyed while it is executing.
  routines_[index].running = true;
  routines_[index].handle.resume();
  RoutineSlot& slot = routines_[index];  // re-read: the vector may have grown
  slot.running = false;
  auto& promise = slot.handle.promise();
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& e) {
      // The routine may have destroyed its own host, so hostPtr is used only after the id proves
      // the host alive.
      LogHookException(Object::IsAlive(slot.host) ? slot.hostPtr : nullptr, "routine", e.what());
    } catch (...) {
      LogHookException(Object::IsAlive(slot.host) ? slot.hostPtr : nullptr, "routine", "unknown exception");
    }
    slot.stopped = true;
  }
  if (slot.handle.done() || slot.stopped) {
    slot.handle.destroy();
    // An empty handle marks the slot dead until CompactRoutines removes it.
    slot.handle = {};
    if (Object::IsAlive(slot.host)) slot.hostPtr->routineCount_--;
    ++deadRoutines_;
  }
}

void Engine::ResumeRoutines(WaitKind kind) {
  // Fixed at the start: routines begun by a resumed routine already ran to their first wait in
  // StartRoutine and are not visited in this pass.
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineSlot& slot = routines_[i];
    if (!slot.handle || slot.stopped) continue;
    auto& p = slot.handle.promise();
    // Timed waits end on the first frame at or past their time: 0.05 seconds begun at 1.00 with
    // frames of 0.02 resumes at 1.06. Unlike NextFrame, they have no frame check, so a zero-second
    // wait begun in OnFrame is due in the same frame. A FixedStep wait begun in OnPhysicsStep
    // likewise ends within that same physics step.
    bool due;
    if (kind == WaitKind::FixedStep) {
      due = p.wait == WaitKind::FixedStep;
    } else {
      // A wait for the next frame that began during this frame (a routine started or resumed
      // by this frame's hooks) is not due before the next frame.
      due = (p.wait == WaitKind::NextFrame && p.frame < Time::frameCount()) ||
            (p.wait == WaitKind::Seconds && Time::time() >= p.until) ||
            (p.wait == WaitKind::SecondsRealtime && Time::unscaledTime() >= p.until);
    }
    if (!due) continue;
    Resume(i);
  }
}

// Ids are not reused within an engine, so a handle to a finished routine matches nothing and the
// call does nothing.
void Engine::StopRoutine(RoutineHandle h) {
  if (!h.IsSet()) return;
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    RoutineSlot& slot = routines_[i];
    if (slot.id != h.id || !slot.handle) continue;
    if (slot.running) {
      slot.stopped = true;  // destroyed when it next suspends
    } else {
      slot.handle.destroy();
      slot.handle = {};
      if (Object::IsAlive(slot.host)) slot.hostPtr->routineCount_--;
      ++deadRoutines_;
    }
    return;
  }
}

void Engine::StopRoutinesOf(const Component* host) {
  if (!host || host->routineCount_ <= 0) return;
  for (auto& slot : routines_) {
    // The id is compared as well as the pointer, because a new component can occupy a freed one's
    // address.
    if (!slot.handle || slot.hostPtr != host || slot.host != host->id()) continue;
    if (slot.running) {
      slot.stopped = true;
    } else {
      slot.handle.destroy();
      slot.handle = {};
      slot.hostPtr->routineCount_--;
      ++deadRoutines_;
    }
  }
}

std::size_t Engine::frameListSize() const {
  std::size_t n = pendingAdd_.size();
  for (const Component* c : loop_) n += c ? 1 : 0;
  return n;
}

// Leaves out a routine that was stopped while running, although its frame exists until it
// suspends.
std::size_t Engine::liveRoutineCount() const {
  std::size_t n = 0;
  for (const auto& s : routines_) n += s.handle && !s.stopped ? 1 : 0;
  return n;
}

void Engine::CompactRoutines() {
  if (deadRoutines_ == 0) return;
  std::erase_if(routines_, [](const RoutineSlot& s) { return !s.handle; });
  deadRoutines_ = 0;
}

// ---- destruction --------------------------------------------------------------------------

void Engine::QueueDestroy(Object* obj, float delay) {
  if (delay <= 0.f) {
    if (auto* g = dynamic_cast<SceneObject*>(obj)) g->MarkDestroyPending();
    else obj->destroyPending_ = true;
    // Stores the id, not the pointer, so an object queued twice or destroyed earlier simply fails
    // to resolve in FlushDestroys. The time 0.0 makes it due at the next flush.
    destroyQueue_.push_back({obj->id(), 0.0});
  } else {
    // Not marked pending, so the object carries on normally until then. The delay follows scaled
    // time and stands still while timeScale is 0.
    destroyQueue_.push_back({obj->id(), Time::time() + delay});
  }
}

void Engine::FlushDestroys() {
  // Destruction hooks may queue more destructions; they are carried out in this same flush.
  for (int round = 0; round < 64 && !destroyQueue_.empty(); ++round) {
    destroyScratch_.clear();
    destroyScratch_.swap(destroyQueue_);
    bool any = false;
    for (const PendingDestroy& p : destroyScratch_) {
      if (p.atTime > Time::time()) {
        destroyQueue_.push_back(p);
        continue;
      }
      if (Object* o = Object::Resolve(p.id)) {
        any = true;
        Object::DestroyNow(o);
      }
    }
    // Only entries with a later time are left, so further rounds would just requeue them.
    if (!any) break;
  }
}

// ---- scenes and notifications -------------------------------------------------------------

void Engine::LoadScene(const std::string& name, const std::function<void()>& populate) {
  // Destroys at once instead of queueing, so populate does not run alongside the old objects.
  // Destructions already queued for them later resolve to nothing.
  activeScene_->DestroyAllImmediate(true);
  activeScene_->SetName(name);
  if (populate) populate();
  NotifySceneLoaded();
}

void Engine::AddSceneLoadedListener(ObjectId owner, std::function<void()> listener) {
  sceneLoadedListeners_.emplace_back(owner, std::move(listener));
}

// Listeners have no owner and are not removed, so whatever they capture must live as long as the
// engine notifies.
void Engine::AddApplicationListener(std::function<void(const char*, bool)> listener) {
  appListeners_.push_back(std::move(listener));
}

void Engine::NotifySceneLoaded() {
  std::erase_if(sceneLoadedListeners_, [](const auto& l) { return l.first.IsSet() && !Object::IsAlive(l.first); });
  const std::size_t n = sceneLoadedListeners_.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto& l = sceneLoadedListeners_[i];
    // Checked again because an earlier listener in this loop may have destroyed the owner.
    if (l.first.IsSet() && !Object::IsAlive(l.first)) continue;
    try {
      auto fn = l.second;  // copy: the listener may add listeners
      fn();
    } catch (const std::exception& e) {
      Log::Error(std::string("Exception in scene-loaded listener: ") + e.what());
    } catch (...) {
      Log::Error("Exception in scene-loaded listener: unknown exception");
    }
  }
}

void Engine::ForEachComponent(const std::function<void(Component*)>& fn) {
  // The walk works on a snapshot of references, so hooks may change the scene; the scratch
  // vectors are reused (the GUI pass runs every rendered frame), unless this is a nested walk.
  std::vector<Component*> localAll;
  std::vector<Ref<Component>> localRefs;
  const bool nested = walkingComponents_;
  std::vector<Component*>& all = nested ? localAll : walkScratch_;
  std::vector<Ref<Component>>& refs = nested ? localRefs : walkRefs_;
  walkingComponents_ = true;
  all.clear();
  refs.clear();
  survivors_->FindAll<Component>(all, false);
  activeScene_->FindAll<Component>(all, false);
  refs.assign(all.begin(), all.end());
  for (auto& r : refs)
    if (Component* c = r.Get()) fn(c);
  // Restores the previous value rather than false, so a nested walk does not free the shared
  // scratch vectors while the outer walk still uses them.
  walkingComponents_ = nested;
}

void Engine::NotifyApplicationListeners(const char* what, bool value) {
  // By index over the count at the start: a listener may add listeners (seen from the next call).
  const std::size_t n = appListeners_.size();
  for (std::size_t i = 0; i < n; ++i) {
    try {
      auto fn = appListeners_[i];  // copy: adding a listener may move the stored one
      fn(what, value);
    } catch (const std::exception& e) {
      Log::Error(std::string("Exception in application listener (") + what + "): " + e.what());
    } catch (...) {
      Log::Error(std::string("Exception in application listener (") + what + "): unknown exception");
    }
  }
}

void Engine::NotifyFocus(bool focused) {
  ForEachComponent([&](Component* c) {
    // Checked at the moment of the call, since an earlier component's hook may have disabled this
    // one after the snapshot was taken.
    if (c->isActiveAndEnabled()) Guard(c, "OnAppFocus", [&] { c->OnAppFocus(focused); });
  });
  NotifyApplicationListeners("focus", focused);
}

void Engine::NotifyPause(bool paused) {
  ForEachComponent([&](Component* c) {
    if (c->isActiveAndEnabled()) Guard(c, "OnAppPause", [&] { c->OnAppPause(paused); });
  });
  NotifyApplicationListeners("pause", paused);
}

// Components go first, so listeners see whatever the OnAppQuit hooks changed. This only notifies;
// it does not stop the engine.
void Engine::NotifyQuit() {
  ForEachComponent([&](Component* c) {
    if (c->isActiveAndEnabled()) Guard(c, "OnAppQuit", [&] { c->OnAppQuit(); });
  });
  NotifyApplicationListeners("quit", true);
}

}  // namespace engine
