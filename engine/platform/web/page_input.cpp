#include "engine/platform/web/page_input.h"

#include <algorithm>

namespace engine::web {

void PageInput::SetSizes(Vector2 cssSize, Vector2Int pixelSize) {
  css_ = {std::max(cssSize.x, 1.f), std::max(cssSize.y, 1.f)};
  pixels_ = {std::max(pixelSize.x, 1), std::max(pixelSize.y, 1)};
}

Vector2 PageInput::ToScreen(float x, float y) const {
  const float sx = static_cast<float>(pixels_.x) / css_.x, sy = static_cast<float>(pixels_.y) / css_.y;
  return {x * sx, static_cast<float>(pixels_.y) - y * sy};
}

KeyCode PageInput::MapKey(std::string_view code) {
  // The engine's letter and digit keys are their lower-case ASCII characters.
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<KeyCode>(code[3] - 'A' + 'a');
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return static_cast<KeyCode>(code[5]);
  if (code == "Space") return KeyCode::Space;
  if (code == "Escape") return KeyCode::Escape;
  if (code == "Enter" || code == "NumpadEnter") return KeyCode::Return;
  if (code == "ArrowUp") return KeyCode::UpArrow;
  if (code == "ArrowDown") return KeyCode::DownArrow;
  if (code == "ArrowRight") return KeyCode::RightArrow;
  if (code == "ArrowLeft") return KeyCode::LeftArrow;
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
    int n = 0;
    for (char c : code.substr(1)) {
      if (c < '0' || c > '9') return KeyCode::None;
      n = n * 10 + (c - '0');
    }
    // F1..F12 follow F1 consecutively.
    if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
  }
  return KeyCode::None;
}

void PageInput::MouseDown(int button, float x, float y) {
  if (button != 0 || fingerIsPointer_ || mouseHeld_) return;
  lastPointer_ = ToScreen(x, y);
  mouseHeld_ = true;
  Input::QueuePointerDown(lastPointer_);
}

void PageInput::MouseMove(float x, float y) {
  if (fingerIsPointer_) return;
  lastPointer_ = ToScreen(x, y);
  Input::QueuePointerMove(lastPointer_);
}

void PageInput::MouseUp(int button, float x, float y) {
  if (button != 0 || !mouseHeld_) return;
  lastPointer_ = ToScreen(x, y);
  mouseHeld_ = false;
  Input::QueuePointerUp(lastPointer_);
}

void PageInput::TouchStart(long id, float x, float y) {
  if (std::find(fingers_.begin(), fingers_.end(), id) == fingers_.end()) fingers_.push_back(id);
  // A finger becomes the pointer only when nothing else holds it.
  if (!fingerIsPointer_ && !mouseHeld_ && fingers_.size() == 1) {
    fingerIsPointer_ = true;
    pointerFinger_ = id;
    lastPointer_ = ToScreen(x, y);
    Input::QueuePointerDown(lastPointer_);
  }
  Input::QueueTouchCount(fingers());
}

void PageInput::TouchMove(long id, float x, float y) {
  if (!fingerIsPointer_ || id != pointerFinger_) return;
  lastPointer_ = ToScreen(x, y);
  Input::QueuePointerMove(lastPointer_);
}

void PageInput::TouchEnd(long id, float x, float y) {
  auto it = std::find(fingers_.begin(), fingers_.end(), id);
  if (it == fingers_.end()) return;
  fingers_.erase(it);
  if (fingerIsPointer_ && id == pointerFinger_) {
    fingerIsPointer_ = false;
    lastPointer_ = ToScreen(x, y);
    Input::QueuePointerUp(lastPointer_);
  }
  Input::QueueTouchCount(fingers());
}

bool PageInput::KeyDown(std::string_view code, bool repeat) {
  const KeyCode k = MapKey(code);
  if (k == KeyCode::None) return false;
  if (repeat) return true;
  if (std::find(keysHeld_.begin(), keysHeld_.end(), k) == keysHeld_.end()) keysHeld_.push_back(k);
  Input::QueueKeyDown(k);
  return true;
}

bool PageInput::KeyUp(std::string_view code) {
  const KeyCode k = MapKey(code);
  if (k == KeyCode::None) return false;
  auto it = std::find(keysHeld_.begin(), keysHeld_.end(), k);
  if (it != keysHeld_.end()) keysHeld_.erase(it);
  Input::QueueKeyUp(k);
  return true;
}

void PageInput::ReleaseAll() {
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

}  // namespace engine::web
