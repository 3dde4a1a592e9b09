#pragma once
// JoystickInput: what the two joysticks share — a base graphic and a stick graphic placed over
// the joystick's own rectangle, and the press that starts and ends a steer.
//
// Down: the start and current positions become the pointer's screen position; up: the current
// one returns onto the start, so the next poll reads 0 on both axes. Both then place the graphics
// through UpdateVisualPosition, which each joystick defines, as it defines its drag.
//
// With showVisualWhenTouch the two graphics are shown only while a finger is down (hidden when the
// component is enabled). Either graphic may be absent.
#include "engine/math/math.h"
#include "engine/object/object.h"
#include "input/sources/smart_input.h"

namespace engine {
class FieldVisitor;
class RectTransform;
}  // namespace engine

namespace Corvo::UI {

class JoystickInput : public SmartInput {
 public:
  bool showVisualWhenTouch = false;
  engine::Ref<Core::Base> joystickBase;
  engine::Ref<Core::Base> joystickStick;

  engine::Vector2 startPositionPixels{0, 0};
  engine::Vector2 currentPositionPixels{0, 0};
  // The joystick's own screen rectangle, fetched at creation.
  engine::Ref<engine::RectTransform> rectTransform;

  void OnCreate() override;
  void OnEnable() override;

  void OnPointerUp(engine::PointerEvent& data) override;
  void OnPointerDown(engine::PointerEvent& data) override;

 protected:
  JoystickInput() = default;
  // The shared content fields, which each joystick lists after its radius.
  static void VisualFields(engine::FieldVisitor& v, JoystickInput& self);
  // Places joystickBase and joystickStick for the current start and current positions.
  virtual void UpdateVisualPosition() = 0;

 private:
  void SetVisible(bool visible);
};

}  // namespace Corvo::UI
