#pragma once
// World labels that keep to the screen: a price over a plot, a charger's percentage, a belt's count.
//
// ScreenSafeArea (one, on the screen canvas) knows the part of the screen a world label may use:
// the screen less `margin` canvas units at every edge, and less the rectangles in `covers` (the
// HUD's counters and gear) while they are shown.
//
// ScreenSafeLabel, on a world-space canvas, runs after the camera has moved (late in the frame):
// it puts the canvas back where its content placed it, measures its rectangle on the screen, and
// when that rectangle leaves the safe area or lies under a shown cover, moves the canvas across the
// view (at its own depth) just enough to bring it inside and clear of the covers, the smallest of
// the moves that does. With `keepOffCharacter` the character's figure counts as a cover too, left
// by going up only: a price stands above the character's head instead of across it. A label
// that is wholly off screen by more than its own size is left where it is: its place is not in
// view, and its label should not be either. Without a camera or a safe area it stays put.
#include <cstdint>
#include <vector>

#include "engine/render/camera.h"
#include "core/base/base.h"
#include "core/base/base_singleton.h"
#include "engine/math/math.h"
#include "engine/object/object.h"
#include "engine/scene/rect_transform.h"

namespace engine {
class FieldVisitor;
}

namespace Brightfold::UI {

// A rectangle in screen pixels, origin at the lower left.
struct ScreenBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  [[nodiscard]] bool Overlaps(const ScreenBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  [[nodiscard]] ScreenBox Moved(float dx, float dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
  [[nodiscard]] bool Inside(const ScreenBox& o) const {
    return x0 >= o.x0 - 0.01f && y0 >= o.y0 - 0.01f && x1 <= o.x1 + 0.01f && y1 <= o.y1 + 0.01f;
  }
};

class ScreenSafeArea : public Corvo::Utils::BaseSingleton<ScreenSafeArea> {
 public:
  float margin = 24.f;
  std::vector<engine::Ref<engine::RectTransform>> covers;

  // The screen less the margins, in pixels.
  [[nodiscard]] ScreenBox SafeRect() const;
  // What every label of a frame measures against, worked out once a frame however many labels
  // ask: the shown covers in pixels, the character's figure on the screen, the camera's view.
  struct Frame {
    std::vector<ScreenBox> covers;
    bool hasFigure = false;
    ScreenBox figure;
    const engine::Camera* camera = nullptr;
    engine::Camera::ScreenProjection view;
  };
  [[nodiscard]] const Frame& ThisFrame() const;

  static void Fields(engine::FieldVisitor& v, ScreenSafeArea& self);

 private:
  mutable Frame frame_;
  mutable std::int64_t measuredFrame_ = -1;
};

class ScreenSafeLabel : public Corvo::Core::Base {
 public:
  bool keepOffCharacter = false;

  void OnLateFrame() override;

  // Where it was moved this frame, in screen pixels (0, 0 when left in place).
  [[nodiscard]] engine::Vector2 LastShift() const { return shift; }
  // Its rectangle on the screen as drawn this frame; false without a camera or behind it.
  [[nodiscard]] bool ScreenRect(ScreenBox& out) const;

  // The smallest move of `box` that lies inside `safe` and clear of `covers` (`upOnly` ones left
  // upwards only), from a start that only brings it inside `safe`.
  struct Cover {
    ScreenBox box;
    bool upOnly = false;
  };
  [[nodiscard]] static engine::Vector2 KeepingShift(const ScreenBox& box, const ScreenBox& safe, const std::vector<Cover>& covers);

  static void Fields(engine::FieldVisitor& v, ScreenSafeLabel& self);

 private:
  engine::Vector3 rest{};
  bool restTaken = false;
  engine::Vector2 shift{0, 0};
};

void RegisterScreenSafeLabelContent();

}  // namespace Brightfold::UI
