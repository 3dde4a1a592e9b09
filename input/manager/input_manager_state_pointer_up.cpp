/*
 * Waits for the shared pointer flag, then announces the press and hands over to the pointer-stay
 * state.
 */
#include "input/manager/input_manager_state_pointer_up.h"

#include "core/events/events.h"
#include "input/manager/input_manager.h"
#include "input/manager/input_manager_state_pointer_stay.h"

namespace Corvo::Core {

void InputManagerStatePointerUp::OnUpdate() {
  if (!InputManager::IsPointerDown()) return;
  // PointerStay first comes on a later update.
  Events::PointerDown.Call();
  host->ChangeState(host->statePointerStay.get());
}

}  // namespace Corvo::Core
