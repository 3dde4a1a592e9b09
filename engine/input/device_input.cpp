/*
 * Turns mouse, finger and key calls into queued Input events while tracking who holds the single
 * pointer. mouseHeld_ and fingerIsPointer_ are never both true: FingerDown claims the pointer only
 * while the mouse is up, and MouseDown returns while a finger has it. Each accepted pointer call
 * also stores its position, so ReleaseAll can queue the up event where the pointer last was.
 */
#include "engine/input/device_input.h"

#include <algorithm>

namespace engine {

void DeviceInput::MouseDown(Vector2 position) {
  if (fingerIsPointer_) return;
  lastPointer_ = position;
  mouseHeld_ = true;
  Input::QueuePointerDown(position);
}

void DeviceInput::MouseMove(Vector2 position) {
  if (fingerIsPointer_) return;
  lastPointer_ = position;
  Input::QueuePointerMove(position);
}

void DeviceInput::MouseUp(Vector2 position) {
  // Drops a release whose press was ignored because a finger was the pointer.
  if (!mouseHeld_) return;
  lastPointer_ = position;
  mouseHeld_ = false;
  Input::QueuePointerUp(position);
}

void DeviceInput::FingerDown(FingerId id, Vector2 position) {
  // A repeated down must not add a second entry: FingerUp erases one, so the touch count would
  // stay too high.
  if (std::find(fingers_.begin(), fingers_.end(), id) == fingers_.end()) fingers_.push_back(id);
  // A finger becomes the pointer only when nothing else holds it.
  if (!fingerIsPointer_ && !mouseHeld_ && fingers_.size() == 1) {
    fingerIsPointer_ = true;
    pointerFinger_ = id;
    lastPointer_ = position;
    Input::QueuePointerDown(position);
  }
  Input::QueueTouchCount(fingers());
}

void DeviceInput::FingerMove(FingerId id, Vector2 position) {
  if (!fingerIsPointer_ || id != pointerFinger_) return;
  lastPointer_ = position;
  Input::QueuePointerMove(position);
}

void DeviceInput::FingerUp(FingerId id, Vector2 position) {
  auto it = std::find(fingers_.begin(), fingers_.end(), id);
  if (it == fingers_.end()) return;
  fingers_.erase(it);
  if (fingerIsPointer_ && id == pointerFinger_) {
    // Fingers still down do not inherit the pointer.
    fingerIsPointer_ = false;
    lastPointer_ = position;
    Input::QueuePointerUp(position);
  }
  Input::QueueTouchCount(fingers());
}

void DeviceInput::KeyDown(KeyCode key) {
  if (std::find(keysHeld_.begin(), keysHeld_.end(), key) == keysHeld_.end()) keysHeld_.push_back(key);
  Input::QueueKeyDown(key);
}

void DeviceInput::KeyUp(KeyCode key) {
  auto it = std::find(keysHeld_.begin(), keysHeld_.end(), key);
  if (it != keysHeld_.end()) keysHeld_.erase(it);
  Input::QueueKeyUp(key);
}

void DeviceInput::ReleaseAll() {
  // Must run before the flags are cleared, as they tell whether an up event is owed.
  if (mouseHeld_ || fingerIsPointer_) Input::QueuePointerUp(lastPointer_);
  mouseHeld_ = false;
  fingerIsPointer_ = false;
  if (!fingers_.empty()) {
    fingers_.clear();
    Input::QueueTouchCount(0);
  }
  for (KeyCode k : keysHeld_) Input::QueueKeyUp(k);
  keysHeld_.clear();
}

}  // namespace engine
