#pragma once
// The pointer-stay state: PointerStay every frame the finger stays down (from the frame after
// PointerDown on); the first frame that finds it lifted raises PointerUp and goes back to the
// pointer-up state.
#include "input/manager/input_manager_state.h"

namespace Corvo::Core {

class InputManagerStatePointerStay final : public InputManagerState {
 public:
  using InputManagerState::InputManagerState;
  void OnUpdate() override;
};

}  // namespace Corvo::Core
