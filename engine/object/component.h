#pragma once
// Components and behaviours: what a SceneObject carries and what the frame loop calls.
//
// Hooks, in the order the engine calls them for one component:
//   OnCreate        once, when its object is first active in the hierarchy (at once if created active)
//   OnEnable        each time it becomes enabled and active in the hierarchy (after OnCreate)
//   OnFirstFrame    once, at the start of the first frame step after it was enabled (before its
//                   first OnPhysicsStep or OnFrame)
//   OnPhysicsStep   every physics step;  OnFrame every frame;  OnLateFrame after every OnFrame
//   OnDisable       each time it stops being enabled and active (deactivation, disable, destroy)
//   OnDestroy       once, when it is freed, if OnCreate ran
//   OnTriggerEnter / Stay / Exit   physics trigger messages
//   OnOverlayGui    the immediate-mode GUI pass of a rendered frame
//   OnAppFocus / OnAppPause / OnAppQuit   application notifications
// An exception escaping a hook is written to the error log with the object's name; the frame goes on.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/object/component_index.h"
#include "engine/object/object.h"

namespace engine {

class SceneObject;
class Transform;
class RectTransform;
class Collider;
class Engine;
class Routine;

// Handle of a started routine; stop it with Behaviour::StopRoutine.
struct RoutineHandle {
  std::uint64_t id = 0;
  [[nodiscard]] bool IsSet() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// Frame-loop hooks, as bits of Component::frameHooks().
enum FrameHook : std::uint8_t {
  kHookFirstFrame = 1,
  kHookPhysicsStep = 2,
  kHookFrame = 4,
  kHookLateFrame = 8,
  kHookOverlayGui = 16,
};
inline constexpr std::uint8_t kAllFrameHooks = 31;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  [[nodiscard]] SceneObject* sceneObject() const { return owner_; }
  [[nodiscard]] Transform* transform() const;
  [[nodiscard]] RectTransform* rectTransform() const;
  [[nodiscard]] const std::string& name() const;
  void SetName(std::string name) override;
  [[nodiscard]] int layer() const;

  template <class T> [[nodiscard]] T* Get() const;
  template <class T> void GetAll(std::vector<T*>& out) const;
  template <class T> [[nodiscard]] T* GetInParents(bool includeInactive = false) const;
  template <class T> [[nodiscard]] T* GetInChildren(bool includeInactive = false) const;
  template <class T> void GetAllInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T> [[nodiscard]] std::vector<T*> GetAllInChildren(bool includeInactive = false) const;

  // Enabled flag; plain components are always enabled, Behaviour makes it settable.
  [[nodiscard]] virtual bool IsEnabledSelf() const { return true; }
  // Enabled and its object active in the hierarchy.
  [[nodiscard]] bool isActiveAndEnabled() const;
  [[nodiscard]] bool IsCreated() const { return awoken_; }
  [[nodiscard]] bool IsStarted() const { return started_; }
  // True once its OnDestroy has run (or is running); queries by type no longer see it.
  [[nodiscard]] bool IsDestroyed() const { return destroyed_; }
  // Creation order within the process; the frame loop calls components in this order.
  [[nodiscard]] std::uint64_t serial() const { return serial_; }

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnFirstFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerStay(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnOverlayGui() {}
  virtual void OnAppFocus(bool /*focused*/) {}
  virtual void OnAppPause(bool /*paused*/) {}
  virtual void OnAppQuit() {}
  // Called when the transform (or an ancestor's) changed parent.
  virtual void OnParentChanged() {}

  // The frame-loop hooks this component's class overrides (FrameHook bits). The loop calls only
  // those, and a component that overrides none stays out of the frame list. Components made with
  // SceneObject::Add<T> or from content know their class; one made any other way counts as
  // overriding every hook.
  [[nodiscard]] std::uint8_t frameHooks() const { return frameHooks_; }

  // A new T whose frame-hook bits are read off T's declarations.
  template <class T, class... Args>
  [[nodiscard]] static std::unique_ptr<T> New(Args&&... args);

 protected:
  void DestroyNow() override;

 private:
  friend class SceneObject;
  friend class Engine;
  friend class ComponentIndex;
  SceneObject* owner_ = nullptr;
  std::uint64_t serial_ = 0;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledState_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyed_ = false;     // OnDestroy ran
  int loopState_ = 0;          // engine bookkeeping: 0 out, 1 pending add, 2 in list
  std::size_t loopIndex_ = 0;  // position in the engine's frame list while loopState_ is 2
  int routineCount_ = 0;       // live routines hosted by this component
  std::uint8_t frameHooks_ = kAllFrameHooks;
  std::uint32_t classId_ = ComponentIndex::kNoClass;  // set by New<T>, else on attach
  std::uint32_t indexSlot_ = 0xffffffffu;            // place in the index's list of its class
};

inline bool ComponentIndex::IsKindId(std::uint32_t kind, const Component* c) {
  const auto& row = detail::g_kindOfClass[kind];
  const std::uint32_t cls = c->classId_;
  if (cls < row.size() && row[cls] != 0) return row[cls] == 1;
  return LearnKind(kind, c);
}

// A hook counts as overridden when T, or any class between Component and T, declares it: the
// pointer to member &T::OnFrame then belongs to that class instead of Component.
template <class T>
[[nodiscard]] constexpr std::uint8_t FrameHooksOf() {
  static_assert(std::is_base_of_v<Component, T>);
  using Hook = void (Component::*)();
  std::uint8_t bits = 0;
  if (!std::is_same_v<decltype(&T::OnFirstFrame), Hook>) bits |= kHookFirstFrame;
  if (!std::is_same_v<decltype(&T::OnPhysicsStep), Hook>) bits |= kHookPhysicsStep;
  if (!std::is_same_v<decltype(&T::OnFrame), Hook>) bits |= kHookFrame;
  if (!std::is_same_v<decltype(&T::OnLateFrame), Hook>) bits |= kHookLateFrame;
  if (!std::is_same_v<decltype(&T::OnOverlayGui), Hook>) bits |= kHookOverlayGui;
  return bits;
}

template <class T, class... Args>
std::unique_ptr<T> Component::New(Args&&... args) {
  auto made = std::make_unique<T>(std::forward<Args>(args)...);
  static_cast<Component*>(made.get())->frameHooks_ = FrameHooksOf<T>();
  static_cast<Component*>(made.get())->classId_ = ComponentIndex::ClassId<T>();
  return made;
}

// A component with an enabled flag, and the host of frame-stepped routines.
class Behaviour : public Component {
 public:
  [[nodiscard]] bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  [[nodiscard]] bool IsEnabledSelf() const override { return enabled_; }

  // Runs the routine until its first wait, then steps it from the frame loop. The routine stops,
  // without running further, when this object is deactivated or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutines();

 private:
  bool enabled_ = true;
};

}  // namespace engine
