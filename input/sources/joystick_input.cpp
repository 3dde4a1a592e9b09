/*
 * Handles press and release for both joysticks: it records the positions, has the derived class
 * place the graphics, and shows or hides them. Presses rely on the rectangle stored by OnCreate.
 */
#include "input/sources/joystick_input.h"

#include "engine/content/field_visitor.h"
#include "engine/scene/rect_transform.h"

namespace Corvo::UI {

void JoystickInput::OnCreate() { rectTransform = Component::rectTransform(); }

void JoystickInput::OnEnable() {
  if (showVisualWhenTouch) SetVisible(false);
}

void JoystickInput::OnPointerDown(engine::PointerEvent& data) {
  isPointerDown = true;
  startPositionPixels = currentPositionPixels = data.position;
  UpdateVisualPosition();
  // Shown after placement, so the graphics do not appear at the spot of the previous touch.
  if (showVisualWhenTouch) SetVisible(true);
}

void JoystickInput::OnPointerUp(engine::PointerEvent& /*data*/) {
  isPointerDown = false;
  // The start is kept, so the stick returns to the base where it last stood.
  currentPositionPixels = startPositionPixels;
  UpdateVisualPosition();
  if (showVisualWhenTouch) SetVisible(false);
}

void JoystickInput::SetVisible(bool visible) {
  for (Core::Base* g : {joystickBase.Get(), joystickStick.Get()}) {
    if (!g) continue;
    if (visible) g->Activate();
    else g->Deactivate();
  }
}

void JoystickInput::VisualFields(engine::FieldVisitor& v, JoystickInput& self) {
  v("showVisualWhenTouch", self.showVisualWhenTouch);
  v("joystickBase", self.joystickBase);
  v("joystickStick", self.joystickStick);
}

}  // namespace Corvo::UI
