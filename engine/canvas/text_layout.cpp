#include "engine/canvas/text_layout.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/canvas/font.h"
#include "engine/compat/std_compat.h"

namespace engine {
namespace {

constexpr int kMaxNesting = 16;

// A tiny fixed stack: markup nesting never allocates.
template <class T>
struct Stack {
  std::array<T, kMaxNesting> items{};
  int count = 0;
  void Push(const T& v) {
    if (count < kMaxNesting) items[static_cast<std::size_t>(count++)] = v;
  }
  void Pop() {
    if (count > 0) --count;
  }
  // An empty stack yields base, so text outside tags takes the settings' own colour or size.
  [[nodiscard]] const T& Top(const T& base) const { return count > 0 ? items[static_cast<std::size_t>(count - 1)] : base; }
};

// The match is exact and case-sensitive; out is untouched when the name is not in the table.
bool NamedColor(std::string_view name, Color& out) {
  struct Named {
    std::string_view name;
    Color color;
  };
  static constexpr std::array<Named, 14> kNames = {{{"black", {0, 0, 0, 1}},
                                                    {"white", {1, 1, 1, 1}},
                                                    {"red", {1, 0, 0, 1}},
                                                    {"green", {0, 0.5f, 0, 1}},
                                                    {"lime", {0, 1, 0, 1}},
                                                    {"blue", {0, 0, 1, 1}},
                                                    {"yellow", {1, 1, 0, 1}},
                                                    {"cyan", {0, 1, 1, 1}},
                                                    {"magenta", {1, 0, 1, 1}},
                                                    {"grey", {0.5f, 0.5f, 0.5f, 1}},
                                                    {"gray", {0.5f, 0.5f, 0.5f, 1}},
                                                    {"orange", {1, 0.647f, 0, 1}},
                                                    {"purple", {0.5f, 0, 0.5f, 1}},
                                                    {"brown", {0.647f, 0.165f, 0.165f, 1}}}};
  for (const auto& n : kNames)
    if (n.name == name) {
      out = n.color;
      return true;
    }
  return false;
}

bool ParseHexColor(std::string_view text, Color& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  float c[4] = {0, 0, 0, 1};
  for (std::size_t k = 0; k * 2 + 1 < text.size(); ++k) {
    unsigned v = 0;
    auto r = engine::compat::from_chars(text.data() + 1 + k * 2, text.data() + 3 + k * 2, v, 16);
    if (r.ec != std::errc() || r.ptr != text.data() + 3 + k * 2) return false;
    c[k] = static_cast<float>(v) / 255.f;
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

// Strips one pair of matching quotes, so color="red" and color='red' read the same as color=red. A
// lone or mismatched quote stays and makes the value fail to parse.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

enum class TagKind { None, Style, Color, EndColor, Size, EndSize };
struct Tag {
  TagKind kind = TagKind::None;
  std::size_t length = 0;  // bytes including the brackets
  Color color;
  float size = 0.f;
};

// Recognises a markup tag at text[i] == '<'.
Tag ReadTag(std::string_view text, std::size_t i) {
  Tag tag;
  std::size_t close = text.find('>', i + 1);
  if (close == std::string_view::npos || close - i > 128) return tag;
  std::string_view body = text.substr(i + 1, close - i - 1);
  tag.length = close - i + 1;
  if (body == "b" || body == "/b" || body == "i" || body == "/i" || body == "/material" ||
      body.rfind("material=", 0) == 0) {
    tag.kind = TagKind::Style;
  } else if (body == "/color") {
    tag.kind = TagKind::EndColor;
  } else if (body == "/size") {
    tag.kind = TagKind::EndSize;
  } else if (body.rfind("color=", 0) == 0) {
    std::string_view v = Unquote(body.substr(6));
    if (ParseHexColor(v, tag.color) || NamedColor(v, tag.color)) tag.kind = TagKind::Color;
  } else if (body.rfind("size=", 0) == 0) {
    std::string_view v = Unquote(body.substr(5));
    float s = 0.f;
    auto r = engine::compat::from_chars(v.data(), v.data() + v.size(), s);
    if (r.ec == std::errc() && r.ptr == v.data() + v.size() && s > 0.f && std::isfinite(s)) {
      tag.kind = TagKind::Size;
      tag.size = s;
    }
  }
  if (tag.kind == TagKind::None) tag.length = 0;
  return tag;
}

struct LineState {
  int first = 0;            // first glyph of the line
  float pen = 0.f;          // pen x after the last glyph
  int lastGlyph = -1;       // font glyph index of the previous glyph, for kerning
  int breakAt = -1;         // index of the last space glyph on the line
  float breakWidth = 0.f;   // line width before that space
  float maxSize = 0.f;
};

}  // namespace

void TextLayouter::Generate(std::string_view text, const TextLayoutSettings& s, TextLayout& out) {
  out.Clear();
  const Font* font = s.font;
  if (!font) return;
  // A width of 0 or less turns wrapping off, since no glyph could fit in it.
  const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap && s.area.width > 0.f;
  const float wrapWidth = s.area.width;

  Stack<Color> colors;
  Stack<float> sizes;
  LineState line;
  line.maxSize = s.fontSize;
  // Lines are closed with their width; positions are finished once all lines are known.
  auto closeLine = [&](int end, float width) {
    // The width is passed in because a line broken at a space ends before that space, while its
    // glyph count still includes it. That keeps the lines contiguous runs of glyphs.
    TextLine l;
    l.firstGlyph = line.first;
    l.glyphCount = end - line.first;
    l.width = width;
    l.height = font->lineHeight(line.maxSize);
    l.size = line.maxSize;
    out.lines.push_back(l);
  };

  // The loop has no step of its own: a tag advances i by its length, and DecodeUtf8 moves it past
  // one character.
  for (std::size_t i = 0; i < text.size();) {
    if (s.richText && text[i] == '<') {
      Tag tag = ReadTag(text, i);
      if (tag.kind != TagKind::None) {
        switch (tag.kind) {
          case TagKind::Color: colors.Push(tag.color); break;
          case TagKind::EndColor: colors.Pop(); break;
          case TagKind::Size: sizes.Push(tag.size); break;
          case TagKind::EndSize: sizes.Pop(); break;
          default: break;
        }
        i += tag.length;
        continue;
      }
    }
    char32_t cp = DecodeUtf8(text, i);
    // Dropping '\r' makes "\r\n" act as a single line break.
    if (cp == '\r') continue;
    const float size = sizes.Top(s.fontSize);
    if (cp == '\n') {
      closeLine(static_cast<int>(out.glyphs.size()), line.pen);
      // The reset clears lastGlyph, so the first glyph of the new line gets no kerning against the
      // line above.
      line = LineState{};
      line.first = static_cast<int>(out.glyphs.size());
      line.maxSize = size;
      continue;
    }
    const float scale = font->ScaleFor(size);
    const int g = font->GlyphIndex(cp);
    float kern = line.lastGlyph >= 0 ? static_cast<float>(font->KerningUnits(line.lastGlyph, g)) * scale : 0.f;
    float advance = static_cast<float>(font->AdvanceUnits(g)) * scale;
    float x = line.pen + kern;
    const int count = static_cast<int>(out.glyphs.size());
    // A space never starts a wrap, so it may hang past the edge. The count test lets the first
    // glyph of a line stay even when it is wider than the area, so every line gets at least one
    // glyph.
    if (wrap && cp != ' ' && count > line.first && x + advance > wrapWidth) {
      if (line.breakAt >= line.first) {
        // Move the word after the last space to a new line.
        int start = line.breakAt + 1;
        // With width 50 and glyphs 10 wide without kerning, "ab cde" overflows at 'e' (50 + 10 >
        // 50). The space is glyph 2, so start is 3 and shift is 30; the first line closes with 3
        // glyphs and width 20, 'c' and 'd' move to 0 and 10, and 'e' lands at 20. If the space was
        // the last glyph there is no word to move, and the pen itself goes back to 0.
        float shift = start < count ? out.glyphs[static_cast<std::size_t>(start)].pen.x : line.pen;
        closeLine(line.breakAt + 1, line.breakWidth);
        float maxSize = 0.f;
        for (int k = start; k < count; ++k) {
          out.glyphs[static_cast<std::size_t>(k)].pen.x -= shift;
          maxSize = std::max(maxSize, out.glyphs[static_cast<std::size_t>(k)].size);
        }
        line.first = start;
        line.pen -= shift;
        line.breakAt = -1;
        // The line height depends on the largest size, so the new line counts the moved glyphs as
        // well as the one about to be placed.
        line.maxSize = std::max(maxSize, size);
        x = line.pen + kern;
      } else {
        // The line has no space to break at, so the word is split before the current glyph, which
        // starts the next line at 0 without kerning.
        closeLine(count, line.pen);
        line = LineState{};
        line.first = count;
        line.maxSize = size;
        kern = 0.f;
        x = 0.f;
      }
    }
    if (cp == ' ') {
      line.breakAt = count;
      line.breakWidth = line.pen;
    }
    // y is 0 and x counts from the line's start until the placement loop at the end adds the
    // offsets.
    out.glyphs.push_back({cp, {x, 0.f}, size, colors.Top(s.color)});
    line.pen = x + advance;
    line.lastGlyph = g;
    line.maxSize = std::max(line.maxSize, size);
  }
  // A text ending in '\n' gets a final empty line here, so "a\n" has two lines, while an empty
  // text has none.
  if (!text.empty()) closeLine(static_cast<int>(out.glyphs.size()), line.pen);

  if (s.verticalOverflow == VerticalWrapMode::Truncate && s.area.height > 0.f) {
    // Lines are contiguous runs of glyphs, so dropping the last lines drops their glyphs.
    float used = 0.f;
    std::size_t kept = 0;
    for (; kept < out.lines.size(); ++kept) {
      const TextLine& l = out.lines[kept];
      used += kept == 0 ? l.height : l.height * s.lineSpacing;
      if (used > s.area.height + 1e-3f) break;
    }
    if (kept < out.lines.size()) {
      out.glyphs.resize(kept == 0 ? 0 : static_cast<std::size_t>(out.lines[kept - 1].firstGlyph + out.lines[kept - 1].glyphCount));
      out.lines.resize(kept);
    }
  }

  // Vertical placement: the block's top edge, then one baseline per line.
  float height = 0.f;
  for (std::size_t k = 0; k < out.lines.size(); ++k) height += k == 0 ? out.lines[k].height : out.lines[k].height * s.lineSpacing;
  out.height = height;
  const float alignX = HorizontalAlignment(s.alignment);
  const float alignY = VerticalAlignment(s.alignment);
  // y grows upwards. An alignY of 0 puts the block's top at the area's top edge, and 1 puts its
  // bottom at the area's bottom edge.
  const float top = s.area.y + s.area.height - (s.area.height - height) * alignY;
  float lineTop = top;
  for (std::size_t k = 0; k < out.lines.size(); ++k) {
    TextLine& l = out.lines[k];
    // The extra spacing goes above the line: with height 20 and spacing 1.5, the line starts 10
    // lower and then takes its own 20, making 30 in all.
    if (k > 0) lineTop -= l.height * s.lineSpacing - l.height;
    // Each line's baseline sits its size's ascent below the line's top.
    l.baseline = lineTop - font->ascent(l.size);
    lineTop -= l.height;
    out.width = std::max(out.width, l.width);
    float offset = s.area.x + (s.area.width - l.width) * alignX;
    for (int gi = l.firstGlyph; gi < l.firstGlyph + l.glyphCount; ++gi) {
      TextGlyph& glyph = out.glyphs[static_cast<std::size_t>(gi)];
      glyph.pen.x += offset;
      glyph.pen.y = l.baseline;
    }
  }
}

std::string StripRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      Tag tag = ReadTag(text, i);
      if (tag.kind != TagKind::None) {
        i += tag.length;
        continue;
      }
    }
    // Copying single bytes keeps multi-byte characters whole, because the byte for '<' does not
    // occur inside a UTF-8 sequence.
    out.push_back(text[i++]);
  }
  return out;
}

}  // namespace engine
