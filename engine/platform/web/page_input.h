#pragma once
// PageInput: the browser's mouse, touch and keyboard events as the engine's queued input, by
// DeviceInput's rules, as the desktop's SdlInput: the left mouse button or the first finger is
// the pointer, and every finger counts (the developer panel reads the count). Positions
// arrive in CSS pixels relative to the canvas's top-left corner and become screen pixels with the
// origin at the bottom left. Keys come by their KeyboardEvent.code ("KeyA", "Digit1", "Space",
// "ArrowUp", "F3"); auto-repeat is ignored. ReleaseAll (the page hidden) lets go of everything.
// Plain C++ without the browser's headers, so it is tested on every build.
#include <string_view>

#include "engine/input/device_input.h"
#include "engine/input/input.h"
#include "engine/math/math.h"

namespace engine::web {

class PageInput {
 public:
  // The canvas's size in CSS pixels and in drawing pixels (they differ by the device pixel ratio).
  void SetSizes(Vector2 cssSize, Vector2Int pixelSize);

  void MouseDown(int button, float x, float y);
  void MouseMove(float x, float y);
  void MouseUp(int button, float x, float y);
  void TouchStart(long id, float x, float y);
  void TouchMove(long id, float x, float y);
  // A lifted or cancelled finger.
  void TouchEnd(long id, float x, float y);
  // False when the key means nothing to the engine (the page may then keep its default action).
  bool KeyDown(std::string_view code, bool repeat);
  bool KeyUp(std::string_view code);
  void ReleaseAll();

  // The engine key of a KeyboardEvent.code; KeyCode::None when the engine has none for it.
  [[nodiscard]] static KeyCode MapKey(std::string_view code);
  // A position in CSS pixels from the canvas's top-left as screen pixels, origin bottom-left.
  [[nodiscard]] Vector2 ToScreen(float x, float y) const;

 private:
  Vector2 css_{1, 1};
  Vector2Int pixels_{1, 1};
  DeviceInput device_;
};

}  // namespace engine::web
