#pragma once
// FollowJoystick: a joystick whose base is dragged along behind the finger. All arithmetic is in
// screen pixels: when the finger is more than maxValueInPixels from the start, the start moves
// onto the line to the finger at exactly that distance. Horizontal / vertical are
// (current - start) / maxValueInPixels, each clamped to [-1, 1]. The graphics are placed at the
// local points of both positions in the joystick's rectangle (overlay: no camera), unclamped.
//
// Down, up and showVisualWhenTouch are JoystickInput's. A radius that is not positive gives no
// travel: the start stays on the finger and both axes read 0 (content validation rejects such a
// radius).
#include "input/sources/joystick_input.h"

namespace engine {
class FieldVisitor;
class ContentCheck;
}  // namespace engine

namespace Corvo::UI {

class FollowJoystick : public JoystickInput {
 public:
  float maxValueInPixels = 100.f;

  void OnDrag(engine::PointerEvent& data) override;

  [[nodiscard]] float GetHorizontal() override;
  [[nodiscard]] float GetVertical() override;

  static void Fields(engine::FieldVisitor& v, FollowJoystick& self);
  static void CheckContent(const FollowJoystick& self, engine::ContentCheck& check);

 private:
  void UpdateVisualPosition() override;
};

}  // namespace Corvo::UI
