#pragma once
// Graphic: something a canvas draws inside its RectTransform — a colour, optionally a material,
// and whether it is a target for pointer events. Image: a graphic showing a sprite, plainly or
// filled to a fraction (progress bars, radial timers).
#include "engine/canvas/layout.h"
#include "engine/math/math.h"
#include "engine/object/component.h"

namespace engine {

class Camera;
class Canvas;
class Material;
class Sprite;

class Graphic : public Behaviour {
 public:

  [[nodiscard]] const Color& color() const { return color_; }
  virtual void SetColor(const Color& c) { color_ = c; }
  // Pointer events stop at raycast targets; other graphics let them through.
  [[nodiscard]] bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }
  // Optional material for the renderer; nullptr means the canvas's default.
  [[nodiscard]] Material* material() const { return material_.Get(); }
  void SetMaterial(Material* m);

  // The nearest enabled canvas at or above this object.
  [[nodiscard]] Canvas* canvas() const;
  // Whether the screen point (pixels) falls inside this graphic's rectangle as seen by the camera
  // (nullptr for overlay canvases).
  [[nodiscard]] virtual bool Raycast(const Vector2& screenPoint, const Camera* eventCamera) const;

 private:
  Color color_ = Color::white();
  bool raycastTarget_ = true;
  Ref<Material> material_;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic, public LayoutSource {
 public:
  [[nodiscard]] Sprite* sprite() const { return sprite_.Get(); }
  void SetSprite(Sprite* s);
  [[nodiscard]] ImageType type() const { return type_; }
  void SetType(ImageType t) { type_ = t; }
  // Fraction shown by a filled image, kept within 0..1 (non-finite values are ignored).
  [[nodiscard]] float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  [[nodiscard]] FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  // Where the fill starts: for Horizontal 0 left / 1 right, Vertical 0 bottom / 1 top; for radial
  // fills 0..3 the bottom, right, top or left edge.
  [[nodiscard]] int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin; }
  [[nodiscard]] bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool on) { fillClockwise_ = on; }
  [[nodiscard]] bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on) { preserveAspect_ = on; }

  // The sprite's size in canvas units (pixels scaled by 100 / pixelsPerUnit); 0 without a sprite.
  [[nodiscard]] float preferredWidth() const override;
  [[nodiscard]] float preferredHeight() const override;
  // Sizes the rectangle to preferredWidth x preferredHeight.
  void SetNativeSize();

 private:
  Ref<Sprite> sprite_;
  ImageType type_ = ImageType::Simple;
  float fillAmount_ = 1.f;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
};

}  // namespace engine
