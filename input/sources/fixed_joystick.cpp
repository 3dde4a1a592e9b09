/*
 * Turns a drag into stick axes by working in the rectangle's local units. UpdateVisualPosition
 * converts and clamps both points, stores them and places the graphics; the getters then read the
 * offset back, so they depend on the last visual update.
 */
#include "input/sources/fixed_joystick.h"

#include <glm/geometric.hpp>

#include "engine/canvas/screen_points.h"
#include "engine/content/content_registry.h"
#include "engine/content/field_visitor.h"
#include "engine/scene/rect_transform.h"

namespace Corvo::UI {

void FixedJoystick::OnDrag(engine::PointerEvent& data) {
  isDraging = true;
  currentPositionPixels = data.position;
  UpdateVisualPosition();
}

void FixedJoystick::UpdateVisualPosition() {
  // Without a rectangle both points stay at zero, which makes the stored offset zero.
  engine::Vector2 s{0, 0}, c{0, 0};
  if (engine::RectTransform* rect = rectTransform.Get()) {
    engine::ScreenToLocal(rect, startPositionPixels, nullptr, s);
    engine::ScreenToLocal(rect, currentPositionPixels, nullptr, c);
  }
  if (maxValueInRect <= 0.f) c = s;  // no travel
  else if (glm::distance(s, c) > maxValueInRect) c = s + engine::Vec2::Normalized(c - s) * maxValueInRect;
  localStart_ = s;
  localCurrent_ = c;
  if (Core::Base* b = joystickBase.Get()) b->SetAnchoredPosition(s);
  if (Core::Base* k = joystickStick.Get()) k->SetAnchoredPosition(c);
}

engine::Vector2 FixedJoystick::StickOffset() const {
  Core::Base* b = joystickBase.Get();
  Core::Base* k = joystickStick.Get();
  if (b && k) return k->GetAnchoredPosition() - b->GetAnchoredPosition();
  return localCurrent_ - localStart_;
}

float FixedJoystick::GetHorizontal() {
  // Guards the division below.
  if (maxValueInRect <= 0.f) return 0.f;
  return StickOffset().x / maxValueInRect;
}

float FixedJoystick::GetVertical() {
  if (maxValueInRect <= 0.f) return 0.f;
  return StickOffset().y / maxValueInRect;
}

void FixedJoystick::Fields(engine::FieldVisitor& v, FixedJoystick& self) {
  v("maxValueInRect", self.maxValueInRect);
  VisualFields(v, self);
}

void FixedJoystick::CheckContent(const FixedJoystick& self, engine::ContentCheck& check) {
  // The negated test also catches NaN.
  if (!(self.maxValueInRect > 0.f))
    check.Error("maxValueInRect", "must be positive (the stick's travel radius divides its offset)");
}

}  // namespace Corvo::UI
