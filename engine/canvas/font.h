#pragma once
// Font: a TrueType font (its tables read by FontFace, with stb_truetype), measured headless.
//
// Sizes are em sizes in pixels (canvas units): at size s one em is s units. Advances, kerning,
// ascent and descent come from the font's own tables, scaled linearly, so measurements are exact
// and independent of any rasterisation. BuildAtlas renders glyphs into a single-channel bitmap
// for the GPU renderer.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas/font_face.h"
#include "engine/render/asset.h"

namespace engine {

class Font : public Asset {
 public:
  ~Font() override;
  // Throws std::runtime_error naming the file when it cannot be read or is not a TrueType font.
  [[nodiscard]] static std::unique_ptr<Font> FromFile(const std::string& path);
  [[nodiscard]] static std::unique_ptr<Font> FromMemory(std::vector<std::uint8_t> data, std::string name);
  // DejaVu Sans (BRIGHTFOLD_FONT_PATH), loaded once per process; nullptr, with an error logged
  // once, when it cannot be loaded.
  [[nodiscard]] static Font* Default();

  [[nodiscard]] int unitsPerEm() const { return face_->unitsPerEm(); }
  [[nodiscard]] float ScaleFor(float size) const { return size / static_cast<float>(face_->unitsPerEm()); }
  [[nodiscard]] float ascent(float size) const { return static_cast<float>(face_->ascent()) * ScaleFor(size); }
  // Negative: below the baseline.
  [[nodiscard]] float descent(float size) const { return static_cast<float>(face_->descent()) * ScaleFor(size); }
  [[nodiscard]] float lineGap(float size) const { return static_cast<float>(face_->lineGap()) * ScaleFor(size); }
  // Baseline-to-baseline distance: ascent - descent + line gap.
  [[nodiscard]] float lineHeight(float size) const {
    return static_cast<float>(face_->ascent() - face_->descent() + face_->lineGap()) * ScaleFor(size);
  }

  [[nodiscard]] bool HasGlyph(char32_t codepoint) const;
  // Advance width of the glyph (the font's missing-glyph box when it has none).
  [[nodiscard]] float Advance(char32_t codepoint, float size) const;
  // Kerning adjustment between two consecutive glyphs (usually 0 or negative).
  [[nodiscard]] float Kerning(char32_t left, char32_t right, float size) const;
  // Width of one line of UTF-8 text: advances plus kerning, no markup, newlines not special.
  [[nodiscard]] float MeasureWidth(std::string_view utf8, float size) const;

  // Renders the glyphs (default: printable ASCII and Latin-1) at `pixelSize` into the smallest
  // power-of-two atlas (up to 4096 square) that holds them.
  [[nodiscard]] FontAtlas BuildAtlas(float pixelSize, std::u32string_view codepoints = {}) const;

  // Advance and kerning in font units, for the text layout.
  [[nodiscard]] int GlyphIndex(char32_t codepoint) const;
  [[nodiscard]] int AdvanceUnits(int glyph) const;
  [[nodiscard]] int KerningUnits(int leftGlyph, int rightGlyph) const;

 private:
  explicit Font(std::string name);
  std::unique_ptr<FontFace> face_;  // set by FromMemory, the only way to make a Font
};

// Decodes one UTF-8 code point at `i`, advancing it; malformed bytes give U+FFFD.
char32_t DecodeUtf8(std::string_view s, std::size_t& i);

}  // namespace engine
