// Reading TrueType files: a sound font answers glyph, advance and kerning queries and renders an
// atlas; damaged fonts (tests/data/fonts, written by make_fonts.py) are either refused with a
// message naming the damage or read without stb_truetype leaving the font's bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/canvas/font_face.h"

namespace {

std::vector<std::uint8_t> FontFile(const std::string& name) {
  std::ifstream in(std::string(BRIGHTFOLD_TEST_DATA) + "/fonts/" + name + ".ttf", std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FontFace, SoundFontAnswersQueriesAndRendersAnAtlas) {
  const engine::FontFace face(FontFile("sound"), "sound");
  EXPECT_EQ(face.unitsPerEm(), 1000);
  EXPECT_EQ(face.ascent(), 800);
  EXPECT_EQ(face.GlyphIndex(U'A'), 1);
  EXPECT_EQ(face.GlyphIndex(U'B'), 2);
  EXPECT_EQ(face.GlyphIndex(U'\U0001F600'), 1);  // through the format 12 map
  EXPECT_EQ(face.GlyphIndex(U'C'), 0);
  EXPECT_EQ(face.AdvanceUnits(1), 510);
  EXPECT_EQ(face.KerningUnits(1, 2), -80);
  // Indices that are no glyph read as nothing instead of indexing the tables with them.
  for (int glyph : {-1, 65536, 1 << 30}) {
    EXPECT_EQ(face.AdvanceUnits(glyph), 0);
    EXPECT_EQ(face.KerningUnits(glyph, 1), 0);
  }
  engine::FontAtlas atlas;
  ASSERT_TRUE(face.PackAtlas(16.f, {'A', 'B'}, atlas));
  ASSERT_EQ(atlas.glyphs.size(), 2u);
  EXPECT_GT(atlas.glyphs[0].x1 - atlas.glyphs[0].x0, 0.f);
}

// Files a fuzzer or a check found: each is refused with this message, or read ("") and then
// queried and rendered like a sound font. The sanitizer build checks that nothing reads outside.
TEST(FontFace, DamagedFontsAreRefusedOrReadSafely) {
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"cmap_format_2", ""},  // stb_truetype cannot map it: every code point has no glyph
      {"last_point_off_curve", ""},
      {"gpos_sound", ""},
      {"em_of_zero", "has an invalid em size"},
      {"cmap12_glyph_beyond_16_bits", "has a character map that names glyph 65544 (glyphs go up to 65535)"},
      {"cmap12_groups_beyond_file", "has a character map of 268435456 groups that runs past the end of the file"},
      {"inverted_box", "has glyph 1 with an inverted box"},
      {"composite_of_itself", "has glyph 2 built from itself"},
      {"composites_nested_too_deep", "nests composite glyphs deeper than 32"},
      {"composite_of_too_many_parts", "built from too many parts"},
      {"glyph_outside_glyf", "places glyph 1 outside its glyf table"},
      {"gpos_lookup_outside", "has a GPOS lookup outside its table"},
      {"gpos_class_pairs_outside", "has a GPOS class pair table outside its table"},
      {"cff_outlines", "has no TrueType outlines (glyf table); CFF outlines are not supported"},
      {"no_horizontal_metrics", "has no horizontal metrics"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      const engine::FontFace face(FontFile(c.file), c.file);
      EXPECT_STREQ(c.message, "") << "read, but should be refused";
      for (char32_t cp : {U'A', U'B', U'\U0001F600'}) {
        const int glyph = face.GlyphIndex(cp);
        (void)face.AdvanceUnits(glyph);
        (void)face.KerningUnits(glyph, face.GlyphIndex(U'A'));
      }
      engine::FontAtlas atlas;
      EXPECT_TRUE(face.PackAtlas(16.f, {'A', 'B'}, atlas));
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      EXPECT_NE(*c.message, '\0') << "refused: " << what;
      EXPECT_EQ(what.rfind(std::string("Font '") + c.file + "'", 0), 0u) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
}

}  // namespace
