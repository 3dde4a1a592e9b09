#pragma once
// InputManager: the process-wide steering values and the pointer broadcasts.
//
// The active input source (a SmartInput) writes four values every frame: pointer down, dragged
// since its last poll, horizontal and vertical. They are statics, so there is one set per process;
// they persist across levels and are cleared only when an engine starts or ends. The manager (a
// scene singleton) turns the pointer-down value into the broadcasts PointerDown (the first frame it
// finds the finger down), PointerStay (every later frame while it stays down) and PointerUp (the
// first frame it finds it lifted), through its two states.
//
// The source and the manager both run in the frame step, in creation order: with the source
// created first, a press reaches the broadcasts in the frame the canvas dispatch delivered it;
// otherwise one frame later. A press and a release delivered in the same frame raise nothing.
#include <memory>

#include "core/base/base_singleton.h"

namespace Corvo::Core {

class InputManagerState;
class InputManagerStatePointerUp;
class InputManagerStatePointerStay;

class InputManager : public Utils::BaseSingleton<InputManager> {
 public:
  InputManager();
  ~InputManager() override;

  [[nodiscard]] static bool IsPointerDown() { return isPointerDown; }
  [[nodiscard]] static bool IsDraging() { return isDraging; }
  [[nodiscard]] static float GetHorizontal() { return horizontal; }
  [[nodiscard]] static float GetVertical() { return vertical; }
  // Each stores the value and returns it.
  static bool SetIsPointerDown(bool value);
  static bool SetIsDraging(bool value);
  static float SetHorizontal(float value);
  static float SetVertical(float value);

  // Nothing when `state` is already current; else OnExit of the current one (if any), then the
  // new one becomes current and gets OnEnter.
  void ChangeState(InputManagerState* state);

  // Creation: registers the singleton, creates both states and enters pointer-up.
  void OnCreate() override;
  // Every frame: OnUpdate of the current state.
  void OnFrame() override;

  InputManagerState* currentState = nullptr;
  std::unique_ptr<InputManagerStatePointerUp> statePointerUp;
  std::unique_ptr<InputManagerStatePointerStay> statePointerStay;

 private:
  static void EnsureResetRegistered();
  static void ResetValues();

  static inline bool isPointerDown = false;
  static inline bool isDraging = false;
  static inline float horizontal = 0.f;
  static inline float vertical = 0.f;
};

}  // namespace Corvo::Core
