#pragma once
// CanvasElement: the base of every screen, panel and overlay, with a uniform show / hide cycle.
//
// Shown means the element's own object is active (its own flag, whatever its ancestors are).
//   Show:  nothing when shown; else stops both pending routines, activates, OnStartShowing, then
//          OnFinishShowing after showTime seconds of unscaled frame time.
//   Hide:  nothing when hidden; else stops both routines, OnStartHiding, then after hideTime
//          OnFinishHiding and deactivation.
//   InstantShow / InstantHide: the same with the finishing step at once, inside the call.
// The delays are the framework's delay routine: with a time of 0 or more the finishing step comes
// on a later frame, never inside Show or Hide; a negative time finishes inside the call. So a
// Hide during a show stops the show (OnFinishShowing never comes), a Show during a hide is
// ignored (the element is still active) and it ends hidden, and a second call in the same
// direction does nothing (a Hide while a hide is pending is ignored rather than started over).
// Deactivating the element by other means stops a pending routine without its finishing step.
//
// The CanvasManager above the element activates it once at its own creation (running this
// creation hook, which fetches the manager), calls Subscribe, and deactivates it; it calls
// Unsubscribe when it is destroyed. Subclasses register and remove their event handlers there,
// and a subclass that extends OnCreate or OnDisable calls the base first.
#include "core/base/base.h"
#include "engine/math/math.h"
#include "engine/object/component.h"
#include "engine/object/object.h"

namespace engine {
class FieldVisitor;
}

namespace Corvo::UI {

class CanvasManager;

class CanvasElement : public Core::Base {
 public:
  float showTime = 0.f;  // seconds from the start of a show to its finish
  float hideTime = 0.f;  // seconds from the start of a hide to its finish
  // The pending delay routines of a show and of a hide; unset when idle.
  engine::RoutineHandle showRoutine;
  engine::RoutineHandle hideRoutine;
  // The nearest CanvasManager among the element's ancestors, fetched at creation.
  engine::Ref<CanvasManager> canvasManager;

  virtual void Subscribe() {}
  virtual void Unsubscribe() {}
  void OnCreate() override;
  virtual void OnStartShowing() {}
  virtual void OnFinishShowing() {}
  virtual void OnStartHiding() {}
  virtual void OnFinishHiding() {}

  // Stopping the routines when the object goes inactive is the engine's; this clears them.
  void OnDisable() override;

  [[nodiscard]] bool IsShown() const;
  void Show();
  void InstantShow();
  void Hide();
  void InstantHide();
  void StopShowRoutine();
  void StopHideRoutine();

  // The canvas manager's position for a world point, seen by the camera of the camera state
  // machine; the zero vector without a manager or a camera.
  [[nodiscard]] engine::Vector3 GetRectWorldSpacePositionFromWorldSpacePoint(const engine::Vector3& point) const;

  static void Fields(engine::FieldVisitor& v, CanvasElement& self);

 protected:
  CanvasElement() = default;

 private:
  bool StartShowing();  // steps 1 to 4 of a show; false when already shown
  bool StartHiding();   // steps 1 to 3 of a hide; false when already hidden
  void FinishShowing();
  void FinishHiding();
  void StopPending(engine::RoutineHandle& pending);

  bool showFinished_ = false;  // the pending show's action ran (it may run inside DelayAction)
  bool hideFinished_ = false;
};

}  // namespace Corvo::UI
