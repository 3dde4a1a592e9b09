/*
 * Fits holders and rows to the preferred widths of their contents. A holder writes its label first
 * and only then resizes itself or asks its group for a new layout, since both measure the new
 * text. The row works in two passes: GetTotalWidth finds where it starts, then UpdateLayoutUtil
 * walks the elements from there, and both must skip the same elements and count the same gaps.
 */
#include "ui/overlays/text_holders.h"

#include <algorithm>

#include "engine/canvas/text.h"
#include "engine/content/field_visitor.h"
#include "ui/labels/base_text.h"

namespace Corvo::UI {

void IBaseLayoutGroup::Fields(engine::FieldVisitor& v, IBaseLayoutGroup& self) {
  v("spacing", self.spacing);
  v("align", self.align);
  v("elements", self.elements);
}

void BaseHorizontalLayoutGroup::UpdateLayout() {
  switch (align) {
    case Align::Left: UpdateLayotAlignLeft(); break;
    case Align::Center: UpdateLayotAlignCenter(); break;
    case Align::Right: UpdateLayotAlignRight(); break;
  }
}

void BaseHorizontalLayoutGroup::UpdateLayotAlignLeft() { UpdateLayoutUtil(0.f); }
void BaseHorizontalLayoutGroup::UpdateLayotAlignCenter() { UpdateLayoutUtil(-GetTotalWidth() / 2.f); }
void BaseHorizontalLayoutGroup::UpdateLayotAlignRight() { UpdateLayoutUtil(-GetTotalWidth()); }

// Widths 30 and 50 with spacing 10, centred: the total is 90, the row starts at -45, and the
// elements land at -30 and 20.
void BaseHorizontalLayoutGroup::UpdateLayoutUtil(float startPositionX) {
  float x = startPositionX;
  for (const engine::Ref<Core::Base>& ref : elements) {
    Core::Base* element = ref.Get();
    // A missing element takes neither a slot nor a gap, which matches the count in GetTotalWidth.
    if (!element) continue;
    const float width = element->GetPreferredWidth();
    element->SetAnchoredPositionX(x + width / 2.f);
    x += width + spacing;
  }
}

float BaseHorizontalLayoutGroup::GetTotalWidth() {
  float total = 0.f;
  int count = 0;
  for (const engine::Ref<Core::Base>& ref : elements) {
    if (Core::Base* element = ref.Get()) {
      total += element->GetPreferredWidth();
      ++count;
    }
  }
  // One gap fewer than the elements found; the max keeps an empty row at 0 instead of minus one
  // spacing.
  return total + spacing * static_cast<float>(std::max(count - 1, 0));
}

void ResizableTextHolder::SetText(const std::string& value) {
  if (BaseText* label = text.Get()) label->SetText(value);
  Resize();
}

void ResizableTextHolder::Resize() {
  BaseText* label = text.Get();
  // Without a label or its engine text, the holder keeps its present width.
  if (engine::Text* shown = label ? label->GetTextComponent() : nullptr)
    SetRectWidth(shown->preferredWidth() + additionalSize);
}

void ResizableTextHolder::Fields(engine::FieldVisitor& v, ResizableTextHolder& self) {
  v("additionalSize", self.additionalSize);
  v("text", self.text);
}

void ResizableTextHolder2::SetText(const std::string& value) {
  if (BaseText* label = text.Get()) label->SetText(value);
  if (IBaseLayoutGroup* group = layoutGroup.Get()) group->UpdateLayout();
}

void ResizableTextHolder2::Fields(engine::FieldVisitor& v, ResizableTextHolder2& self) {
  v("text", self.text);
  v("layoutGroup", self.layoutGroup);
}

}  // namespace Corvo::UI
