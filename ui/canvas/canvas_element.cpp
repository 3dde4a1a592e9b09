/*
 * Splits each show and hide into a start, which checks the object's active flag and cancels
 * whatever is pending, and a finish, run later by a delay routine or at once by the Instant calls.
 * The active flag is the only record of being shown, so an element in the middle of hiding still
 * counts as shown until FinishHiding deactivates it. showRoutine and hideRoutine hold the delay
 * still to run.
 */
#include "ui/canvas/canvas_element.h"

#include "camera/state_machine_camera.h"
#include "engine/content/field_visitor.h"
#include "engine/object/scene_object.h"
#include "ui/canvas/canvas_manager.h"

namespace Corvo::UI {

void CanvasElement::OnCreate() { canvasManager = GetInParents<CanvasManager>(true); }

void CanvasElement::OnDisable() {
  Base::OnDisable();
  showRoutine = {};
  hideRoutine = {};
}

bool CanvasElement::IsShown() const { return sceneObject()->IsActiveSelf(); }

bool CanvasElement::StartShowing() {
  if (IsShown()) return false;
  StopShowRoutine();
  StopHideRoutine();
  Activate();
  OnStartShowing();
  return true;
}

bool CanvasElement::StartHiding() {
  if (!IsShown()) return false;
  StopShowRoutine();
  StopHideRoutine();
  OnStartHiding();
  return true;
}

void CanvasElement::FinishShowing() { OnFinishShowing(); }

void CanvasElement::FinishHiding() {
  OnFinishHiding();
  Deactivate();
}

void CanvasElement::Show() {
  if (!StartShowing()) return;
  showFinished_ = false;
  engine::RoutineHandle handle = DelayAction(showTime, [this] {
    showFinished_ = true;
    showRoutine = {};
    FinishShowing();
  });
  // A negative time finishes inside DelayAction: nothing is pending then.
  if (!showFinished_) showRoutine = handle;
}

void CanvasElement::InstantShow() {
  if (StartShowing()) FinishShowing();
}

void CanvasElement::Hide() {
  // The element stays active until its hide finishes; a second Hide meanwhile is ignored rather
  // than starting the hide over.
  if (hideRoutine.IsSet()) return;
  if (!StartHiding()) return;
  hideFinished_ = false;
  engine::RoutineHandle handle = DelayAction(hideTime, [this] {
    hideFinished_ = true;
    // Cleared before the finish, so OnFinishHiding sees no hide pending.
    hideRoutine = {};
    FinishHiding();
  });
  // With hideTime -1 the action has already run here, and storing its handle would mark a finished
  // hide as pending.
  if (!hideFinished_) hideRoutine = handle;
}

// Does not turn back on a pending hide as Hide does: it cancels that one, calls OnStartHiding a
// second time and finishes now.
void CanvasElement::InstantHide() {
  if (StartHiding()) FinishHiding();
}

void CanvasElement::StopShowRoutine() { StopPending(showRoutine); }

void CanvasElement::StopHideRoutine() { StopPending(hideRoutine); }

void CanvasElement::StopPending(engine::RoutineHandle& pending) {
  if (!pending.IsSet()) return;
  StopRoutine(pending);
  pending = {};
}

engine::Vector3 CanvasElement::GetRectWorldSpacePositionFromWorldSpacePoint(const engine::Vector3& point) const {
  const CanvasManager* manager = canvasManager.Get();
  if (!manager) return {0, 0, 0};
  return manager->GetRectWorldSpacePositionFromWorldSpacePoint(Core::StateMachineCamera::Camera(), point);
}

void CanvasElement::Fields(engine::FieldVisitor& v, CanvasElement& self) {
  v("showTime", self.showTime);
  v("hideTime", self.hideTime);
}

}  // namespace Corvo::UI
