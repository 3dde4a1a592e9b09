#pragma once
// Engine: owns the scenes and runs the frame loop. One engine exists at a time; a test creates a
// fresh one, steps it with Step(dt) and destroys it, which resets every process-wide state.
//
// One frame, Step(dt):
//  1. Time: unscaled delta = min(dt, maximumDeltaTime), scaled = unscaled * timeScale, frame + 1.
//  2. First-frame hooks (OnFirstFrame) of every enabled component not yet started, in creation order;
//     components enabled by these Starts are started in the same pass.
//  3. Fixed steps of fixedDeltaTime while the accumulated scaled time allows (0, 1 or several):
//     OnPhysicsStep hooks, then each system's FixedStep (fixed-kind tweens), then each system's
//     PhysicsStep (push transforms, simulate, pull, trigger messages), then routines waiting for
//     the physics step.
//  4. Input: queued device events become this frame's pointer, touch and key state, then each
//     system's InputStep (canvas pointer dispatch).
//  5. OnFrame hooks, then routines waiting for the next frame or for seconds, then each system's
//     FrameStep (normal-kind tweens).
//  6. OnLateFrame hooks, then each system's LateStep (late-kind tweens).
//  7. Rendering: each system's Render, then the overlay GUI pass: OnOverlayGui hooks (started
//     components, creation order) fill OverlayGui's labels, then each system's RenderOverlay draws
//     them. Only when rendering is on; the overlay pass alone also runs when overlayGui is set.
//  8. End of frame: pending destructions (OnDisable, then OnDestroy, then freed), then each
//     system's EndOfFrame.
// Only components whose OnFirstFrame has run get OnPhysicsStep, OnFrame and OnLateFrame. A component created
// during a frame is started at the next frame's step 2. Hooks run in creation order per phase.
// Step is not re-entrant: called from inside a frame (a hook, a routine, a system) it throws
// std::logic_error, which the calling hook's guard logs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/loop/routine.h"
#include "engine/math/math.h"
#include "engine/object/component.h"

namespace engine {

class Scene;
class SceneObject;

// A subsystem stepped by the frame loop (tweens, physics, canvas, renderer). Systems are created
// on first use through Engine::System<T>() and live as long as the engine; within a phase they run
// in order of `order()` (lower first), then creation.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  [[nodiscard]] virtual int order() const { return 0; }
  virtual void FixedStep(float /*fixedDelta*/) {}
  virtual void PhysicsStep(float /*fixedDelta*/) {}
  virtual void InputStep() {}
  virtual void FrameStep(float /*delta*/, float /*unscaledDelta*/) {}
  virtual void LateStep(float /*delta*/, float /*unscaledDelta*/) {}
  virtual void Render() {}
  // After the frame's OnOverlayGui hooks: draws what they asked for over everything.
  virtual void RenderOverlay() {}
  virtual void EndOfFrame() {}
};

struct EngineConfig {
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.f / 3.f;
  std::uint64_t seed = 0x5eed;
  int screenWidth = 1080;
  int screenHeight = 1920;
  bool rendering = false;  // step 7 runs only when a renderer is attached
  bool overlayGui = false;  // without rendering: the overlay GUI pass runs and records its labels
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  [[nodiscard]] static Engine& Current();      // throws when no engine exists
  [[nodiscard]] static Engine* TryCurrent();

  void Step(float dt);
  // Steps `frames` frames of `dt` each.
  void Run(int frames, float dt);

  [[nodiscard]] Scene& activeScene() { return *activeScene_; }
  [[nodiscard]] Scene& survivorScene() { return *survivors_; }
  // Destroys every object of the active scene that does not survive loads, renames it, runs
  // `populate` to fill it, then raises the scene-loaded notification.
  void LoadScene(const std::string& name, const std::function<void()>& populate = {});

  // Every component of type T in both scenes (survivors first), optionally including inactive,
  // in the order of the depth-first walk of each scene's roots. Answered from the component index
  // (component_index.h has the contract), so the cost follows the components of T's classes, not
  // the size of the scene.
  template <class T>
  [[nodiscard]] std::vector<T*> FindAll(bool includeInactive = false) const;
  // The same into `out` (emptied first), so a caller that keeps the vector allocates nothing once warm.
  template <class T>
  void FindAll(std::vector<T*>& out, bool includeInactive = false) const;
  // The first of FindAll's results, or nullptr.
  template <class T>
  [[nodiscard]] T* FindFirst(bool includeInactive = false) const;

