/*
 * Translates SDL events into calls on Input, remembering what is held so that it can be released
 * later. Handle is the entry point and converts positions with the sizes from the last SetSizes,
 * which must therefore be refreshed when the window changes. Mouse and touch share one pointer:
 * mouseHeld_ and fingerIsPointer_ are never both true, because each kind of press is refused while
 * the other holds it. lastPointer_ gives ReleaseAll a position for the release.
 */
#include "engine/platform/desktop/sdl_input.h"

#include <algorithm>

namespace engine::desktop {

void SdlInput::SetSizes(Vector2Int windowSize, Vector2Int drawableSize) {
  // At least 1 in each direction, so MouseToScreen never divides by zero.
  window_ = {std::max(windowSize.x, 1), std::max(windowSize.y, 1)};
  drawable_ = {std::max(drawableSize.x, 1), std::max(drawableSize.y, 1)};
}

// Scales window units to pixels and flips y. With an 800x600 window and a 1600x1200 drawable,
// mouse (0, 0) becomes (1, 1199).
Vector2 SdlInput::MouseToScreen(int x, int y) const {
  float sx = static_cast<float>(drawable_.x) / static_cast<float>(window_.x);
  float sy = static_cast<float>(drawable_.y) / static_cast<float>(window_.y);
  // Pixel centres: window row 0 is the top row, which is screen row height - 1.
  return {(static_cast<float>(x) + 0.5f) * sx, static_cast<float>(drawable_.y) - (static_cast<float>(y) + 0.5f) * sy};
}

// Touch positions are already fractions, so the window size plays no part: (0.25, 0.25) on
// 1600x1200 becomes (400, 900).
Vector2 SdlInput::TouchToScreen(float x, float y) const {
  return {x * static_cast<float>(drawable_.x), (1.f - y) * static_cast<float>(drawable_.y)};
}

KeyCode SdlInput::MapKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(key);  // same letters
  // The cast relies on KeyCode using SDL's values for digits, as for letters.
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(key);
  switch (key) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    default: break;
  }
  // F1..F12 follow F1 consecutively.
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  return KeyCode::None;
}

void SdlInput::QueueTouchCount() { Input::QueueTouchCount(static_cast<int>(fingers_.size())); }

// Returns true for input events even when they are deliberately ignored; false is left for event
// types not handled here.
bool SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerIsPointer_) return true;
      lastPointer_ = MouseToScreen(e.button.x, e.button.y);
      mouseHeld_ = true;
      Input::QueuePointerDown(lastPointer_);
      return true;
    case SDL_MOUSEBUTTONUP:
      // A release counts only if its press was accepted. One pressed while a finger was the
      // pointer is dropped here.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseHeld_) return true;
      lastPointer_ = MouseToScreen(e.button.x, e.button.y);
      mouseHeld_ = false;
      Input::QueuePointerUp(lastPointer_);
      return true;
    case SDL_MOUSEMOTION:
      // Moves are queued with or without the button held.
      if (e.motion.which == SDL_TOUCH_MOUSEID || fingerIsPointer_) return true;
      lastPointer_ = MouseToScreen(e.motion.x, e.motion.y);
      Input::QueuePointerMove(lastPointer_);
      return true;
    case SDL_FINGERDOWN: {
      // A finger already listed is not added again, which keeps the touch count right.
      if (std::find(fingers_.begin(), fingers_.end(), e.tfinger.fingerId) == fingers_.end())
        fingers_.push_back(e.tfinger.fingerId);
      // A finger becomes the pointer only when nothing else holds it.
      if (!fingerIsPointer_ && !mouseHeld_ && fingers_.size() == 1) {
        // If the pointer finger lifts while a second stays down, that one is not promoted, and a
        // third finger makes the list two long, so it is refused too. A new pointer needs all
        // fingers lifted first.
        fingerIsPointer_ = true;
        pointerFinger_ = e.tfinger.fingerId;
        lastPointer_ = TouchToScreen(e.tfinger.x, e.tfinger.y);
        Input::QueuePointerDown(lastPointer_);
      }
      QueueTouchCount();
      return true;
    }
    case SDL_FINGERMOTION:
      if (fingerIsPointer_ && e.tfinger.fingerId == pointerFinger_) {
        lastPointer_ = TouchToScreen(e.tfinger.x, e.tfinger.y);
        Input::QueuePointerMove(lastPointer_);
      }
      return true;
    case SDL_FINGERUP: {
      auto it = std::find(fingers_.begin(), fingers_.end(), e.tfinger.fingerId);
      // Removed before QueueTouchCount below, so the count no longer includes this finger.
      if (it != fingers_.end()) fingers_.erase(it);
      if (fingerIsPointer_ && e.tfinger.fingerId == pointerFinger_) {
        fingerIsPointer_ = false;
        lastPointer_ = TouchToScreen(e.tfinger.x, e.tfinger.y);
        Input::QueuePointerUp(lastPointer_);
      }
      QueueTouchCount();
      return true;
    }
    case SDL_KEYDOWN: {
      if (e.key.repeat) return true;
      KeyCode k = MapKey(e.key.keysym.sym);
      if (k == KeyCode::None) return true;
      // Each key is listed once, so ReleaseAll queues one release for it.
      if (std::find(keysHeld_.begin(), keysHeld_.end(), k) == keysHeld_.end()) keysHeld_.push_back(k);
      Input::QueueKeyDown(k);
      return true;
    }
    case SDL_KEYUP: {
      KeyCode k = MapKey(e.key.keysym.sym);
      if (k == KeyCode::None) return true;
      auto it = std::find(keysHeld_.begin(), keysHeld_.end(), k);
      if (it != keysHeld_.end()) keysHeld_.erase(it);
      // Queued even if the key is not listed, as when ReleaseAll has already released it.
      Input::QueueKeyUp(k);
      return true;
    }
    default:
      return false;
  }
}

void SdlInput::ReleaseAll() {
  // At most one of the two flags is set, so a single release at the last known position is enough.
  if (mouseHeld_ || fingerIsPointer_) Input::QueuePointerUp(lastPointer_);
  mouseHeld_ = false;
  fingerIsPointer_ = false;
  if (!fingers_.empty()) {
    // Cleared first so that the queued count is zero.
    fingers_.clear();
    QueueTouchCount();
  }
  for (KeyCode k : keysHeld_) Input::QueueKeyUp(k);
  keysHeld_.clear();
}

}  // namespace engine::desktop
