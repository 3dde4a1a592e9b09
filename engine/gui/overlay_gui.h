#pragma once
// OverlayGui: labels drawn over everything, asked for afresh every frame from the OnOverlayGui
// hooks (step 7 of the frame).
//
// The engine empties the list just before the hooks run; each AddText call during the pass adds one
// label, in call order. A window's renderer draws them over the canvases right after the hooks; a
// run without a window records them all the same, so Labels() tells what would be drawn. The pass
// runs when the engine renders or when Engine::SetOverlayGui(true) asks for it without rendering.
//
// Coordinates are screen pixels with the origin at the top left and y growing downwards, the way
// an immediate-mode GUI lays out. The text is not clipped to the rectangle: the rectangle places it
// by the alignment, a larger font overflows. Without a font set the engine's default font is used.
// Labels keep their storage from frame to frame, so a steady pass allocates nothing once warm.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas/layout.h"
#include "engine/math/math.h"

namespace engine {

class Font;

struct OverlayTextStyle {
  int fontSize = 14;  // pixels; kept within 1..1000
  Color textColor = Color::white();
  TextAnchor alignment = TextAnchor::UpperLeft;
  const Font* font = nullptr;  // nullptr: the default font
};

struct GuiLabel {
  Rect rect;  // pixels from the top left corner of the screen
  std::string text;
  OverlayTextStyle style;
};

class OverlayGui {
 public:
  // Adds a label to this frame's pass.
  static void AddText(const Rect& rect, std::string_view text, const OverlayTextStyle& style = {});
  // The labels of the current (or last) pass, in call order.
  [[nodiscard]] static std::span<const GuiLabel> Labels();

  // Called by the frame loop before the OnOverlayGui hooks.
  static void BeginPass();
  static void Reset();

 private:
  static inline std::vector<GuiLabel> labels_;
  static inline std::size_t count_ = 0;
};

}  // namespace engine
