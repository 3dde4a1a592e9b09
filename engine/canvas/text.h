#pragma once
// Text: a graphic showing a string in a font, laid out inside its RectTransform.
//
// preferredWidth() is the width of the widest line with no wrapping; preferredHeight() the height
// of the block wrapped at the rectangle's current width (when horizontalOverflow is Wrap). Both
// come from the font's real metrics, so layout works headless. Without a font set, the engine's
// default font is used. Results are cached until the text, its settings or its width change.
#include <string>

#include "engine/canvas/graphic.h"
#include "engine/canvas/text_layout.h"

namespace engine {

class Font;

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic, public LayoutSource {
 public:
  [[nodiscard]] const std::string& text() const { return text_; }
  void SetText(std::string text);
  // The font set, or the default font.
  [[nodiscard]] Font* font() const;
  void SetFont(Font* font);
  [[nodiscard]] int fontSize() const { return fontSize_; }
  // Kept within 0..1000.
  void SetFontSize(int size);
  [[nodiscard]] FontStyle fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle s) { fontStyle_ = s; }
  [[nodiscard]] TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a);
  [[nodiscard]] float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s);
  [[nodiscard]] bool supportRichText() const { return richText_; }
  void SetSupportRichText(bool on);
  [[nodiscard]] HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode m);
  [[nodiscard]] VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
  void SetVerticalOverflow(VerticalWrapMode m);

  [[nodiscard]] float preferredWidth() const override;
  [[nodiscard]] float preferredHeight() const override;
  // Glyphs placed in the rectangle (local space) for the renderer.
  [[nodiscard]] const TextLayout& layout() const;

 private:
  [[nodiscard]] TextLayoutSettings Settings(const Rect& area, bool wrap) const;
  void Changed() { ++revision_; }

  std::string text_;
  Ref<Font> font_;
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  float lineSpacing_ = 1.f;
  bool richText_ = true;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;

  std::uint64_t revision_ = 1;
  mutable TextLayout scratch_;
  mutable std::uint64_t widthRevision_ = 0;
  mutable float preferredWidth_ = 0.f;
  mutable std::uint64_t heightRevision_ = 0;
  mutable float heightForWidth_ = 0.f;
  mutable float preferredHeight_ = 0.f;
  mutable TextLayout layout_;
  mutable std::uint64_t layoutRevision_ = 0;
  mutable Rect layoutArea_;
  mutable Color layoutColor_;
};

}  // namespace engine
