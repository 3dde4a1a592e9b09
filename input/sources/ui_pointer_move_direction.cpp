/*
 * Turns drag events into one shared direction: OnDrag feeds the two static vectors and
 * GetPointerMoveDirection normalises delta on demand. OnCreate registers the hook that zeroes
 * both, since statics outlive the instances.
 */
#include "input/sources/ui_pointer_move_direction.h"

#include <glm/geometric.hpp>

#include "engine/content/field_visitor.h"
#include "engine/loop/engine.h"

namespace Corvo::Utils {

engine::Vector2 UIPointerMoveDirection::GetPointerMoveDirection() { return engine::Vec2::Normalized(delta); }

void UIPointerMoveDirection::OnCreate() { engine::Engine::AddResetHook(&ResetStatics); }

void UIPointerMoveDirection::ResetStatics() {
  thresholdDelta = {0, 0};
  delta = {0, 0};
}

void UIPointerMoveDirection::OnDrag(engine::PointerEvent& data) {
  const engine::Vector2 d = data.delta;
  if (glm::length(d) > threshold) {
    delta = d + thresholdDelta;
    thresholdDelta = {0, 0};
  } else if (glm::length(thresholdDelta) > threshold) {
    // With threshold 5, two steps of (3, 0) accumulate (6, 0); a third one lands here.
    delta = thresholdDelta;
    thresholdDelta = {0, 0};
  } else {
    thresholdDelta += d;
  }
}

void UIPointerMoveDirection::Fields(engine::FieldVisitor& v, UIPointerMoveDirection& self) {
  v("threshold", self.threshold);
}

}  // namespace Corvo::Utils
