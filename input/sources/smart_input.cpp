#include "input/sources/smart_input.h"

#include "input/manager/input_manager.h"

namespace Corvo::UI {

void SmartInput::OnFrame() {
  using Core::InputManager;
  InputManager::SetIsPointerDown(IsPointerDown());
  InputManager::SetIsDraging(IsDraging());
  InputManager::SetHorizontal(GetHorizontal());
  InputManager::SetVertical(GetVertical());
}

bool SmartInput::TakeFlag(bool& flag) {
  if (!flag) return false;
  flag = false;
  return true;
}

}  // namespace Corvo::UI
