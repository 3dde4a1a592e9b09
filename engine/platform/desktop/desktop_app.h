#pragma once
// The desktop program's entry points: the game in an SDL window with an OpenGL renderer, sound
// and input, and the screenshot tool that renders a frame after some seconds of play into a PNG.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/overlay_gui.h"
#include "engine/loop/engine.h"

namespace engine::desktop {

class GlRenderer;

struct WindowOptions {
  int width = 540, height = 960;
  std::string title = "Brightfold";
  bool gizmos = false;  // the renderer runs the gizmo pass and draws the gizmos (F3 toggles it in the window)
  // Above 0: a reproducible run. Every frame steps the engine by exactly this many seconds,
  // however long it took, on a real-time grid of that period; focus and pause are not notified
  // (a minimised window still steps nothing), so what the game does depends on its input alone.
  double fixedFrameTime = 0;
  // Both above 0: the screen the game sees, whatever the window's size. Each frame is drawn
  // offscreen at this size and shown scaled into the window, keeping its aspect; pointer positions
  // become pixels of this screen.
  Vector2Int screenSize{0, 0};
  // False: the window's pointer, touch and keyboard events do not reach the game (its input comes
  // from elsewhere, as a replay's does); F3 and closing still work.
  bool windowInput = true;
  // Both above 0 (and no screenSize): the shape the game is made for, as width : height. A window
  // (or screenshot) wider than that shows the game at its full height in that shape, centred
  // between black bars, with `asideText` in the bar on the right (lines split at '\n'); the game
  // sees that centred screen. A narrower window is the game's screen as it is.
  Vector2Int portrait{0, 0};
  std::string asideText;
};

// Where a frame of the `portrait` shape lands in a drawable of `px` (centred, full height; the
// whole drawable when it is not wider), and the aside's label in the right bar (empty text when
// there is no bar). Pixels; the rectangle from the bottom left, the label's from the top left.
struct PortraitLayout {
  Rect shown;
  GuiLabel aside;
  [[nodiscard]] bool letterboxed() const { return !aside.text.empty(); }
};
[[nodiscard]] PortraitLayout LayOutPortrait(Vector2Int px, Vector2Int portrait, const std::string& asideText);

// Whether a window can be opened: DISPLAY or WAYLAND_DISPLAY is set and SDL's video subsystem
// connects to it.
[[nodiscard]] bool DisplayAvailable();

// Creates the window (resizable), the GL context, the renderer and the audio device (a silent one
// when there is no sound device), turns rendering on, calls build() once, then runs the frame loop
// on real time at the engine's target frame rate (60 when -1) until the window is closed or
// RequestQuit() is called (see WindowOptions for a run at a fixed frame time on a fixed screen).
// Window events become focus and pause notifications; closing sends the quit notification. Debug lines and gizmos are drawn only with options.gizmos; F3 switches both on
// and off (the key still reaches Input). Returns 0, or 1 with an error logged when the window or GL
// cannot be created.
int RunWindowed(const WindowOptions& options, Engine& engine, const std::function<void()>& build);

// Like RunWindowed in a hidden window: calls build(), steps `seconds` of play at 1/60 s per frame
// (at least one frame), renders the last frame (with debug lines and gizmos only when the options
// ask for them) into an
// offscreen target of the options' size and writes it to `pngPath`. No sound is played. Returns 0 on success, 1 with an error logged otherwise.
int RunScreenshot(const std::string& pngPath, float seconds, const WindowOptions& options, Engine& engine,
                  const std::function<void()>& build);

// Ends the running RunWindowed loop after the current frame (nothing when none runs).
void RequestQuit();

// A hidden window whose renderer draws into an offscreen target of the options' size, for tools
// that step the engine themselves (the screenshot tool, benchmarks, tests). While it exists the
// screen size is the target's and rendering is on; gizmos are drawn as the options say (and
// renderer().SetDrawGizmos changes that); no sound is played.
class OffscreenSession {
 public:
  // Throws std::runtime_error naming what failed (no display, no GL 3.3, incomplete target).
  OffscreenSession(Engine& engine, const WindowOptions& options);
  ~OffscreenSession();
  OffscreenSession(const OffscreenSession&) = delete;
  OffscreenSession& operator=(const OffscreenSession&) = delete;

  [[nodiscard]] GlRenderer& renderer();
  [[nodiscard]] int width() const;
  [[nodiscard]] int height() const;
  [[nodiscard]] unsigned framebuffer() const;
  // Waits until the GPU has finished every draw issued so far.
  void Finish();
  // The last frame as opaque RGBA, row 0 at the top.
  [[nodiscard]] std::vector<std::uint8_t> ReadPixels();
  // Writes the last frame as a PNG; false with an error logged when it cannot.
  bool WritePng(const std::string& path);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine::desktop
