/*
 * Turns the layout opinions of an object's components into one set of sizes, and uses those sizes
 * to place a group's children in a row. Measuring is done on demand: a group's size getters
 * collect its children through LayoutChildren, which asks LayoutQuery about each child.
 * SetLayoutNow then writes anchors, sizes and positions to the children's rectangles.
 * RebuildLayoutNow runs this over a whole subtree at once, while enabling and disabling a group
 * keeps its entry in the CanvasSystem's layoutGroups current.
 */
#include "engine/canvas/layout.h"

#include <algorithm>
#include <climits>

#include "engine/canvas/canvas_system.h"
#include "engine/canvas/screen_points.h"
#include "engine/object/scene_object.h"
#include "engine/scene/rect_transform.h"

namespace engine {

float HorizontalAlignment(TextAnchor a) { return 0.5f * static_cast<float>(static_cast<int>(a) % 3); }
float VerticalAlignment(TextAnchor a) { return 0.5f * static_cast<float>(static_cast<int>(a) / 3); }

namespace {
// Highest layoutPriority with an opinion (a value of 0 or more) wins; ties take the largest.
struct Pick {
  float value;
  int priority = INT_MIN;
  // Offers of 10 at priority 0, 4 at priority 1 and -1 at priority 2 leave 4: a higher priority
  // wins even with a smaller value, and a negative offer does not claim its priority.
  void Offer(float v, int p) {
    if (v < 0.f) return;
    if (p > priority) {
      priority = p;
      value = v;
    } else if (p == priority && v > value) {
      value = v;
    }
  }
};
}  // namespace

// The six values are picked independently, so the minimum may come from one component and the
// preferred size from another. A single active source that ignores layout is enough to set
// ignoreLayout, whatever its priority.
LayoutSizes LayoutQuery::GetSizes(const RectTransform* rect) {
  LayoutSizes out;
  if (!rect) return out;
  Pick minW{0.f}, prefW{0.f}, flexW{0.f}, minH{0.f}, prefH{0.f}, flexH{0.f};
  const auto& components = rect->sceneObject()->components();
  // Slot 0 is the transform itself, never a layout element.
  for (std::size_t i = 1; i < components.size(); ++i) {
    const Component* c = components[i].get();
    // The cast below is used without a null check, so it relies on this kind test. LayoutSource
    // can be a second base, as in Image, which is why the cast has to be dynamic.
    if (!ComponentIndex::IsKind<LayoutSource>(c) || !c->isActiveAndEnabled()) continue;
    auto* element = dynamic_cast<const LayoutSource*>(c);
    if (element->ignoreLayout()) out.ignoreLayout = true;
    const int p = element->layoutPriority();
    minW.Offer(element->minWidth(), p);
    prefW.Offer(element->preferredWidth(), p);
    flexW.Offer(element->flexibleWidth(), p);
    minH.Offer(element->minHeight(), p);
    prefH.Offer(element->preferredHeight(), p);
    flexH.Offer(element->flexibleHeight(), p);
  }
  out.minWidth = minW.value;
  // Preferred never ends up below minimum: a minimum of 50 with a preferred 30 gives 50.
  out.preferredWidth = std::max(minW.value, prefW.value);
  out.flexibleWidth = flexW.value;
  out.minHeight = minH.value;
  out.preferredHeight = std::max(minH.value, prefH.value);
  out.flexibleHeight = flexH.value;
  return out;
}

// Each of these getters repeats the full component scan; call GetSizes once when several values
// are needed.
float LayoutQuery::GetMinWidth(const RectTransform* r) { return GetSizes(r).minWidth; }
float LayoutQuery::GetPreferredWidth(const RectTransform* r) { return GetSizes(r).preferredWidth; }
float LayoutQuery::GetFlexibleWidth(const RectTransform* r) { return GetSizes(r).flexibleWidth; }
float LayoutQuery::GetMinHeight(const RectTransform* r) { return GetSizes(r).minHeight; }
float LayoutQuery::GetPreferredHeight(const RectTransform* r) { return GetSizes(r).preferredHeight; }
float LayoutQuery::GetFlexibleHeight(const RectTransform* r) { return GetSizes(r).flexibleHeight; }
bool LayoutQuery::IgnoresLayout(const RectTransform* r) { return !r || GetSizes(r).ignoreLayout; }

// ---- LayoutGroup --------------------------------------------------------------------------

LayoutGroup::~LayoutGroup() {
  // The registry holds a raw pointer, so it must be dropped before the group goes away. TryCurrent
  // allows for there being no current engine by then.
  if (Engine* e = Engine::TryCurrent())
    if (CanvasSystem* s = e->FindSystem<CanvasSystem>()) s->layoutGroups.Remove(this);
}

void LayoutGroup::OnEnable() {
  if (CanvasSystem* s = CanvasSystem::Current()) s->layoutGroups.Add(this);
}

void LayoutGroup::OnDisable() {
  if (Engine* e = Engine::TryCurrent())
    if (CanvasSystem* s = e->FindSystem<CanvasSystem>()) s->layoutGroups.Remove(this);
}

// Refills and returns the shared children_ buffer, so another call on the same group overwrites
// the list a caller still holds.
const std::vector<LayoutGroup::Child>& LayoutGroup::LayoutChildren(bool reversed) const {
  children_.clear();
  const auto& list = sceneObject()->children();
  for (std::size_t k = 0; k < list.size(); ++k) {
    SceneObject* child = list[reversed ? list.size() - 1 - k : k].get();
    if (!child->IsActiveInTree()) continue;
    RectTransform* rt = RectOf(child->transform());
    if (!rt) continue;
    LayoutSizes sizes = LayoutQuery::GetSizes(rt);
    if (!sizes.ignoreLayout) children_.push_back({rt, sizes});
  }
  return children_;
}

// ---- HorizontalLayoutGroup ----------------------------------------------------------------

float HorizontalLayoutGroup::ChildWidth(const Child& c, bool preferred) const {
  // A width the group does not control counts as it stands, for both minimum and preferred.
  if (!controlWidth_) return c.rect->rect().width;
  return preferred ? c.sizes.preferredWidth : c.sizes.minWidth;
}

float HorizontalLayoutGroup::ChildHeight(const Child& c, bool preferred) const {
  if (!controlHeight_) return c.rect->rect().height;
  return preferred ? c.sizes.preferredHeight : c.sizes.minHeight;
}

float HorizontalLayoutGroup::minWidth() const {
  const auto& children = LayoutChildren();
  float sum = 0.f;
  for (const Child& c : children) sum += ChildWidth(c, false);
  // The size test also keeps the unsigned size() - 1 from wrapping when there are no children.
  // Three children of 50 with spacing 10 and padding 20 give 20 + 150 + 20 = 190.
  return padding_.horizontal() + sum + (children.size() > 1 ? spacing_ * static_cast<float>(children.size() - 1) : 0.f);
}

float HorizontalLayoutGroup::preferredWidth() const {
  const auto& children = LayoutChildren();
  float sum = 0.f;
  for (const Child& c : children) sum += ChildWidth(c, true);
  return padding_.horizontal() + sum + (children.size() > 1 ? spacing_ * static_cast<float>(children.size() - 1) : 0.f);
}

float HorizontalLayoutGroup::minHeight() const {
  float h = 0.f;
  for (const Child& c : LayoutChildren()) h = std::max(h, ChildHeight(c, false));
  return padding_.vertical() + h;
}

float HorizontalLayoutGroup::preferredHeight() const {
  float h = 0.f;
  for (const Child& c : LayoutChildren()) h = std::max(h, ChildHeight(c, true));
  return padding_.vertical() + h;
}

void HorizontalLayoutGroup::SetLayoutNow() {
  RectTransform* self = RectOf(transform());
  if (!self) return;
  const Rect area = self->rect();
  const float innerWidth = area.width - padding_.horizontal();
  const float innerHeight = area.height - padding_.vertical();
  const auto& children = LayoutChildren(reverse_);
  // Beyond saving work, this keeps children.size() - 1 below from wrapping.
  if (children.empty()) return;

  // Expanding gives every child a weight of at least 1; uncontrolled widths get none, since their
  // size is not written.
  auto flexOf = [&](const Child& c) {
    if (!controlWidth_) return 0.f;
    return expandWidth_ ? std::max(c.sizes.flexibleWidth, 1.f) : c.sizes.flexibleWidth;
  };
  float sum = 0.f, flexSum = 0.f;
  for (const Child& c : children) {
    sum += ChildWidth(c, true);
    flexSum += flexOf(c);
  }
  // With an inner width of 300, preferred widths 100 and 50, spacing 10 and weights 1 and 1, the
  // surplus is 140 and each child gains 70. A negative surplus does not shrink children towards
  // their minimum: they overflow, on the side or sides the alignment chooses.
  float surplus = innerWidth - sum - spacing_ * static_cast<float>(children.size() - 1);
  float perFlex = 0.f;
  if (surplus > 0.f && flexSum > 0.f) {
    perFlex = surplus / flexSum;
    // The space is now handed out, so alignment has nothing left to shift.
    surplus = 0.f;
  }
  float x = padding_.left + surplus * HorizontalAlignment(childAlignment_);
  const float alignY = VerticalAlignment(childAlignment_);
  for (const Child& c : children) {
    RectTransform* rt = c.rect;
    const float w = ChildWidth(c, true) + perFlex * flexOf(c);
    const float h = controlHeight_ && expandHeight_ ? innerHeight : ChildHeight(c, true);
    const float y = padding_.top + (innerHeight - h) * alignY;
    // Both anchors go to the parent's top-left corner before sizing and positioning, because those
    // results depend on the anchors.
    rt->SetAnchors({0, 1}, {0, 1});
    if (controlWidth_) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, w);
    if (controlHeight_) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, h);
    const Vector2 pivot = rt->pivot();
    // The position is that of the pivot, with y pointing up: a top offset of 10, height 40 and
    // pivot 0.5 give -(10 + 20) = -30.
    rt->SetAnchoredPosition({x + w * pivot.x, -(y + h * (1.f - pivot.y))});
    x += w + spacing_;
  }
}

// ---- RebuildLayoutNow ---------------------------------------------------------------------

namespace {
// Parents are laid out before their children, because a nested group reads its own rectangle,
// which the outer group may just have resized. An inactive object ends the descent for its whole
// subtree.
void Rebuild(SceneObject* g) {
  if (!g->IsActiveInTree()) return;
  for (std::size_t i = 0; i < g->components().size(); ++i)
    if (Component* c = g->components()[i].get(); ComponentIndex::IsKind<LayoutGroup>(c))
      if (auto* group = detail::KindCast<LayoutGroup>(c); group->isActiveAndEnabled()) group->SetLayoutNow();
  for (std::size_t i = 0; i < g->children().size(); ++i) Rebuild(g->children()[i].get());
}
}  // namespace

// Groups above the given rectangle are not laid out again; null does nothing.
void RebuildLayoutNow(RectTransform* rect) {
  if (rect) Rebuild(rect->sceneObject());
}

}  // namespace engine
