#pragma once
// FollowJoystick: a joystick whose base is dragged along behind the finger. All arithmetic is in
// screen pixels: when the finger is more than maxValueInPixels from the start, the start moves
// onto the line to the finger at exactly that distance. Horizontal / vertical are
// (current - start) / maxValueInPixels, each clamped to [-1, 1]. The graphics are placed at the
// local points of both positions in the joystick's rectangle (overlay: no camera), unclamped.
//
// Down, up and showVisualWhenTouch behave as in FixedJoystick. A radius that is not positive
// gives no travel: the start stays on the finger and both axes read 0 (content validation rejects
// such a radius).
#include "engine/math/math.h"
#include "engine/object/object.h"
#include "input/sources/smart_input.h"

namespace engine {
class FieldVisitor;
class ContentCheck;
class RectTransform;
}  // namespace engine

namespace Corvo::UI {

class FollowJoystick : public SmartInput {
 public:
  float maxValueInPixels = 100.f;
  bool showVisualWhenTouch = false;
  engine::Ref<Core::Base> joystickBase;
  engine::Ref<Core::Base> joystickStick;

  bool isPointerDown = false;
  bool isDraging = false;
  engine::Vector2 startPositionPixels{0, 0};
  engine::Vector2 currentPositionPixels{0, 0};
  // The joystick's own screen rectangle, fetched at creation.
  engine::Ref<engine::RectTransform> rectTransform;

  void OnCreate() override;
  void OnEnable() override;

  void OnDrag(engine::PointerEvent& data) override;
  void OnPointerUp(engine::PointerEvent& data) override;
  void OnPointerDown(engine::PointerEvent& data) override;

  [[nodiscard]] bool IsPointerDown() override { return isPointerDown; }
  [[nodiscard]] bool IsDraging() override { return TakeFlag(isDraging); }
  [[nodiscard]] float GetHorizontal() override;
  [[nodiscard]] float GetVertical() override;

  static void Fields(engine::FieldVisitor& v, FollowJoystick& self);
  static void CheckContent(const FollowJoystick& self, engine::ContentCheck& check);

 private:
  void UpdateVisualPosition();
  void SetVisible(bool visible);
};

}  // namespace Corvo::UI
