#pragma once
// FixedJoystick: a joystick whose base stays where the finger first touched; the stick follows the
// finger, clamped to a circle of radius maxValueInRect (local units of the joystick's own
// rectangle) around the base.
//
// Down, up and showVisualWhenTouch are JoystickInput's; drag: the current position follows the
// finger. The visual update converts both positions to local points of the joystick's rectangle
// (screen-space overlay: no camera), clamps the current one to the circle and places joystickBase
// and joystickStick there. Horizontal / vertical are (stick - base) / maxValueInRect: length at
// most 1.
//
// When a graphic is absent the values come from the clamped local points themselves, which is
// where the graphics would have been placed. A radius that is not positive gives no travel: the
// stick stays on the base and both axes read 0 (content validation rejects such a radius).
#include "engine/math/math.h"
#include "input/sources/joystick_input.h"

namespace engine {
class FieldVisitor;
class ContentCheck;
}  // namespace engine

namespace Corvo::UI {

class FixedJoystick : public JoystickInput {
 public:
  float maxValueInRect = 100.f;

  void OnDrag(engine::PointerEvent& data) override;

  [[nodiscard]] float GetHorizontal() override;
  [[nodiscard]] float GetVertical() override;

  static void Fields(engine::FieldVisitor& v, FixedJoystick& self);
  static void CheckContent(const FixedJoystick& self, engine::ContentCheck& check);

 private:
  void UpdateVisualPosition() override;
  // (stick - base) in local units, from the graphics when both are there.
  [[nodiscard]] engine::Vector2 StickOffset() const;

  engine::Vector2 localStart_{0, 0};    // base position of the last visual update
  engine::Vector2 localCurrent_{0, 0};  // clamped stick position of the last visual update
};

}  // namespace Corvo::UI
