/*
 * Turns a string and its settings into measured sizes and placed glyphs, working them out again
 * only after a relevant change. The setters raise a revision counter, and the const getters
 * compare it with the revision they last measured at before calling TextLayouter::Generate. Width,
 * height and full layout keep separate stored revisions, so asking for one does not mark the
 * others as fresh.
 */
#include "engine/canvas/text.h"

#include <cmath>

#include "engine/canvas/font.h"
#include "engine/canvas/screen_points.h"
#include "engine/scene/rect_transform.h"

namespace engine {

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Changed();
}

Font* Text::font() const {
  Font* f = font_.Get();
  return f ? f : Font::Default();
}

void Text::SetFont(Font* font) {
  font_ = font;
  Changed();
}

void Text::SetFontSize(int size) {
  fontSize_ = size < 0 ? 0 : (size > 1000 ? 1000 : size);
  Changed();
}

void Text::SetAlignment(TextAnchor a) {
  alignment_ = a;
  Changed();
}

void Text::SetLineSpacing(float s) {
  if (std::isfinite(s)) lineSpacing_ = s;
  Changed();
}

void Text::SetSupportRichText(bool on) {
  richText_ = on;
  Changed();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
  horizontalOverflow_ = m;
  Changed();
}

void Text::SetVerticalOverflow(VerticalWrapMode m) {
  verticalOverflow_ = m;
  Changed();
}

TextLayoutSettings Text::Settings(const Rect& area, bool wrap) const {
  TextLayoutSettings s;
  s.font = font();
  s.fontSize = static_cast<float>(fontSize_);
  s.lineSpacing = lineSpacing_;
  s.alignment = alignment_;
  s.richText = richText_;
  // With wrap off, lines break only at '\n', which is what an unwrapped preferred width needs.
  s.horizontalOverflow = wrap ? horizontalOverflow_ : HorizontalWrapMode::Overflow;
  s.verticalOverflow = verticalOverflow_;
  s.area = area;
  s.color = color();
  return s;
}

float Text::preferredWidth() const {
  if (widthRevision_ != revision_) {
    TextLayouter::Generate(text_, Settings({}, false), scratch_);
    // scratch_ is shared with preferredHeight(), so the number is copied out at once.
    preferredWidth_ = scratch_.width;
    widthRevision_ = revision_;
  }
  return preferredWidth_;
}

float Text::preferredHeight() const {
  const RectTransform* rt = RectOf(transform());
  float width = rt ? rt->rect().width : 0.f;
  // The width belongs to the cache key because wrapping at another width can give another number
  // of lines.
  if (heightRevision_ != revision_ || heightForWidth_ != width) {
    // An area 0 high switches truncation off, so the height covers the lines that would not fit.
    TextLayouter::Generate(text_, Settings({0, 0, width, 0}, true), scratch_);
    preferredHeight_ = scratch_.height;
    heightRevision_ = revision_;
    heightForWidth_ = width;
  }
  return preferredHeight_;
}

const TextLayout& Text::layout() const {
  const RectTransform* rt = RectOf(transform());
  Rect area = rt ? rt->rect() : Rect{};
  // Changing the colour does not raise revision_, yet glyphs store their colour, so it is compared
  // separately.
  bool colorChanged = layoutColor_ != color();
  if (layoutRevision_ != revision_ || area.x != layoutArea_.x || area.y != layoutArea_.y || area.width != layoutArea_.width ||
      area.height != layoutArea_.height || colorChanged) {
    TextLayouter::Generate(text_, Settings(area, true), layout_);
    layoutRevision_ = revision_;
    layoutArea_ = area;
    layoutColor_ = color();
  }
  return layout_;
}

}  // namespace engine
