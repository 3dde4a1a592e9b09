/*
 * Derives size and local position from the anchors and the parent's rectangle on each call,
 * recursing up through RectTransform parents. Nothing is cached, so a parent's resize shows at the
 * next read.
 */
#include "engine/scene/rect_transform.h"

#include "engine/object/scene_object.h"

namespace engine {

Rect RectTransform::ParentRect() const {
  if (Transform* p = parent())
    if (const RectTransform* pr = p->AsRect()) return pr->rect();
  return {};
}

Vector2 RectTransform::size() const {
  Rect pr = ParentRect();
  // With a parent 800 wide, anchors 0.25 to 0.75 and sizeDelta 20, the width is 0.5 * 800 + 20 =
  // 420.
  return (anchorMax_ - anchorMin_) * pr.size() + sizeDelta_;
}

Rect RectTransform::rect() const {
  Vector2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vector3 RectTransform::LocalPositionValue() const {
  Rect pr = ParentRect();
  Vector2 anchorRef = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  Vector2 xy = pr.min() + pr.size() * anchorRef + anchoredPosition_;
  return {xy.x, xy.y, localPosition_.z};
}

// Solves LocalPositionValue for anchoredPosition, so the two formulas must change together.
// Anchors and size stay as they are.
void RectTransform::SetLocalPosition(const Vector3& p) {
  Rect pr = ParentRect();
  Vector2 anchorRef = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  anchoredPosition_ = Vector2(p.x, p.y) - pr.min() - pr.size() * anchorRef;
  localPosition_.z = p.z;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
  int i = static_cast<int>(axis);
  Rect pr = ParentRect();
  float parentSize = i == 0 ? pr.width : pr.height;
  // Stretched anchors can need a negative delta: 300 wide with anchors 0 to 1 in an 800 parent
  // stores -500.
  sizeDelta_[i] = s - (anchorMax_[i] - anchorMin_[i]) * parentSize;
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  Rect r = rect();
  Matrix4x4 m = localToWorldMatrix();
  const Vector3 local[4] = {{r.x, r.y, 0}, {r.x, r.y + r.height, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x + r.width, r.y, 0}};
  for (int i = 0; i < 4; ++i) out[i] = Vector3(m * Vector4(local[i], 1.f));
}

}  // namespace engine
