/*
 * Measures text in pixels and builds glyph bitmaps, leaving the reading of font tables to the
 * FontFace that a Font owns. Loading from a path reads the whole file and hands its bytes to
 * FromMemory, which creates that face. Measuring a line decodes UTF-8, sums advances and kerning
 * as integers in font units and scales once at the end. Atlas building prepares a code point list,
 * which the face then packs into a bitmap.
 */
#include "engine/canvas/font.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/log/log.h"
#include "engine/render/texture.h"

namespace engine {

// `i` must be below s.size(), since the lead byte is read unchecked. The mask 0x3F >> extra keeps
// the payload bits of the lead byte: for E2 82 AC extra is 2, so cp goes 0x2, 0x82, 0x20AC and `i`
// moves by 3.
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
      // Skips only the lead byte, so a valid character behind a broken sequence survives: C3 41
      // gives U+FFFD, then A.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp > 0x10FFFF ? 0xFFFD : cp;
}

Font::Font(std::string name) : Asset(std::move(name)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::FromMemory(std::vector<std::uint8_t> data, std::string name) {
  std::unique_ptr<Font> font(new Font(std::move(name)));
  font->face_ = std::make_unique<FontFace>(std::move(data), font->name());
  return font;
}

std::unique_ptr<Font> Font::FromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Font file '" + path + "' cannot be opened");
  std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string name = path;
  if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
  // The directory is already gone here, so a dot in its name cannot cut the text short;
  // Sans.Bold.ttf becomes Sans.Bold.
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
  // The load runs once; a failed one stays nullptr and is not retried.
  static const std::unique_ptr<Font> font = LoadDefaultFont();
  return font.get();
}

int Font::GlyphIndex(char32_t cp) const { return face_->GlyphIndex(cp); }
int Font::AdvanceUnits(int glyph) const { return face_->AdvanceUnits(glyph); }
int Font::KerningUnits(int left, int right) const { return face_->KerningUnits(left, right); }

bool Font::HasGlyph(char32_t cp) const { return GlyphIndex(cp) != 0; }

float Font::Advance(char32_t cp, float size) const {
  int units = face_->CodepointAdvanceUnits(cp);
  return static_cast<float>(units) * ScaleFor(size);
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
  return static_cast<float>(KerningUnits(GlyphIndex(left), GlyphIndex(right))) * ScaleFor(size);
}

float Font::MeasureWidth(std::string_view utf8, float size) const {
  long units = 0;
  // -1 marks the start of the line, where there is no left glyph to kern against.
  int prev = -1;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = DecodeUtf8(utf8, i);
    int g = GlyphIndex(cp);
    if (prev >= 0) units += KerningUnits(prev, g);
    units += cp < 256 ? face_->CodepointAdvanceUnits(cp) : AdvanceUnits(g);
    prev = g;
  }
  return static_cast<float>(units) * ScaleFor(size);
}

// ---- atlas --------------------------------------------------------------------------------

std::unique_ptr<Texture> FontAtlas::ToTexture(std::string name) const {
  std::vector<std::uint8_t> rgba(alpha.size() * 4);
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
    rgba[i * 4 + 3] = alpha[i];
  }
  auto tex = Texture::FromRGBA(width, height, std::move(rgba), std::move(name));
  // Keeps filtering at the border from blending in texels of the opposite edge.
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
  // PackAtlas keeps this order in the glyph list, and FontAtlas::Find bisects it, so the code
  // points must be sorted and unique.
  std::sort(cps.begin(), cps.end());
  cps.erase(std::unique(cps.begin(), cps.end()), cps.end());

  FontAtlas atlas;
  atlas.pixelSize = pixelSize;
  atlas.ascent = ascent(pixelSize);
  atlas.descent = descent(pixelSize);
  atlas.lineHeight = lineHeight(pixelSize);
  // The negated test also catches a NaN size. The atlas returned here has no bitmap and no glyphs.
  if (!(pixelSize > 0.f) || cps.empty()) return atlas;

  if (face_->PackAtlas(pixelSize, cps, atlas)) return atlas;
  Log::Error("Font '" + name() + "': glyphs at size " + std::to_string(pixelSize) + " do not fit a 4096 atlas");
  return atlas;
}

}  // namespace engine
