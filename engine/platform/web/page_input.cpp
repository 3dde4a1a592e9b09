/*
 * Maps browser positions and key code strings to the engine's coordinates and keys, then passes
 * them to the queued device input. Position events go through ToScreen, which relies on the sizes
 * last given to SetSizes, so those must be refreshed when the canvas changes. Key events go
 * through MapKey, and their result tells the caller whether the engine has a key for the code.
 */
#include "engine/platform/web/page_input.h"

#include <algorithm>

namespace engine::web {

void PageInput::SetSizes(Vector2 cssSize, Vector2Int pixelSize) {
  // At least 1 each way, so that ToScreen does not divide by zero for a collapsed canvas.
  css_ = {std::max(cssSize.x, 1.f), std::max(cssSize.y, 1.f)};
  pixels_ = {std::max(pixelSize.x, 1), std::max(pixelSize.y, 1)};
}

Vector2 PageInput::ToScreen(float x, float y) const {
  const float sx = static_cast<float>(pixels_.x) / css_.x, sy = static_cast<float>(pixels_.y) / css_.y;
  // y is flipped against the full height: with 450x800 CSS pixels on 900x1600 drawing pixels, (10,
  // 20) becomes (20, 1600 - 40) = (20, 1560).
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
  // The length check admits F with one or two more characters: "F12" gives n = 12 and so F1 + 11,
  // while "F0" and "F13" fall through to None.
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
  if (button == 0) device_.MouseDown(ToScreen(x, y));
}

void PageInput::MouseMove(float x, float y) { device_.MouseMove(ToScreen(x, y)); }

void PageInput::MouseUp(int button, float x, float y) {
  if (button == 0) device_.MouseUp(ToScreen(x, y));
}

void PageInput::TouchStart(long id, float x, float y) { device_.FingerDown(id, ToScreen(x, y)); }
void PageInput::TouchMove(long id, float x, float y) { device_.FingerMove(id, ToScreen(x, y)); }
void PageInput::TouchEnd(long id, float x, float y) { device_.FingerUp(id, ToScreen(x, y)); }

bool PageInput::KeyDown(std::string_view code, bool repeat) {
  const KeyCode k = MapKey(code);
  if (k == KeyCode::None) return false;
  // A repeat queues nothing but still returns true, so the caller goes on treating a held key as
  // the engine's.
  if (!repeat) device_.KeyDown(k);
  return true;
}

bool PageInput::KeyUp(std::string_view code) {
  const KeyCode k = MapKey(code);
  if (k == KeyCode::None) return false;
  device_.KeyUp(k);
  return true;
}

void PageInput::ReleaseAll() { device_.ReleaseAll(); }

}  // namespace engine::web
