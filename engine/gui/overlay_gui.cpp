/*
 * Keeps one shared list of labels that each pass overwrites in place; count_ says how many are
 * current, and entries beyond it are leftovers kept for their storage.
 */
#include "engine/gui/overlay_gui.h"

#include <algorithm>

namespace engine {

void OverlayGui::AddText(const Rect& rect, std::string_view text, const OverlayTextStyle& style) {
  if (count_ == labels_.size()) labels_.emplace_back();
  GuiLabel& label = labels_[count_++];
  label.rect = rect;
  label.text.assign(text.data(), text.size());  // reuses the label's storage
  label.style = style;
  label.style.fontSize = std::clamp(style.fontSize, 1, 1000);
}

// The span is good only until the next AddText or Reset, which may move or destroy the labels.
std::span<const GuiLabel> OverlayGui::Labels() { return {labels_.data(), count_}; }

void OverlayGui::BeginPass() { count_ = 0; }

void OverlayGui::Reset() {
  labels_.clear();
  count_ = 0;
}

}  // namespace engine
