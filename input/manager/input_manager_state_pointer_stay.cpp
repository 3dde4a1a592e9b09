/*
 * Reports a held pointer each frame until the shared flag clears, then hands over to the
 * pointer-up state.
 */
#include "input/manager/input_manager_state_pointer_stay.h"

#include "core/events/events.h"
#include "input/manager/input_manager.h"
#include "input/manager/input_manager_state_pointer_up.h"

namespace Corvo::Core {

void InputManagerStatePointerStay::OnUpdate() {
  if (InputManager::IsPointerDown()) {
    Events::PointerStay.Call();
    return;
  }
  // Listeners run while this state is still current.
  Events::PointerUp.Call();
  host->ChangeState(host->statePointerUp.get());
}

}  // namespace Corvo::Core
