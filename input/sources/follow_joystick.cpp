/*
 * Computes the axes from two screen positions and pulls the start along when the finger goes too
 * far. OnDrag settles both positions before the graphics are placed, and the getters use those
 * pixels directly, so steering works without a rectangle or graphics.
 */
#include "input/sources/follow_joystick.h"

#include <glm/geometric.hpp>

#include "engine/canvas/screen_points.h"
#include "engine/content/content_registry.h"
#include "engine/content/field_visitor.h"
#include "engine/scene/rect_transform.h"

namespace Corvo::UI {

void FollowJoystick::OnDrag(engine::PointerEvent& data) {
  isDraging = true;
  currentPositionPixels = data.position;
  if (maxValueInPixels <= 0.f) {
    startPositionPixels = currentPositionPixels;  // no travel
  } else if (glm::distance(startPositionPixels, currentPositionPixels) > maxValueInPixels) {
    // With a limit of 100, a start at (0, 0) and a finger at (300, 0), the start moves to (200, 0)
    // and horizontal reads 1. Moving the finger back to 200 then reads 0 at once.
    startPositionPixels =
        currentPositionPixels + engine::Vec2::Normalized(startPositionPixels - currentPositionPixels) * maxValueInPixels;
  }
  UpdateVisualPosition();
}

void FollowJoystick::UpdateVisualPosition() {
  engine::RectTransform* rect = rectTransform.Get();
  if (!rect) return;
  engine::Vector2 local{0, 0};
  // If the conversion fails, the graphic stays where it was.
  if (Core::Base* b = joystickBase.Get(); b && engine::ScreenToLocal(rect, startPositionPixels, nullptr, local))
    b->SetAnchoredPosition(local);
  if (Core::Base* k = joystickStick.Get(); k && engine::ScreenToLocal(rect, currentPositionPixels, nullptr, local))
    k->SetAnchoredPosition(local);
}

float FollowJoystick::GetHorizontal() {
  if (maxValueInPixels <= 0.f) return 0.f;
  // Rounding in the moved start can push the ratio slightly past 1, which the clamp removes.
  return engine::Clamp((currentPositionPixels.x - startPositionPixels.x) / maxValueInPixels, -1.f, 1.f);
}

float FollowJoystick::GetVertical() {
  if (maxValueInPixels <= 0.f) return 0.f;
  return engine::Clamp((currentPositionPixels.y - startPositionPixels.y) / maxValueInPixels, -1.f, 1.f);
}

void FollowJoystick::Fields(engine::FieldVisitor& v, FollowJoystick& self) {
  v("maxValueInPixels", self.maxValueInPixels);
  VisualFields(v, self);
}

void FollowJoystick::CheckContent(const FollowJoystick& self, engine::ContentCheck& check) {
  if (!(self.maxValueInPixels > 0.f))
    check.Error("maxValueInPixels", "must be positive (the stick's travel radius divides its offset)");
}

}  // namespace Corvo::UI
