/*
 * Copies this source's values into the InputManager statics each frame; with several sources
 * running, the last one to write wins.
 */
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

}  // namespace Corvo::UI
