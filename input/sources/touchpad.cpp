/*
 * Pointer callbacks write currentDelta and the two axis getters consume it, each comparing and
 * updating its own component of previousDelta, so polling one axis leaves the other's unread
 * movement pending.
 */
#include "input/sources/touchpad.h"

#include "engine/content/field_visitor.h"

namespace Corvo::UI {

void Touchpad::OnPointerDown(engine::PointerEvent& /*data*/) {
  isPointerDown = true;
  currentDelta = {0, 0};
}

void Touchpad::OnPointerUp(engine::PointerEvent& /*data*/) {
  isPointerDown = false;
  currentDelta = {0, 0};
}

void Touchpad::OnDrag(engine::PointerEvent& data) {
  isDraging = true;
  currentDelta = data.delta;
}

float Touchpad::GetHorizontal() {
  float result = previousDelta.x == currentDelta.x ? 0.f : currentDelta.x;
  result *= horizontalSensitivity;
  // Has to follow the comparison: stored earlier, both sides would be equal and the axis would
  // read 0.
  previousDelta.x = currentDelta.x;
  return result;
}

float Touchpad::GetVertical() {
  float result = previousDelta.y == currentDelta.y ? 0.f : currentDelta.y;
  result *= verticalSensitivity;
  previousDelta.y = currentDelta.y;
  return result;
}

void Touchpad::Fields(engine::FieldVisitor& v, Touchpad& self) {
  v("horizontalSensitivity", self.horizontalSensitivity);
  v("verticalSensitivity", self.verticalSensitivity);
}

}  // namespace Corvo::UI
