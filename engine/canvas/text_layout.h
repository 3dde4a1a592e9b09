#pragma once
// Text layout: breaks text into lines and places glyphs, from real font metrics. Text uses it
// for its preferred sizes and the renderer for glyph positions, so both agree.
//
// Lines break at '\n' and, when wrapping, at the last space that keeps the line within the
// area's width (a word longer than the width breaks between characters). The first line is one
// line height tall, every further line adds lineHeight * lineSpacing. Line widths are advances
// plus kerning; a space at a wrap is not counted. Lines are aligned in the area by the anchor.
// With rich text, <b>, <i>, <color=#RRGGBB[AA]|name>, <size=N> and <material=...> tags (and
// their closing forms) are markup, not glyphs; anything else in angle brackets is shown as is.
// With vertical Truncate and an area taller than 0, only the lines that fit the area's height
// wholly are kept (none when the first does not fit); an area 0 high sets no limit.
#include <string_view>
#include <vector>

#include "engine/canvas/layout.h"
#include "engine/math/math.h"

namespace engine {

class Font;

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextLayoutSettings {
  const Font* font = nullptr;
  float fontSize = 14.f;
  float lineSpacing = 1.f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
  Rect area{0, 0, 0, 0};  // in the text's local space; its width is the wrap width
  Color color = Color::white();
};

struct TextGlyph {
  char32_t codepoint = 0;
  Vector2 pen{0, 0};  // glyph origin on the baseline, local space
  float size = 0.f;
  Color color;
};

struct TextLine {
  int firstGlyph = 0;
  int glyphCount = 0;
  float width = 0.f;
  float baseline = 0.f;  // local y
  float height = 0.f;    // line height of the largest size on the line
  float size = 0.f;      // that largest size
};

struct TextLayout {
  std::vector<TextGlyph> glyphs;
  std::vector<TextLine> lines;
  float width = 0.f;   // widest line
  float height = 0.f;  // block height
  void Clear() {
    glyphs.clear();
    lines.clear();
    width = height = 0.f;
  }
};

class TextLayouter {
 public:
  // Fills `out` (reusing its storage). Without a font the layout is empty.
  static void Generate(std::string_view utf8, const TextLayoutSettings& settings, TextLayout& out);
};

// The visible text with rich-text markup removed.
[[nodiscard]] std::string StripRichText(std::string_view utf8);

}  // namespace engine
