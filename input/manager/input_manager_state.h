#pragma once
// InputManagerState: one state of the input manager's pointer machine. The manager enters and
// leaves states through InputManager::ChangeState and calls OnUpdate of the current one every
// frame. All three operations do nothing in the base.
namespace Corvo::Core {

class InputManager;

class InputManagerState {
 public:
  explicit InputManagerState(InputManager* owner) : host(owner) {}
  virtual ~InputManagerState() = default;
  InputManagerState(const InputManagerState&) = delete;
  InputManagerState& operator=(const InputManagerState&) = delete;

  virtual void OnEnter() {}
  virtual void OnExit() {}
  virtual void OnUpdate() {}

 protected:
  InputManager* host;  // the manager that owns this state; it outlives it
};

}  // namespace Corvo::Core
