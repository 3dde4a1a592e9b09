/*
 * Holds the shared input values and drives a two-state pointer machine. Sources write through the
 * static setters, and OnFrame lets the current state read the pointer flag and switch states
 * through ChangeState.
 */
#include "input/manager/input_manager.h"

#include "engine/loop/engine.h"
#include "input/manager/input_manager_state.h"
#include "input/manager/input_manager_state_pointer_stay.h"
#include "input/manager/input_manager_state_pointer_up.h"

namespace Corvo::Core {

InputManager::InputManager() = default;
InputManager::~InputManager() = default;

void InputManager::EnsureResetRegistered() {
  // Once per process; the engine runs it at every engine start and end.
  static const bool registered = (engine::Engine::AddResetHook(&ResetValues), true);
  (void)registered;
}

void InputManager::ResetValues() {
  isPointerDown = false;
  isDraging = false;
  horizontal = 0.f;
  vertical = 0.f;
}

// The setters register the hook themselves, since a source may write before any manager has been
// created.
bool InputManager::SetIsPointerDown(bool value) {
  EnsureResetRegistered();
  return isPointerDown = value;
}

bool InputManager::SetIsDraging(bool value) {
  EnsureResetRegistered();
  return isDraging = value;
}

float InputManager::SetHorizontal(float value) {
  EnsureResetRegistered();
  return horizontal = value;
}

float InputManager::SetVertical(float value) {
  EnsureResetRegistered();
  return vertical = value;
}

void InputManager::ChangeState(InputManagerState* state) {
  if (state == currentState) return;
  if (currentState) currentState->OnExit();
  // Switched before OnEnter, so a state that calls ChangeState from there leaves itself and not
  // the old state.
  currentState = state;
  if (currentState) currentState->OnEnter();
}

void InputManager::OnCreate() {
  BaseSingleton::OnCreate();
  EnsureResetRegistered();
  // Both states must exist before the first update, because each one switches to the other through
  // these pointers.
  statePointerUp = std::make_unique<InputManagerStatePointerUp>(this);
  statePointerStay = std::make_unique<InputManagerStatePointerStay>(this);
  ChangeState(statePointerUp.get());
}

void InputManager::OnFrame() {
  if (currentState) currentState->OnUpdate();
}

}  // namespace Corvo::Core
