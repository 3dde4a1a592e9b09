#pragma once
// The pointer-up state (the initial one): the first frame that finds a finger down raises
// PointerDown and moves to the pointer-stay state.
#include "input/manager/input_manager_state.h"

namespace Corvo::Core {

class InputManagerStatePointerUp final : public InputManagerState {
 public:
  using InputManagerState::InputManagerState;
  void OnUpdate() override;
};

}  // namespace Corvo::Core
