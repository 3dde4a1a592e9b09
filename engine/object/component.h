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
#include <string>
#include <vector>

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

  // Whether the frame loop should call OnFirstFrame/OnPhysicsStep/OnFrame/OnLateFrame on this component.
  // Engine-internal components (Transform, renderers, colliders) and hook-free game components
  // return false to stay out of it; a subclass that adds one of those hooks returns true again.
  [[nodiscard]] virtual bool WantsFrameHooks() const { return true; }

 protected:
  void DestroyNow() override;

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* owner_ = nullptr;
  std::uint64_t serial_ = 0;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledState_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyed_ = false;     // OnDestroy ran
  int loopState_ = 0;          // engine bookkeeping: 0 out, 1 pending add, 2 in list
  std::size_t loopIndex_ = 0;  // position in the engine's frame list while loopState_ is 2
  int routineCount_ = 0;       // live routines hosted by this component
};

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
