// stb_truetype and stb_rect_pack are compiled here, with static linkage, so other users of stb
// in the program cannot clash with these copies.
#include "engine/canvas/font.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/log/log.h"
#include "engine/render/texture.h"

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

char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char cc = byte(i + static_cast<std::size_t>(k));
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp > 0x10FFFF ? 0xFFFD : cp;
}

struct Font::Impl {
  std::vector<std::uint8_t> data;
  stbtt_fontinfo info{};
  std::array<std::int16_t, 256> latinGlyph{};  // glyph index per code point below 256
  std::array<std::int16_t, 256> latinAdvance{};
};

Font::Font(std::string name) : Asset(std::move(name)), impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::FromMemory(std::vector<std::uint8_t> data, std::string name) {
  std::unique_ptr<Font> font(new Font(std::move(name)));
  Impl& im = *font->impl_;
  im.data = std::move(data);
  const unsigned char* bytes = im.data.data();
  if (im.data.size() < 12 || stbtt_GetNumberOfFonts(bytes) < 1)
    throw std::runtime_error("Font '" + font->name() + "' is not a TrueType font (" + std::to_string(im.data.size()) + " bytes)");
  const std::size_t size = im.data.size();
  if (size < 16 && stbtt_GetNumberOfFonts(bytes) > 1)
    throw std::runtime_error("Font '" + font->name() + "' is a font collection cut short (" + std::to_string(size) + " bytes)");
  int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
  if (offset < 0) throw std::runtime_error("Font '" + font->name() + "' has missing or broken TrueType tables");
  // stb_truetype trusts the table directory: a cut-short or damaged file would make it read past
  // the data, so every table must lie inside the file.
  auto u16 = [&](std::size_t p) { return static_cast<std::size_t>(bytes[p] << 8 | bytes[p + 1]); };
  auto u32 = [&](std::size_t p) { return u16(p) << 16 | u16(p + 2); };
  const auto dir = static_cast<std::size_t>(offset);
  if (dir > size || size - dir < 12)
    throw std::runtime_error("Font '" + font->name() + "' is cut short before its table directory");
  const std::size_t tables = u16(dir + 4);
  if (size - dir - 12 < tables * 16)
    throw std::runtime_error("Font '" + font->name() + "' is cut short inside its table directory (" +
                             std::to_string(tables) + " tables, " + std::to_string(size) + " bytes)");
  for (std::size_t t = 0; t < tables; ++t) {
    const std::size_t record = dir + 12 + t * 16;
    const std::size_t at = u32(record + 8), length = u32(record + 12);
    if (at > size || length > size - at)
      throw std::runtime_error("Font '" + font->name() + "': table '" + std::string(reinterpret_cast<const char*>(bytes + record), 4) +
                               "' lies outside the file (bytes " + std::to_string(at) + ".." + std::to_string(at + length) +
                               " of " + std::to_string(size) + ")");
  }
  if (!stbtt_InitFont(&im.info, bytes, offset))
    throw std::runtime_error("Font '" + font->name() + "' has missing or broken TrueType tables");
  // unitsPerEm from the head table (offset 18); ScaleForMappingEmToPixels(1) is 1 / unitsPerEm.
  float unitScale = stbtt_ScaleForMappingEmToPixels(&im.info, 1.f);
  if (!(unitScale > 0.f)) throw std::runtime_error("Font '" + font->name() + "' has an invalid em size");
  font->unitsPerEm_ = static_cast<int>(1.f / unitScale + 0.5f);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&im.info, &ascent, &descent, &gap);
  font->ascent_ = static_cast<float>(ascent);
  font->descent_ = static_cast<float>(descent);
  font->lineGap_ = static_cast<float>(gap);
  for (int cp = 0; cp < 256; ++cp) {
    int g = stbtt_FindGlyphIndex(&im.info, cp);
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&im.info, g, &adv, &lsb);
    im.latinGlyph[static_cast<std::size_t>(cp)] = static_cast<std::int16_t>(g);
    im.latinAdvance[static_cast<std::size_t>(cp)] = static_cast<std::int16_t>(adv);
  }
  return font;
}

std::unique_ptr<Font> Font::FromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Font file '" + path + "' cannot be opened");
  std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string name = path;
  if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
  if (auto dot = name.find_last_of('.'); dot != std::string::npos) name = name.substr(0, dot);
  try {
    return FromMemory(std::move(data), name);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(std::string(e.what()) + " (file '" + path + "')");
  }
}

