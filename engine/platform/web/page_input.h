#pragma once
// PageInput: the browser's mouse, touch and keyboard events as the engine's queued input, by the
// same rules as the desktop's SdlInput.
//
// The left mouse button is the pointer. Touch: the first finger down is the pointer until it
// lifts (other fingers only change the touch count, which the developer panel reads). Positions
// arrive in CSS pixels relative to the canvas's top-left corner and become screen pixels with the
// origin at the bottom left. Keys come by their KeyboardEvent.code ("KeyA", "Digit1", "Space",
// "ArrowUp", "F3"); auto-repeat is ignored. ReleaseAll (the page hidden) lets go of everything.
// Plain C++ without the browser's headers, so it is tested on every build.
#include <string_view>
#include <vector>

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
  [[nodiscard]] int fingers() const { return static_cast<int>(fingers_.size()); }

 private:
  Vector2 css_{1, 1};
  Vector2Int pixels_{1, 1};
  bool mouseHeld_ = false;
  bool fingerIsPointer_ = false;
  long pointerFinger_ = 0;
  Vector2 lastPointer_{0, 0};
  std::vector<long> fingers_;
  std::vector<KeyCode> keysHeld_;
};

}  // namespace engine::web
