/*
 * Translates SDL events into calls on the queued device input, converting positions and key codes
 * on the way. Positions run from window or touch coordinates to drawable pixels, and from there
 * through DrawableToScreen, which rescales them again while a picture rectangle is in force. The
 * conversions rely on the sizes last set, so those have to follow the window. The result of Handle
 * tells the caller whether the event was of an input type, not whether anything was queued.
 */
#include "engine/platform/desktop/sdl_input.h"

#include <algorithm>

namespace engine::desktop {

void SdlInput::SetSizes(Vector2Int windowSize, Vector2Int drawableSize) {
  // The floor of 1 keeps the divisions by window_ in MouseToScreen defined when a size of 0 comes
  // in.
  window_ = {std::max(windowSize.x, 1), std::max(windowSize.y, 1)};
  drawable_ = {std::max(drawableSize.x, 1), std::max(drawableSize.y, 1)};
  picture_ = false;
}

void SdlInput::SetPicture(const Rect& shown, Vector2Int screenSize) {
  picture_ = true;
  shown_ = {shown.x, shown.y, std::max(shown.width, 1.f), std::max(shown.height, 1.f)};
  screen_ = {static_cast<float>(std::max(screenSize.x, 1)), static_cast<float>(std::max(screenSize.y, 1))};
}

Vector2 SdlInput::DrawableToScreen(Vector2 p) const {
  if (!picture_) return p;
  // Nothing is clamped: a point beside the picture comes out negative or past the screen size.
  // With shown at x 100 and 800 wide, and a screen 400 wide, drawable x 500 gives (500 - 100) *
  // 400 / 800 = 200.
  return {(p.x - shown_.x) * screen_.x / shown_.width, (p.y - shown_.y) * screen_.y / shown_.height};
}

Vector2 SdlInput::MouseToScreen(int x, int y) const {
  // With an 800x600 window over a 1600x1200 drawable both scales are 2, so a click at (0, 0)
  // becomes (1, 1199).
  float sx = static_cast<float>(drawable_.x) / static_cast<float>(window_.x);
  float sy = static_cast<float>(drawable_.y) / static_cast<float>(window_.y);
  // Pixel centres: window row 0 is the top row, which is screen row height - 1.
  return DrawableToScreen(
      {(static_cast<float>(x) + 0.5f) * sx, static_cast<float>(drawable_.y) - (static_cast<float>(y) + 0.5f) * sy});
}

Vector2 SdlInput::TouchToScreen(float x, float y) const {
  return DrawableToScreen({x * static_cast<float>(drawable_.x), (1.f - y) * static_cast<float>(drawable_.y)});
}

KeyCode SdlInput::MapKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(key);  // same letters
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

bool SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // Other buttons and the mouse events SDL makes from touches queue nothing, yet still count
      // as handled.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        device_.MouseDown(MouseToScreen(e.button.x, e.button.y));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        device_.MouseUp(MouseToScreen(e.button.x, e.button.y));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) device_.MouseMove(MouseToScreen(e.motion.x, e.motion.y));
      return true;
    case SDL_FINGERDOWN:
      device_.FingerDown(e.tfinger.fingerId, TouchToScreen(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERMOTION:
      device_.FingerMove(e.tfinger.fingerId, TouchToScreen(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERUP:
      device_.FingerUp(e.tfinger.fingerId, TouchToScreen(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return true;
      const KeyCode k = MapKey(e.key.keysym.sym);
      // A key without an engine counterpart is still a keyboard event, hence true.
      if (k == KeyCode::None) return true;
      if (e.type == SDL_KEYDOWN) device_.KeyDown(k);
      else device_.KeyUp(k);
      return true;
    }
    default:
      return false;
  }
}

void SdlInput::ReleaseAll() { device_.ReleaseAll(); }

}  // namespace engine::desktop
