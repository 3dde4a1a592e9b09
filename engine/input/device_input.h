#pragma once
// DeviceInput: a window's or page's mouse, fingers and keys queued into Input under one set of
// rules, which every platform backend follows (it converts positions and key names, this does
// the rest).
//
// The mouse (its main button) is the pointer. Touch: the first finger down is the pointer until
// it lifts, when nothing else holds the pointer; other fingers only change the touch count, and
// the mouse is ignored while a finger is the pointer. Keys are held until released; the caller
// drops auto-repeats. ReleaseAll (focus lost, page hidden) lets go of the pointer, every finger
// and every key, so nothing stays stuck.
#include <cstdint>
#include <vector>

#include "engine/input/input.h"
#include "engine/math/math.h"

namespace engine {

class DeviceInput {
 public:
  using FingerId = std::int64_t;

  // Positions are screen pixels, origin bottom-left.
  void MouseDown(Vector2 position);
  void MouseMove(Vector2 position);
  void MouseUp(Vector2 position);
  void FingerDown(FingerId id, Vector2 position);
  void FingerMove(FingerId id, Vector2 position);
  // A finger lifted (or its touch cancelled); one not down is ignored.
  void FingerUp(FingerId id, Vector2 position);
  void KeyDown(KeyCode key);
  void KeyUp(KeyCode key);
  void ReleaseAll();

  [[nodiscard]] int fingers() const { return static_cast<int>(fingers_.size()); }

 private:
  bool mouseHeld_ = false;
  bool fingerIsPointer_ = false;
  FingerId pointerFinger_ = 0;
  Vector2 lastPointer_{0, 0};
  std::vector<FingerId> fingers_;  // held, in the order they went down
  std::vector<KeyCode> keysHeld_;
};

}  // namespace engine
