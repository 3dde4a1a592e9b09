#pragma once
// FontFace: the TrueType tables of one font, read with stb_truetype. It checks the file before
// handing it to stb_truetype (which trusts the table directory), answers glyph, advance, kerning
// and vertical-metric queries in font units, and packs glyph bitmaps into an atlas. Font (an asset)
// owns one; the fuzz target drives it directly.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture;

struct FontGlyph {
  char32_t codepoint = 0;
  // Texture coordinates of the glyph's box in the atlas (v measured from the top row).
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  // The box relative to the pen on the baseline, in pixels, y up: (x0, y0) bottom-left.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float advance = 0;
};

struct FontAtlas {
  float pixelSize = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> alpha;  // width * height coverage bytes, row 0 at the top
  float ascent = 0, descent = 0, lineHeight = 0;
  std::vector<FontGlyph> glyphs;  // sorted by codepoint
  [[nodiscard]] const FontGlyph* Find(char32_t codepoint) const;
  // White RGBA texture with the coverage as alpha.
  [[nodiscard]] std::unique_ptr<Texture> ToTexture(std::string name) const;
};

class FontFace {
 public:
  // Reads the font's tables; throws std::runtime_error "Font '<name>' ..." saying what is wrong
  // when the bytes are not a TrueType font or its tables do not lie inside them.
  FontFace(std::vector<std::uint8_t> data, const std::string& name);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  [[nodiscard]] int unitsPerEm() const { return unitsPerEm_; }
  // Vertical metrics in font units (descent negative).
  [[nodiscard]] int ascent() const { return ascent_; }
  [[nodiscard]] int descent() const { return descent_; }
  [[nodiscard]] int lineGap() const { return lineGap_; }

  // The glyph for a code point; 0 (the missing-glyph box) when the font has none.
  [[nodiscard]] int GlyphIndex(char32_t codepoint) const;
  // Advance width of a glyph / of the glyph of a code point, in font units; 0 for an index that
  // is no glyph (below 0 or above 65535), as is the kerning of such a pair.
  [[nodiscard]] int AdvanceUnits(int glyph) const;
  [[nodiscard]] int CodepointAdvanceUnits(char32_t codepoint) const;
  [[nodiscard]] int KerningUnits(int leftGlyph, int rightGlyph) const;

  // Renders the code points (sorted, without duplicates) at `pixelSize` into the smallest
  // power-of-two square atlas up to 4096 that holds them, filling size, coverage and glyphs.
  // False, with the atlas left empty, when they do not fit.
  bool PackAtlas(float pixelSize, const std::vector<int>& codepoints, FontAtlas& atlas) const;

 private:
  struct Tables;
  std::unique_ptr<Tables> tables_;
  int unitsPerEm_ = 2048;
  int ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

}  // namespace engine
