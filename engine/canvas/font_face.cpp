// stb_truetype and stb_rect_pack are compiled here, with static linkage, so other users of stb
// in the program cannot clash with these copies.
#include "engine/canvas/font_face.h"

#include <algorithm>
#include <stdexcept>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

struct FontFace::Tables {
  std::vector<std::uint8_t> data;
  stbtt_fontinfo info{};
  std::array<std::int16_t, 256> latinGlyph{};  // glyph index per code point below 256
  std::array<std::int16_t, 256> latinAdvance{};
};

FontFace::FontFace(std::vector<std::uint8_t> data, const std::string& name) : tables_(std::make_unique<Tables>()) {
  Tables& im = *tables_;
  im.data = std::move(data);
  const unsigned char* bytes = im.data.data();
  if (im.data.size() < 12 || stbtt_GetNumberOfFonts(bytes) < 1)
    throw std::runtime_error("Font '" + name + "' is not a TrueType font (" + std::to_string(im.data.size()) + " bytes)");
  const std::size_t size = im.data.size();
  if (size < 16 && stbtt_GetNumberOfFonts(bytes) > 1)
    throw std::runtime_error("Font '" + name + "' is a font collection cut short (" + std::to_string(size) + " bytes)");
  int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
  if (offset < 0) throw std::runtime_error("Font '" + name + "' has missing or broken TrueType tables");
  // stb_truetype trusts the table directory: a cut-short or damaged file would make it read past
  // the data, so every table must lie inside the file.
  auto u16 = [&](std::size_t p) { return static_cast<std::size_t>(bytes[p] << 8 | bytes[p + 1]); };
  auto u32 = [&](std::size_t p) { return u16(p) << 16 | u16(p + 2); };
  const auto dir = static_cast<std::size_t>(offset);
  if (dir > size || size - dir < 12)
    throw std::runtime_error("Font '" + name + "' is cut short before its table directory");
  const std::size_t tables = u16(dir + 4);
  if (size - dir - 12 < tables * 16)
    throw std::runtime_error("Font '" + name + "' is cut short inside its table directory (" + std::to_string(tables) +
                             " tables, " + std::to_string(size) + " bytes)");
  for (std::size_t t = 0; t < tables; ++t) {
    const std::size_t record = dir + 12 + t * 16;
    const std::size_t at = u32(record + 8), length = u32(record + 12);
    if (at > size || length > size - at)
      throw std::runtime_error("Font '" + name + "': table '" + std::string(reinterpret_cast<const char*>(bytes + record), 4) +
                               "' lies outside the file (bytes " + std::to_string(at) + ".." + std::to_string(at + length) +
                               " of " + std::to_string(size) + ")");
  }
  if (!stbtt_InitFont(&im.info, bytes, offset))
    throw std::runtime_error("Font '" + name + "' has missing or broken TrueType tables");
  // unitsPerEm from the head table (offset 18); ScaleForMappingEmToPixels(1) is 1 / unitsPerEm.
  float unitScale = stbtt_ScaleForMappingEmToPixels(&im.info, 1.f);
  if (!(unitScale > 0.f)) throw std::runtime_error("Font '" + name + "' has an invalid em size");
  unitsPerEm_ = static_cast<int>(1.f / unitScale + 0.5f);
  stbtt_GetFontVMetrics(&im.info, &ascent_, &descent_, &lineGap_);
  for (int cp = 0; cp < 256; ++cp) {
    int g = stbtt_FindGlyphIndex(&im.info, cp);
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&im.info, g, &adv, &lsb);
    im.latinGlyph[static_cast<std::size_t>(cp)] = static_cast<std::int16_t>(g);
    im.latinAdvance[static_cast<std::size_t>(cp)] = static_cast<std::int16_t>(adv);
  }
}

FontFace::~FontFace() = default;

int FontFace::GlyphIndex(char32_t cp) const {
  if (cp < 256) return tables_->latinGlyph[cp];
  return stbtt_FindGlyphIndex(&tables_->info, static_cast<int>(cp));
}

int FontFace::AdvanceUnits(int glyph) const {
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&tables_->info, glyph, &adv, &lsb);
  return adv;
}

int FontFace::CodepointAdvanceUnits(char32_t cp) const {
  return cp < 256 ? tables_->latinAdvance[cp] : AdvanceUnits(GlyphIndex(cp));
}

int FontFace::KerningUnits(int left, int right) const { return stbtt_GetGlyphKernAdvance(&tables_->info, left, right); }

const FontGlyph* FontAtlas::Find(char32_t cp) const {
  auto it = std::lower_bound(glyphs.begin(), glyphs.end(), cp, [](const FontGlyph& g, char32_t c) { return g.codepoint < c; });
  return it != glyphs.end() && it->codepoint == cp ? &*it : nullptr;
}

bool FontFace::PackAtlas(float pixelSize, const std::vector<int>& cps, FontAtlas& atlas) const {
  std::vector<stbtt_packedchar> packed(cps.size());
  for (int side = 64; side <= 4096; side *= 2) {
    atlas.width = atlas.height = side;
    atlas.alpha.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, atlas.alpha.data(), side, side, 0, 1, nullptr)) continue;
    stbtt_pack_range range{};
    range.font_size = STBTT_POINT_SIZE(pixelSize);
    range.array_of_unicode_codepoints = const_cast<int*>(cps.data());
    range.num_chars = static_cast<int>(cps.size());
    range.chardata_for_range = packed.data();
    int ok = stbtt_PackFontRanges(&pc, tables_->data.data(), 0, &range, 1);
    stbtt_PackEnd(&pc);
    if (!ok) continue;
    atlas.glyphs.reserve(cps.size());
    for (std::size_t i = 0; i < cps.size(); ++i) {
      const stbtt_packedchar& p = packed[i];
      FontGlyph g;
      g.codepoint = static_cast<char32_t>(cps[i]);
      g.u0 = p.x0 / static_cast<float>(side);
      g.v0 = p.y0 / static_cast<float>(side);
      g.u1 = p.x1 / static_cast<float>(side);
      g.v1 = p.y1 / static_cast<float>(side);
      // stb offsets are y-down from the baseline; flip to y-up.
      g.x0 = p.xoff;
      g.x1 = p.xoff2;
      g.y0 = -p.yoff2;
      g.y1 = -p.yoff;
      g.advance = p.xadvance;
      atlas.glyphs.push_back(g);
    }
    return true;
  }
  atlas.width = atlas.height = 0;
  atlas.alpha.clear();
  return false;
}

}  // namespace engine
