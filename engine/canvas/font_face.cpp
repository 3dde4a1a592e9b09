// stb_truetype and stb_rect_pack are compiled here, with static linkage, so other users of stb
// in the program cannot clash with these copies.
#include "engine/canvas/font_face.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
// stb_truetype's own asserts (unsupported table formats, rasterizer invariants) are compiled out
// in every build, as in release builds: a font parses the same way in each, and the checks in
// this file, not asserts, keep its reads inside the font.
#define STBTT_assert(x) ((void)0)
// stb_truetype reads one point past an outline's buffer when a contour that starts off the curve
// begins at the glyph's last point; a little zeroed slack keeps that read inside the allocation.
#define STBTT_malloc(x, u) ((void)(u), std::calloc(1, (x) + 32))
#define STBTT_free(x, u) ((void)(u), std::free(x))
// stb_truetype keeps outline points as shorts and casts the points of a composite glyph's parts,
// after their transform, back to short; a damaged font's transform can land outside that range,
// and such a float-to-short cast is undefined. Its point type here saturates instead.
namespace {
struct SaturatedShort {
  short value;
  SaturatedShort() = default;
  SaturatedShort(int v) : value(static_cast<short>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v))) {}
  SaturatedShort(double v)
      : value(static_cast<short>(!(v == v) ? 0 : (v < -32768.0 ? -32768 : (v > 32767.0 ? 32767 : static_cast<int>(v))))) {}
  SaturatedShort(float v) : SaturatedShort(static_cast<double>(v)) {}
  operator int() const { return value; }
};
}  // namespace
#define stbtt_vertex_type SaturatedShort
typedef struct {
  stbtt_vertex_type x, y, cx, cy, cx1, cy1;
  unsigned char type, padding;
} stbtt_vertex;
#define stbtt_vertex stbtt_vertex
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

namespace {

// stb_truetype reads the font through offsets and counts taken from the file. The checks below
// make every offset of 32 bits, and every chain of offsets, land inside the file; what is left
// are reads a 16-bit count or offset away from such a place (the farthest, about 524 KB, in a
// character map of the largest sizes). The bytes are kept with this much zero padding behind
// them, so those reads stay inside the buffer whatever the file says.
constexpr std::size_t kGuard = 640 * 1024;
// Composite glyphs: how deep they may nest and how many points one may expand to (real fonts
// stay far below both; stb_truetype recurses through the components and copies the points).
constexpr int kMaxComponentDepth = 32;
constexpr std::uint64_t kMaxGlyphPoints = 1u << 20;
constexpr std::uint64_t kMaxGlyph = 0xffff;

struct Range {
  std::size_t at = 0, length = 0;
  [[nodiscard]] bool Holds(std::size_t p, std::size_t n) const { return p >= at && p - at <= length && n <= length - (p - at); }
};

class FontChecks {
 public:
  FontChecks(const std::uint8_t* bytes, std::size_t size, const std::string& name) : d_(bytes), size_(size), name_(name) {}

  [[nodiscard]] std::size_t U16(std::size_t p) const { return static_cast<std::size_t>(d_[p] << 8 | d_[p + 1]); }
  [[nodiscard]] int S16(std::size_t p) const { return static_cast<std::int16_t>(U16(p)); }
  [[nodiscard]] std::size_t U32(std::size_t p) const { return U16(p) << 16 | U16(p + 2); }
  [[noreturn]] void Fail(const std::string& what) const { throw std::runtime_error("Font '" + name_ + "' " + what); }

  // The character map stb_truetype chose: its header in the file, and a group table of format 12
  // or 13 wholly inside (its group count is 32 bits) that names only 16-bit glyph indices (other
  // formats cannot name more), since stb_truetype indexes the metrics by them.
  void CharacterMap(std::size_t map) const {
    if (map > size_ || size_ - map < 4) Fail("has a character map outside the file");
    const std::size_t format = U16(map);
    if (format == 12 || format == 13) {
      if (size_ - map < 16) Fail("has a character map cut short");
      const std::uint64_t groups = U32(map + 12);
      if (groups * 12 > size_ - map - 16)
        Fail("has a character map of " + std::to_string(groups) + " groups that runs past the end of the file");
      for (std::uint64_t i = 0; i < groups; ++i) {
        const std::size_t group = map + 16 + 12 * static_cast<std::size_t>(i);
        const std::uint64_t first = U32(group), last = U32(group + 4), glyph = U32(group + 8);
        const std::uint64_t highest = format == 13 || last < first ? glyph : glyph + (last - first);
        if (highest > kMaxGlyph) Fail("has a character map that names glyph " + std::to_string(highest) + " (glyphs go up to 65535)");
      }
    }
  }

