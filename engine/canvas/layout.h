#pragma once
// Layout: what elements report about their size, and a horizontal row that places its children.
//
// LayoutSource is implemented by components that have a natural size (Text, Image,
// LayoutSizeOverride, layout groups). A value below 0 means "no opinion". LayoutQuery asks every
// enabled LayoutSource on an object: the highest layoutPriority with an opinion wins, and among
// equal priorities the largest value; preferred sizes are at least the min sizes.
//
// HorizontalLayoutGroup places its active children (those without an enabled LayoutSizeOverride
// with ignoreLayout) in a row, left to right (or reversed): each child is as wide as its
// preferred width when childControlWidth is set (else its current width), separated by spacing,
// inside the padding; the row sits in the group's rectangle according to childAlignment. Spare
// width goes to children with a flexible width (all children with childForceExpandWidth).
// Children are anchored to the group's top-left corner. The canvas system runs layout groups
// every late step, parents first; RebuildLayoutNow runs them at once.
#include <vector>

#include "engine/math/math.h"
#include "engine/object/component.h"

namespace engine {

class RectTransform;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
// 0, 0.5 or 1 along x (left to right) and along y (top to bottom).
[[nodiscard]] float HorizontalAlignment(TextAnchor a);
[[nodiscard]] float VerticalAlignment(TextAnchor a);

class LayoutSource {
 public:
  virtual ~LayoutSource() = default;
  [[nodiscard]] virtual float minWidth() const { return 0.f; }
  [[nodiscard]] virtual float preferredWidth() const { return -1.f; }
  [[nodiscard]] virtual float flexibleWidth() const { return -1.f; }
  [[nodiscard]] virtual float minHeight() const { return 0.f; }
  [[nodiscard]] virtual float preferredHeight() const { return -1.f; }
  [[nodiscard]] virtual float flexibleHeight() const { return -1.f; }
  [[nodiscard]] virtual int layoutPriority() const { return 0; }
  // Whether the object stays out of its parent's layout.
  [[nodiscard]] virtual bool ignoreLayout() const { return false; }
};

// Overrides of an object's sizes for layout; every value is unset (-1) until set.
class LayoutSizeOverride : public Behaviour, public LayoutSource {
 public:
  [[nodiscard]] bool ignoreLayout() const override { return ignoreLayout_; }
  void SetIgnoreLayout(bool on) { ignoreLayout_ = on; }
  [[nodiscard]] float minWidth() const override { return minWidth_; }
  void SetMinWidth(float v) { minWidth_ = v; }
  [[nodiscard]] float preferredWidth() const override { return preferredWidth_; }
  void SetPreferredWidth(float v) { preferredWidth_ = v; }
  [[nodiscard]] float flexibleWidth() const override { return flexibleWidth_; }
  void SetFlexibleWidth(float v) { flexibleWidth_ = v; }
  [[nodiscard]] float minHeight() const override { return minHeight_; }
  void SetMinHeight(float v) { minHeight_ = v; }
  [[nodiscard]] float preferredHeight() const override { return preferredHeight_; }
  void SetPreferredHeight(float v) { preferredHeight_ = v; }
  [[nodiscard]] float flexibleHeight() const override { return flexibleHeight_; }
  void SetFlexibleHeight(float v) { flexibleHeight_ = v; }
  [[nodiscard]] int layoutPriority() const override { return layoutPriority_; }
  void SetLayoutPriority(int p) { layoutPriority_ = p; }

 private:
  bool ignoreLayout_ = false;
  float minWidth_ = -1, preferredWidth_ = -1, flexibleWidth_ = -1;
  float minHeight_ = -1, preferredHeight_ = -1, flexibleHeight_ = -1;
  int layoutPriority_ = 1;
};

// Everything layout asks of one object, gathered in one pass over its components.
struct LayoutSizes {
  float minWidth = 0, preferredWidth = 0, flexibleWidth = 0;
  float minHeight = 0, preferredHeight = 0, flexibleHeight = 0;
  bool ignoreLayout = false;
};

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
  [[nodiscard]] float horizontal() const { return left + right; }
  [[nodiscard]] float vertical() const { return top + bottom; }
};

class LayoutGroup : public Behaviour, public LayoutSource {
 public:
  ~LayoutGroup() override;
  void OnEnable() override;
  void OnDisable() override;

  [[nodiscard]] const Padding& padding() const { return padding_; }
  void SetPadding(const Padding& p) { padding_ = p; }
  [[nodiscard]] TextAnchor childAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAnchor a) { childAlignment_ = a; }

  // Places the children now.
  virtual void SetLayoutNow() = 0;

 protected:
  struct Child {
    RectTransform* rect;
    LayoutSizes sizes;
  };
  // Children that take part in layout, in sibling order (reversed when asked), with their sizes.
  // Reuses the group's scratch list, so nothing is allocated once warm.
  const std::vector<Child>& LayoutChildren(bool reversed = false) const;

  Padding padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;

 private:
  mutable std::vector<Child> children_;
};

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  [[nodiscard]] float spacing() const { return spacing_; }
  void SetSpacing(float s) { spacing_ = s; }
  [[nodiscard]] bool childControlWidth() const { return controlWidth_; }
  void SetChildControlWidth(bool on) { controlWidth_ = on; }
  [[nodiscard]] bool childControlHeight() const { return controlHeight_; }
  void SetChildControlHeight(bool on) { controlHeight_ = on; }
  [[nodiscard]] bool childForceExpandWidth() const { return expandWidth_; }
  void SetChildForceExpandWidth(bool on) { expandWidth_ = on; }
  [[nodiscard]] bool childForceExpandHeight() const { return expandHeight_; }
  void SetChildForceExpandHeight(bool on) { expandHeight_ = on; }
  [[nodiscard]] bool reverseArrangement() const { return reverse_; }
  void SetReverseArrangement(bool on) { reverse_ = on; }

  void SetLayoutNow() override;

  // Padding plus the children's sizes and spacing.
  [[nodiscard]] float minWidth() const override;
  [[nodiscard]] float preferredWidth() const override;
  [[nodiscard]] float minHeight() const override;
  [[nodiscard]] float preferredHeight() const override;

 private:
  [[nodiscard]] float ChildWidth(const Child& child, bool preferred) const;
  [[nodiscard]] float ChildHeight(const Child& child, bool preferred) const;
  float spacing_ = 0.f;
  bool controlWidth_ = true;
  bool controlHeight_ = false;
  bool expandWidth_ = false;
  bool expandHeight_ = false;
  bool reverse_ = false;
};

class LayoutQuery {
 public:
  [[nodiscard]] static LayoutSizes GetSizes(const RectTransform* rect);
  [[nodiscard]] static float GetMinWidth(const RectTransform* rect);
  [[nodiscard]] static float GetPreferredWidth(const RectTransform* rect);
  [[nodiscard]] static float GetFlexibleWidth(const RectTransform* rect);
  [[nodiscard]] static float GetMinHeight(const RectTransform* rect);
  [[nodiscard]] static float GetPreferredHeight(const RectTransform* rect);
  [[nodiscard]] static float GetFlexibleHeight(const RectTransform* rect);
  // Whether the object is left out of its parent's layout (an enabled LayoutSizeOverride says so).
  [[nodiscard]] static bool IgnoresLayout(const RectTransform* rect);
};

// Runs every enabled layout group at or below `rect` now, parents first.
void RebuildLayoutNow(RectTransform* rect);

}  // namespace engine
