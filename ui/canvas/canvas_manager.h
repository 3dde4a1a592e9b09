#pragma once
// CanvasManager: the screen layer's manager on the root of a canvas.
//
// At its creation it fetches the engine canvas and the canvas rectangle of its object and every
// CanvasElement below it, inactive ones included, in hierarchy order (depth first); then, for
// each element in that order, activates it (running its creation hook on first activation),
// calls Subscribe and deactivates it, so every element starts hidden and subscribed whatever its
// active state in the scene. When a template is instantiated the manager is created before the
// objects below it; it first brings the activation of its active children forward, so the
// elements' creation hooks run before their Subscribe. Destroyed, it calls Unsubscribe on every
// element still alive, in the same order. An exception from one element's Subscribe or
// Unsubscribe is logged and the others still get theirs.
#include <vector>

#include "core/base/base.h"
#include "engine/math/math.h"
#include "engine/object/object.h"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
}  // namespace engine

namespace Corvo::UI {

class CanvasElement;

class CanvasManager : public Core::Base {
 public:
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::RectTransform> rectTransform;
  std::vector<engine::Ref<CanvasElement>> canvasElements;

  [[nodiscard]] engine::Canvas* Canvas() const { return canvas.Get(); }
  [[nodiscard]] engine::RectTransform* CanvasRectTransform() const { return rectTransform.Get(); }

  // The point's viewport position in `camera`, scaled to the canvas rectangle's size and the
  // canvas's local scale: (v.x * width * scale.x, v.y * height * scale.y, 0), measured from the
  // canvas's lower left corner. The zero vector without a camera or a rectangle.
  [[nodiscard]] engine::Vector3 GetRectWorldSpacePositionFromWorldSpacePoint(const engine::Camera* camera,
                                                                             const engine::Vector3& point) const;

  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace Corvo::UI
