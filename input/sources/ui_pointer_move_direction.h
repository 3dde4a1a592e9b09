#pragma once
// UIPointerMoveDirection: the direction of the last drag movement that passed a threshold. Every
// instance shares the two static vectors. On each drag notification with movement d:
//   |d| > threshold                 -> delta = d + thresholdDelta, thresholdDelta = 0
//   else |thresholdDelta| > threshold -> delta = thresholdDelta, thresholdDelta = 0 (d is dropped)
//   else                            -> thresholdDelta += d
// The comparisons are strict: a step of exactly the threshold accumulates.
#include "engine/canvas/pointer_dispatch.h"
#include "engine/math/math.h"
#include "engine/object/component.h"

namespace engine {
class FieldVisitor;
}

namespace Corvo::Utils {

class UIPointerMoveDirection : public engine::Behaviour, public engine::DragListener {
 public:
  float threshold = 5.f;  // screen pixels

  // Drag movement accumulated while each single step stayed at or below the threshold.
  static inline engine::Vector2 thresholdDelta{0, 0};
  // The last movement accepted as a direction.
  static inline engine::Vector2 delta{0, 0};

  // `delta` normalised; the zero vector while nothing has been accepted.
  [[nodiscard]] static engine::Vector2 GetPointerMoveDirection();

  void OnCreate() override;
  void OnDrag(engine::PointerEvent& data) override;

  static void Fields(engine::FieldVisitor& v, UIPointerMoveDirection& self);

 private:
  static void ResetStatics();
};

}  // namespace Corvo::Utils