namespace {
std::unique_ptr<Font> LoadDefaultFont() {
  try {
    return Font::FromFile(BRIGHTFOLD_FONT_PATH);
  } catch (const std::exception& e) {
    Log::Error(std::string("Default font unavailable: ") + e.what());
    return nullptr;
  }
}
}  // namespace

Font* Font::Default() {
  // Fonts are immutable, so one copy serves every engine of the process. The object table is
  // touched first so that it is built before, and so destroyed after, this static.
  (void)Object::LiveCount();
  static const std::unique_ptr<Font> font = LoadDefaultFont();
  return font.get();
}

int Font::GlyphIndex(char32_t cp) const {
  if (cp < 256) return impl_->latinGlyph[cp];
  return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
}

int Font::AdvanceUnits(int glyph) const {
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, glyph, &adv, &lsb);
  return adv;
}

int Font::KerningUnits(int left, int right) const { return stbtt_GetGlyphKernAdvance(&impl_->info, left, right); }

bool Font::HasGlyph(char32_t cp) const { return GlyphIndex(cp) != 0; }

float Font::Advance(char32_t cp, float size) const {
  int units = cp < 256 ? impl_->latinAdvance[cp] : AdvanceUnits(GlyphIndex(cp));
  return static_cast<float>(units) * ScaleFor(size);
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
  return static_cast<float>(KerningUnits(GlyphIndex(left), GlyphIndex(right))) * ScaleFor(size);
}

float Font::MeasureWidth(std::string_view utf8, float size) const {
  long units = 0;
  int prev = -1;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = DecodeUtf8(utf8, i);
    int g = GlyphIndex(cp);
    if (prev >= 0) units += KerningUnits(prev, g);
    units += cp < 256 ? impl_->latinAdvance[cp] : AdvanceUnits(g);
    prev = g;
  }
  return static_cast<float>(units) * ScaleFor(size);
}

// ---- atlas --------------------------------------------------------------------------------

const FontGlyph* FontAtlas::Find(char32_t cp) const {
  auto it = std::lower_bound(glyphs.begin(), glyphs.end(), cp, [](const FontGlyph& g, char32_t c) { return g.codepoint < c; });
  return it != glyphs.end() && it->codepoint == cp ? &*it : nullptr;
}

std::unique_ptr<Texture> FontAtlas::ToTexture(std::string name) const {
  std::vector<std::uint8_t> rgba(alpha.size() * 4);
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
    rgba[i * 4 + 3] = alpha[i];
  }
  auto tex = Texture::FromRGBA(width, height, std::move(rgba), std::move(name));
  tex->SetWrapMode(TextureWrapMode::Clamp);
  return tex;
}

FontAtlas Font::BuildAtlas(float pixelSize, std::u32string_view codepoints) const {
  std::vector<int> cps;
  if (codepoints.empty()) {
    for (int c = 32; c < 127; ++c) cps.push_back(c);
    for (int c = 160; c < 256; ++c) cps.push_back(c);
  } else {
    for (char32_t c : codepoints) cps.push_back(static_cast<int>(c));
  }
  std::sort(cps.begin(), cps.end());
  cps.erase(std::unique(cps.begin(), cps.end()), cps.end());

  FontAtlas atlas;
  atlas.pixelSize = pixelSize;
  atlas.ascent = ascent(pixelSize);
  atlas.descent = descent(pixelSize);
  atlas.lineHeight = lineHeight(pixelSize);
  if (!(pixelSize > 0.f) || cps.empty()) return atlas;

  std::vector<stbtt_packedchar> packed(cps.size());
  for (int side = 64; side <= 4096; side *= 2) {
    atlas.width = atlas.height = side;
    atlas.alpha.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, atlas.alpha.data(), side, side, 0, 1, nullptr)) continue;
    stbtt_pack_range range{};
    range.font_size = STBTT_POINT_SIZE(pixelSize);
    range.array_of_unicode_codepoints = cps.data();
    range.num_chars = static_cast<int>(cps.size());
    range.chardata_for_range = packed.data();
    int ok = stbtt_PackFontRanges(&pc, impl_->data.data(), 0, &range, 1);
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
    return atlas;
  }
  Log::Error("Font '" + name() + "': glyphs at size " + std::to_string(pixelSize) + " do not fit a 4096 atlas");
  atlas.width = atlas.height = 0;
  atlas.alpha.clear();
  return atlas;
}

}  // namespace engine
