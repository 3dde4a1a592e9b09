/*
 * Finds the canvas a graphic belongs to, hit-tests it against its rectangle and sizes images from
 * their sprite. Preferred sizes are worked out from the sprite on each call, and SetNativeSize
 * writes them to the rect transform.
 */
#include "engine/canvas/graphic.h"

#include <cmath>

#include "engine/canvas/canvas.h"
#include "engine/canvas/screen_points.h"
#include "engine/object/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/rect_transform.h"

namespace engine {

// A disabled canvas is passed over, so an enabled one further up takes its place.
Canvas* Graphic::canvas() const {
  for (SceneObject* g = sceneObject(); g; g = g->parent())
    if (auto* c = g->Get<Canvas>(); c && c->enabled()) return c;
  return nullptr;
}

void Graphic::SetMaterial(Material* m) { material_ = m; }

bool Graphic::Raycast(const Vector2& screenPoint, const Camera* eventCamera) const {
  const RectTransform* rt = RectOf(transform());
  return rt && ContainsScreenPoint(rt, screenPoint, eventCamera);
}

void Image::SetSprite(Sprite* s) { sprite_ = s; }

void Image::SetFillAmount(float amount) {
  // NaN and infinity leave the old amount in place.
  if (std::isfinite(amount)) fillAmount_ = engine::Clamp01(amount);
}

float Image::preferredWidth() const {
  Sprite* s = sprite_.Get();
  // 100 canvas units per sprite unit: 64 pixels at 50 pixels per unit give 128.
  return s ? s->rect().width * 100.f / s->pixelsPerUnit() : 0.f;
}

float Image::preferredHeight() const {
  Sprite* s = sprite_.Get();
  return s ? s->rect().height * 100.f / s->pixelsPerUnit() : 0.f;
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !sprite_) return;
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, preferredWidth());
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, preferredHeight());
}

}  // namespace engine
