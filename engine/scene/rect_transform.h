#pragma once
// RectTransform: a transform laid out as a rectangle inside its parent's rectangle.
//
// The rectangle's size is (anchorMax - anchorMin) * parentSize + sizeDelta. Its pivot sits at
// the anchor reference point plus anchoredPosition, where the reference point is the pivot-weighted
// point between the anchors inside the parent rectangle. localPosition.xy is derived from these;
// z is stored. A parent that is not a RectTransform counts as a zero-size rectangle at its origin.
#include "engine/scene/transform.h"

namespace engine {

class RectTransform final : public Transform {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  [[nodiscard]] RectTransform* AsRect() override { return this; }
  [[nodiscard]] const RectTransform* AsRect() const override { return this; }

  [[nodiscard]] const Vector2& anchorMin() const { return anchorMin_; }
  [[nodiscard]] const Vector2& anchorMax() const { return anchorMax_; }
  [[nodiscard]] const Vector2& pivot() const { return pivot_; }
  [[nodiscard]] const Vector2& anchoredPosition() const { return anchoredPosition_; }
  [[nodiscard]] const Vector2& sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(const Vector2& v) { anchorMin_ = v; }
  void SetAnchorMax(const Vector2& v) { anchorMax_ = v; }
  void SetAnchors(const Vector2& min, const Vector2& max) { anchorMin_ = min; anchorMax_ = max; }
  void SetPivot(const Vector2& v) { pivot_ = v; }
  void SetAnchoredPosition(const Vector2& v) { anchoredPosition_ = v; }
  void SetSizeDelta(const Vector2& v) { sizeDelta_ = v; }

  // Local rectangle relative to the pivot.
  [[nodiscard]] Rect rect() const;
  [[nodiscard]] Vector2 size() const;
  // Sets sizeDelta so that the rectangle has `size` along `axis` with the current anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // World positions of the corners: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 out[4]) const;

  void SetLocalPosition(const Vector3& p) override;

 protected:
  Vector3 LocalPositionValue() const override;

 private:
  [[nodiscard]] Rect ParentRect() const;
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};
};

}  // namespace engine
