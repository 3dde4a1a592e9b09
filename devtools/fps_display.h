#pragma once
// FPSDisplay: the frame time over everything, in the overlay GUI pass.
//
// At its first frame the engine's target frame rate becomes 60. Every frame deltaTime moves a tenth
// of the way to the unscaled frame time (so a pause does not stop it). In the overlay pass, on a
// screen w x h pixels: a label 2h / 100 high, font size 2h / 50
// (integer divisions), in `color`, showing "{ms:0.0} ms ({fps:0} fps)" from deltaTime: at a
// steady 50 frames a second it settles on "20.0 ms (50 fps)". Before the first measured frame
// (deltaTime 0) the rate reads 0.
// The label stands in the lower left corner, clear of the HUD at the top: w / 40 in from the left,
// its rectangle (w - w / 20 wide, 2h / 100 high) ending h / 100 above the bottom, the text
// anchored lower left, in `font` (the game's; the engine's default without one).
#include <cstddef>

#include "engine/canvas/font.h"
#include "engine/math/math.h"
#include "engine/object/component.h"
#include "engine/object/object.h"

namespace engine {
class FieldVisitor;
}

namespace Corvo::Utils {

class FPSDisplay : public engine::Behaviour {
 public:
  engine::Color color = engine::Color::red();
  float deltaTime = 0.f;  // the smoothed frame time, seconds
  engine::Ref<engine::Font> font;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnOverlayGui() override;

  // The label's text for a frame time, written into `out` (`size` characters, cut to fit).
  static void Format(float deltaTime, char* out, std::size_t size);

  static void Fields(engine::FieldVisitor& v, FPSDisplay& self);
};

}  // namespace Corvo::Utils