  // Glyph locations inside the glyf table, boxes that are not inverted, then composite glyphs
  // that nest no deeper than kMaxComponentDepth, never refer back to themselves and do not expand
  // to more than kMaxGlyphPoints points.
  void Glyphs(const stbtt_fontinfo& info, Range glyf) {
    const std::size_t count = static_cast<std::size_t>(info.numGlyphs);
    if (info.indexToLocFormat > 1) return;  // stb_truetype then finds no outlines at all
    offsets_.resize(count + 1);
    for (std::size_t g = 0; g <= count; ++g) {
      const std::size_t at = info.indexToLocFormat == 0 ? U16(static_cast<std::size_t>(info.loca) + 2 * g) * 2
                                                        : U32(static_cast<std::size_t>(info.loca) + 4 * g);
      if (at > glyf.length) Fail("places glyph " + std::to_string(g) + " outside its glyf table");
      offsets_[g] = glyf.at + at;
    }
    points_.assign(count, kUnknown);
    heights_.assign(count, 0);
    for (std::size_t g = 0; g < count; ++g) (void)Points(g, 0);
  }

  // The pair-positioning lookups stb_truetype reads for kerning: every table they lead to, and
  // every array it indexes by a count from the file, inside the GPOS table.
  void Positioning(Range gpos) const {
    const std::size_t base = gpos.at;
    if (U16(base) != 1 || U16(base + 2) != 0) return;  // another version: stb_truetype ignores it
    const std::size_t list = base + U16(base + 8);
    Within(gpos, list, 2, "lookup list");
    const std::size_t lookups = U16(list);
    Within(gpos, list + 2, 2 * lookups, "lookup list");
    for (std::size_t i = 0; i < lookups; ++i) {
      const std::size_t lookup = list + U16(list + 2 + 2 * i);
      Within(gpos, lookup, 6, "lookup");
      if (U16(lookup) != 2) continue;  // only pair adjustment is read
      const std::size_t subtables = U16(lookup + 4);
      Within(gpos, lookup + 6, 2 * subtables, "lookup");
      for (std::size_t k = 0; k < subtables; ++k) {
        const std::size_t table = lookup + U16(lookup + 6 + 2 * k);
        Within(gpos, table, 10, "pair adjustment");
        Coverage(gpos, table + U16(table + 2));
        if (U16(table + 4) != 4 || U16(table + 6) != 0) continue;  // value formats stb_truetype skips
        if (U16(table) == 1) {
          const std::size_t sets = U16(table + 8);
          Within(gpos, table + 10, 2 * sets, "pair set list");
          for (std::size_t p = 0; p < sets; ++p) {
            const std::size_t set = table + U16(table + 10 + 2 * p);
            Within(gpos, set, 2, "pair set");
            Within(gpos, set + 2, 4 * U16(set), "pair set");
          }
        } else if (U16(table) == 2) {
          Within(gpos, table, 16, "pair adjustment");
          ClassDef(gpos, table + U16(table + 8));
          ClassDef(gpos, table + U16(table + 10));
          Within(gpos, table + 16, 2 * U16(table + 12) * U16(table + 14), "class pair table");
        }
      }
    }
  }

 private:
  static constexpr std::uint64_t kUnknown = ~std::uint64_t{0}, kVisiting = kUnknown - 1;

  void Within(Range table, std::size_t at, std::size_t n, const char* what) const {
    if (!table.Holds(at, n)) Fail(std::string("has a GPOS ") + what + " outside its table");
  }
  void Coverage(Range gpos, std::size_t at) const {
    Within(gpos, at, 4, "coverage table");
    const std::size_t format = U16(at);
    if (format == 1) Within(gpos, at + 4, 2 * U16(at + 2), "coverage table");
    if (format == 2) Within(gpos, at + 4, 6 * U16(at + 2), "coverage table");
  }
  void ClassDef(Range gpos, std::size_t at) const {
    Within(gpos, at, 4, "class table");
    const std::size_t format = U16(at);
    if (format == 1) Within(gpos, at, 6 + 2 * U16(at + 4), "class table");
    if (format == 2) Within(gpos, at + 4, 6 * U16(at + 2), "class table");
  }

  // The points glyph g expands to, as stb_truetype builds its outline; `depth` is how deep in
  // components it is reached. heights_ keeps how deep its own components nest.
  std::uint64_t Points(std::size_t g, int depth) {
    if (points_[g] == kVisiting) Fail("has glyph " + std::to_string(g) + " built from itself");
    if (points_[g] == kUnknown) {
      if (depth > kMaxComponentDepth) Fail("nests composite glyphs deeper than " + std::to_string(kMaxComponentDepth));
      Expand(g, depth);
    }
    if (depth + heights_[g] > kMaxComponentDepth)
      Fail("nests composite glyphs deeper than " + std::to_string(kMaxComponentDepth));
    return points_[g];
  }

