#pragma once
// SmartInput: the base of every on-screen input source. It receives the canvas pointer dispatch's
// drag, up and down notifications on its own object (its object needs a raycast-target graphic)
// and, every frame, polls its four values in this order and stores each in the InputManager:
// IsPointerDown, IsDraging, GetHorizontal, GetVertical.
//
// IsDraging of every source is a one-shot flag: true at most once per drag notification burst,
// cleared by the poll that reads it.
#include "core/base/base.h"
#include "engine/canvas/pointer_dispatch.h"

namespace Corvo::UI {

class SmartInput : public Core::Base,
                   public engine::DragListener,
                   public engine::PointerUpListener,
                   public engine::PointerDownListener {
 public:
  [[nodiscard]] virtual bool IsPointerDown() = 0;
  [[nodiscard]] virtual bool IsDraging() = 0;
  [[nodiscard]] virtual float GetHorizontal() = 0;
  [[nodiscard]] virtual float GetVertical() = 0;

  void OnFrame() override;

 protected:
  SmartInput() = default;
  // The one-shot read of a drag flag: false when clear, else clears it and returns true.
  static bool TakeFlag(bool& flag);
};

}  // namespace Corvo::UI
