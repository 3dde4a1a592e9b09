#pragma once
// SmartInput: the base of every on-screen input source. It receives the canvas pointer dispatch's
// drag, up and down notifications on its own object (its object needs a raycast-target graphic)
// and, every frame, polls its four values in this order and stores each in the InputManager:
// IsPointerDown, IsDraging, GetHorizontal, GetVertical.
//
// Every source keeps its pointer state here: its down / up notifications set and clear
// isPointerDown, its drag notifications set isDraging. IsDraging is a one-shot flag: true at most
// once per drag notification burst, cleared by the poll that reads it.
#include <utility>

#include "core/base/base.h"
#include "engine/canvas/pointer_dispatch.h"

namespace Corvo::UI {

class SmartInput : public Core::Base,
                   public engine::DragListener,
                   public engine::PointerUpListener,
                   public engine::PointerDownListener {
 public:
  bool isPointerDown = false;
  bool isDraging = false;

  [[nodiscard]] virtual bool IsPointerDown() { return isPointerDown; }
  // False when the flag is clear, else clears it and returns true.
  [[nodiscard]] virtual bool IsDraging() { return std::exchange(isDraging, false); }
  [[nodiscard]] virtual float GetHorizontal() = 0;
  [[nodiscard]] virtual float GetVertical() = 0;

  void OnFrame() override;

 protected:
  SmartInput() = default;
};

}  // namespace Corvo::UI