  void Expand(std::size_t g, int depth) {
    const std::size_t at = offsets_[g], end = offsets_[g + 1];
    std::uint64_t points = 0;
    int height = 0;
    if (at != end) {  // stb_truetype reads a glyph wherever its next location differs
      // Its box sizes the glyph's bitmap in an atlas; an inverted one would be a negative size.
      if (S16(at + 2) > S16(at + 6) || S16(at + 4) > S16(at + 8)) Fail("has glyph " + std::to_string(g) + " with an inverted box");
      const int contours = S16(at);
      if (contours > 0) {
        points = 1 + U16(at + 10 + 2 * static_cast<std::size_t>(contours) - 2) + 2 * static_cast<std::uint64_t>(contours);
      } else if (contours < 0) {
        points_[g] = kVisiting;
        std::size_t p = at + 10;
        for (bool more = true; more;) {
          if (p > size_ - 4) Fail("has glyph " + std::to_string(g) + " whose parts run past the end of the file");
          const std::size_t flags = U16(p), part = U16(p + 2);
          p += 4 + ((flags & 2) ? ((flags & 1) ? 4 : 2) : 0);  // offsets (stb_truetype reads none for point matching)
          p += (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;  // scale
          if (part < points_.size()) {
            points += Points(part, depth + 1);
            height = std::max(height, 1 + heights_[part]);
          }
          if (points > kMaxGlyphPoints) Fail("has glyph " + std::to_string(g) + " built from too many parts");
          more = (flags & 32) != 0;
        }
      }
    }
    points_[g] = points;
    heights_[g] = height;
  }

  const std::uint8_t* d_;
  std::size_t size_;
  const std::string& name_;
  std::vector<std::size_t> offsets_;  // per glyph, into the file; one more for the end
  std::vector<std::uint64_t> points_;
  std::vector<int> heights_;
};

}  // namespace

FontFace::FontFace(std::vector<std::uint8_t> data, const std::string& name) : tables_(std::make_unique<Tables>()) {
  Tables& im = *tables_;
  im.data = std::move(data);
  const std::size_t size = im.data.size();
  im.data.resize(size + kGuard, 0);
  const unsigned char* bytes = im.data.data();
  FontChecks check(bytes, size, name);
  if (size < 12 || stbtt_GetNumberOfFonts(bytes) < 1) check.Fail("is not a TrueType font (" + std::to_string(size) + " bytes)");
  if (size < 16 && stbtt_GetNumberOfFonts(bytes) > 1)
    check.Fail("is a font collection cut short (" + std::to_string(size) + " bytes)");
  int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
  if (offset < 0) check.Fail("has missing or broken TrueType tables");
  // stb_truetype trusts the table directory: a cut-short or damaged file would make it read past
  // the data, so every table must lie inside the file.
  const auto dir = static_cast<std::size_t>(offset);
  if (dir > size || size - dir < 12) check.Fail("is cut short before its table directory");
  const std::size_t tables = check.U16(dir + 4);
  if (size - dir - 12 < tables * 16)
    check.Fail("is cut short inside its table directory (" + std::to_string(tables) + " tables, " +
               std::to_string(size) + " bytes)");
  Range glyf, gpos;
  bool haveGlyf = false, haveGpos = false;
  for (std::size_t t = 0; t < tables; ++t) {
    const std::size_t record = dir + 12 + t * 16;
    const std::size_t at = check.U32(record + 8), length = check.U32(record + 12);
    const std::string tag(reinterpret_cast<const char*>(bytes + record), 4);
    if (at > size || length > size - at)
      throw std::runtime_error("Font '" + name + "': table '" + tag + "' lies outside the file (bytes " + std::to_string(at) +
                               ".." + std::to_string(at + length) + " of " + std::to_string(size) + ")");
    // The first of a tag is the one stb_truetype uses.
    if (tag == "glyf" && !haveGlyf) glyf = {at, length}, haveGlyf = true;
    if (tag == "GPOS" && !haveGpos) gpos = {at, length}, haveGpos = true;
  }
  // Outlines in a CFF table would be read through buffers stb_truetype sizes at 512 MB.
  if (!haveGlyf) check.Fail("has no TrueType outlines (glyf table); CFF outlines are not supported");
  if (!stbtt_InitFont(&im.info, bytes, offset)) check.Fail("has missing or broken TrueType tables");
  check.CharacterMap(static_cast<std::size_t>(im.info.index_map));
  if (check.U16(static_cast<std::size_t>(im.info.hhea) + 34) == 0)
    check.Fail("has no horizontal metrics (its hhea table counts none)");
  check.Glyphs(im.info, glyf);
  if (haveGpos) check.Positioning(gpos);
  // unitsPerEm from the head table (offset 18); ScaleForMappingEmToPixels(1) is 1 / unitsPerEm.
  float unitScale = stbtt_ScaleForMappingEmToPixels(&im.info, 1.f);
  if (!(unitScale > 0.f) || !std::isfinite(unitScale))  // an em of 0 units gives infinity
    check.Fail("has an invalid em size");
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

// Glyph indices are 16 bits: stb_truetype indexes tables with them unchecked.
static bool IsGlyph(int glyph) { return glyph >= 0 && static_cast<std::uint64_t>(glyph) <= kMaxGlyph; }

int FontFace::AdvanceUnits(int glyph) const {
  if (!IsGlyph(glyph)) return 0;
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&tables_->info, glyph, &adv, &lsb);
  return adv;
}

int FontFace::CodepointAdvanceUnits(char32_t cp) const {
  return cp < 256 ? tables_->latinAdvance[cp] : AdvanceUnits(GlyphIndex(cp));
}

int FontFace::KerningUnits(int left, int right) const {
  return IsGlyph(left) && IsGlyph(right) ? stbtt_GetGlyphKernAdvance(&tables_->info, left, right) : 0;
}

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
