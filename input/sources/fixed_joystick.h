#pragma once
// FixedJoystick: a joystick whose base stays where the finger first touched; the stick follows the
// finger, clamped to a circle of radius maxValueInRect (local units of the joystick's own
// rectangle) around the base.
//
// Down: the start and current positions become the pointer's screen position; drag: the current
// one follows; up: it returns onto the start, so the next poll reads 0 on both axes. The visual
// update converts both to local points of the joystick's rectangle (screen-space overlay: no
// camera), clamps the current one to the circle and places joystickBase and joystickStick there.
// Horizontal / vertical are (stick - base) / maxValueInRect: length at most 1.
//
// With showVisualWhenTouch the two graphics are shown only while a finger is down (hidden when the
// component is enabled). Either graphic may be absent: the values then come from the clamped local
// points themselves, which is where the graphics would have been placed. A radius that is not
// positive gives no travel: the stick stays on the base and both axes read 0 (content validation
// rejects such a radius).
#include "engine/math/math.h"
#include "engine/object/object.h"
#include "input/sources/smart_input.h"

namespace engine {
class FieldVisitor;
class ContentCheck;
class RectTransform;
}  // namespace engine

namespace Corvo::UI {

class FixedJoystick : public SmartInput {
 public:
  float maxValueInRect = 100.f;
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

  static void Fields(engine::FieldVisitor& v, FixedJoystick& self);
  static void CheckContent(const FixedJoystick& self, engine::ContentCheck& check);

 private:
  void UpdateVisualPosition();
  void SetVisible(bool visible);
  // (stick - base) in local units, from the graphics when both are there.
  [[nodiscard]] engine::Vector2 StickOffset() const;

  engine::Vector2 localStart_{0, 0};    // base position of the last visual update
  engine::Vector2 localCurrent_{0, 0};  // clamped stick position of the last visual update
};

}  // namespace Corvo::UI