  // Systems
  template <class T>
  T& System() {
    for (auto& s : systems_)
      if (s.type == std::type_index(typeid(T))) return static_cast<T&>(*s.system);
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    AddSystem(std::type_index(typeid(T)), std::move(owned));
    return ref;
  }
  template <class T>
  [[nodiscard]] T* FindSystem() const {
    for (auto& s : systems_)
      if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.system.get());
    return nullptr;
  }

  // Application notifications, delivered to every component's hooks and to the listeners.
  void NotifySceneLoaded();
  void NotifyFocus(bool focused);
  void NotifyPause(bool paused);
  void NotifyQuit();
  // Listeners of the scene-loaded notification; a listener whose owner is gone is dropped.
  void AddSceneLoadedListener(ObjectId owner, std::function<void()> listener);
  // Listeners of focus / pause / quit for non-component services (the preference store).
  void AddApplicationListener(std::function<void(const char* what, bool value)> listener);

  [[nodiscard]] int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  [[nodiscard]] bool rendering() const { return config_.rendering; }
  void SetRendering(bool on) { config_.rendering = on; }
  [[nodiscard]] bool overlayGui() const { return config_.overlayGui; }
  void SetOverlayGui(bool on) { config_.overlayGui = on; }
  [[nodiscard]] const EngineConfig& config() const { return config_; }

  // Bookkeeping used by objects and components.
  void QueueDestroy(Object* obj, float delay);
  void OnComponentEnabled(Component* c);
  void OnComponentDisabled(Component* c);
  RoutineHandle StartRoutine(Behaviour* host, Routine routine);
  void StopRoutine(RoutineHandle h);
  void StopRoutinesOf(const Component* host);
  [[nodiscard]] std::uint64_t NextSerial() { return ++serial_; }
  [[nodiscard]] std::size_t liveRoutineCount() const;
  // Components in the frame list (enabled, overriding at least one frame hook), pending ones included.
  [[nodiscard]] std::size_t frameListSize() const;

  // Calls fn, logging any exception with the component's object name and the hook's name.
  template <class Fn>
  static void Guard(const Component* c, const char* hook, Fn&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      LogHookException(c, hook, e.what());
    } catch (...) {
      LogHookException(c, hook, "unknown exception");
    }
  }
  static void LogHookException(const Component* c, const char* hook, const char* what);

  // Process-wide state of other modules registers a reset here; it runs when an engine is
  // created and when it is destroyed, so tests never leak state into each other.
  static void AddResetHook(void (*fn)());

 private:
  struct SystemEntry {
    std::type_index type;
    std::unique_ptr<EngineSystem> system;
  };
  struct RoutineSlot {
    Routine::Handle handle;
    ObjectId host;
    Behaviour* hostPtr;
    std::uint64_t id;
    bool running;
    bool stopped;
  };
  struct PendingDestroy {
    ObjectId id;
    double atTime;  // scaled time at which it is due; 0 for this frame
  };

  void AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system);
  void RunStarts();
  void RunFixedSteps();
  template <class Fn> void ForEachStarted(std::uint8_t bit, const char* hook, Fn&& fn);
  void MergePending();
  void ResumeRoutines(WaitKind kind);
  void Resume(std::size_t index);
  void FlushDestroys();
  void CompactRoutines();
  void ForEachComponent(const std::function<void(Component*)>& fn);
  void NotifyApplicationListeners(const char* what, bool value);

  EngineConfig config_;
  std::unique_ptr<Scene> activeScene_;
  std::unique_ptr<Scene> survivors_;
  std::vector<SystemEntry> systems_;
  std::vector<Component*> loop_;        // enabled components with frame hooks, by serial
  std::vector<Component*> pendingAdd_;  // enabled during a phase, merged at the next phase
  std::vector<Component*> mergeScratch_;
  std::vector<Component*> startQueue_;
  bool loopHasHoles_ = false;
  std::vector<RoutineSlot> routines_;
  std::uint64_t nextRoutineId_ = 0;
  std::size_t deadRoutines_ = 0;
  std::vector<PendingDestroy> destroyQueue_;
  std::vector<PendingDestroy> destroyScratch_;
  std::vector<std::pair<ObjectId, std::function<void()>>> sceneLoadedListeners_;
  std::vector<std::function<void(const char*, bool)>> appListeners_;
  std::uint64_t serial_ = 0;
  double fixedAccumulator_ = 0;
  int targetFrameRate_ = -1;
  bool walkingComponents_ = false;
  bool stepping_ = false;
  std::vector<Component*> walkScratch_;
  std::vector<Ref<Component>> walkRefs_;
};

}  // namespace engine

#include "engine/scene/scene.h"

namespace engine {
template <class T>
std::vector<T*> Engine::FindAll(bool includeInactive) const {
  std::vector<T*> out;
  FindAll<T>(out, includeInactive);
  return out;
}
template <class T>
void Engine::FindAll(std::vector<T*>& out, bool includeInactive) const {
  out.clear();
  const std::uint32_t kind = ComponentIndex::KindId<T>();
  if (ComponentIndex::CandidateCount(kind) * 8 >= ComponentIndex::AttachedCount()) {
    survivors_->FindAll<T>(out, includeInactive);
    activeScene_->FindAll<T>(out, includeInactive);
    return;
  }
  std::vector<Component*>& found = ComponentIndex::Scratch();
  found.clear();
  ComponentIndex::Collect(kind, {nullptr, survivors_.get(), activeScene_.get(), includeInactive}, found);
  for (Component* c : found) out.push_back(detail::KindCast<T>(c));
}
template <class T>
T* Engine::FindFirst(bool includeInactive) const {
  const std::uint32_t kind = ComponentIndex::KindId<T>();
  if (ComponentIndex::CandidateCount(kind) * 8 >= ComponentIndex::AttachedCount()) {
    for (const Scene* scene : {survivors_.get(), activeScene_.get()})
      for (const auto& r : scene->roots()) {
        std::ptrdiff_t unlimited = PTRDIFF_MAX;
        Component* found = nullptr;
        r->FirstInWalk(kind, includeInactive, unlimited, found);
        if (found) return detail::KindCast<T>(found);
      }
    return nullptr;
  }
  Component* c = ComponentIndex::First(kind, {nullptr, survivors_.get(), activeScene_.get(), includeInactive});
  return c ? detail::KindCast<T>(c) : nullptr;
}
}  // namespace engine
