/*
 * Smooths the frame time in OnFrame and draws it in OnOverlayGui, with deltaTime as the only
 * measurement carried between them.
 */
#include "devtools/fps_display.h"

#include <cstdio>

#include "engine/content/field_visitor.h"
#include "engine/gui/overlay_gui.h"
#include "engine/loop/engine.h"
#include "engine/loop/screen.h"
#include "engine/loop/time.h"

namespace Corvo::Utils {

void FPSDisplay::OnFirstFrame() { engine::Engine::Current().SetTargetFrameRate(60); }

// An exponential average starting from 0: at a steady 20 ms it reads 2, then 3.8, then 5.42 ms, so
// the label needs some dozens of frames to settle.
void FPSDisplay::OnFrame() { deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

void FPSDisplay::Format(float dt, char* out, std::size_t size) {
  const double fps = dt > 0.f ? 1.0 / static_cast<double>(dt) : 0.0;
  std::snprintf(out, size, "%.1f ms (%.0f fps)", static_cast<double>(dt) * 1000.0, fps);
}

void FPSDisplay::OnOverlayGui() {
  const int w = engine::Screen::width(), h = engine::Screen::height();
  char text[64];
  Format(deltaTime, text, sizeof text);
  engine::OverlayTextStyle style;
  style.alignment = engine::TextAnchor::LowerLeft;
  style.fontSize = h * 2 / 50;
  style.textColor = color;
  style.font = font.Get();
  // On 800 x 1000 pixels x is 20, height 20 and y 1000 - 10 - 20 = 970, counted from the top.
  const int x = w / 40, height = h * 2 / 100, y = h - h / 100 - height;
  engine::OverlayGui::AddText(
      engine::Rect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w - w / 20), static_cast<float>(height)},
      text, style);
}

void FPSDisplay::Fields(engine::FieldVisitor& v, FPSDisplay& self) {
  v("color", self.color);
  v("font", self.font);
}

}  // namespace Corvo::Utils
