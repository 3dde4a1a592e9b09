#pragma once
// SdlInput: turns SDL mouse, touch and keyboard events into the engine's queued input, by
// DeviceInput's rules (the left button or the first finger is the pointer, every finger counts).
//
// Touch-emulated mouse events are ignored so a tap is not counted twice. Positions become screen
// pixels with the origin at the bottom left. Auto-repeated keys are ignored. Losing focus
// releases the pointer and every held key, so nothing stays stuck while another window has the
// input.
#include <SDL.h>

#include "engine/input/device_input.h"
#include "engine/input/input.h"
#include "engine/math/math.h"

namespace engine::desktop {

class SdlInput {
 public:
  // Window size (mouse coordinates) and drawable size (screen pixels).
  void SetSizes(Vector2Int windowSize, Vector2Int drawableSize);
  // When the game's screen is not the drawable but a picture of `screenSize` pixels shown scaled
  // in the rectangle `shown` of the drawable: positions become pixels of that screen. Called
  // after SetSizes; SetSizes alone maps onto the whole drawable again.
  void SetPicture(const Rect& shown, Vector2Int screenSize);
  // Queues what the event means for input; false when it is not an input event.
  bool Handle(const SDL_Event& event);
  // Queues the releases of everything held (pointer and keys).
  void ReleaseAll();

  // The engine key of an SDL key, KeyCode::None when the engine has none for it.
  [[nodiscard]] static KeyCode MapKey(SDL_Keycode key);
  // A mouse position in window coordinates as screen pixels, origin bottom-left.
  [[nodiscard]] Vector2 MouseToScreen(int x, int y) const;
  // A touch position (0..1 from the top-left) as screen pixels, origin bottom-left.
  [[nodiscard]] Vector2 TouchToScreen(float x, float y) const;

 private:
  Vector2Int window_{1, 1};
  Vector2Int drawable_{1, 1};
  bool picture_ = false;   // SetPicture since the last SetSizes
  Rect shown_{0, 0, 1, 1};  // the screen's rectangle in the drawable
  Vector2 screen_{1, 1};    // the screen's size
  [[nodiscard]] Vector2 DrawableToScreen(Vector2 p) const;
  DeviceInput device_;
};

}  // namespace engine::desktop
