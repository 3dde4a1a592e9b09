#pragma once
// Touchpad: reports swipe deltas. Each drag notification stores the pointer's movement since its
// previous notification; each poll of an axis reports the stored delta times the axis'
// sensitivity once, and 0 when it equals the delta reported before it (so a touchpad at rest
// reads 0 from the second poll after a drag on, and so do two identical deltas in a row).
// Down and up clear the delta.
#include "engine/math/math.h"
#include "input/sources/smart_input.h"

namespace engine {
class FieldVisitor;
}

namespace Corvo::UI {

class Touchpad : public SmartInput {
 public:
  float horizontalSensitivity = 1.f;
  float verticalSensitivity = 1.f;

  engine::Vector2 previousDelta{0, 0};
  engine::Vector2 currentDelta{0, 0};

  void OnDrag(engine::PointerEvent& data) override;
  void OnPointerUp(engine::PointerEvent& data) override;
  void OnPointerDown(engine::PointerEvent& data) override;

  [[nodiscard]] float GetHorizontal() override;
  [[nodiscard]] float GetVertical() override;

  static void Fields(engine::FieldVisitor& v, Touchpad& self);
};

}  // namespace Corvo::UI
