// Font metrics and text layout from the real DejaVu Sans tables, headless.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/canvas/canvas.h"
#include "engine/canvas/font.h"
#include "engine/canvas/layout.h"
#include "engine/canvas/text.h"
#include "engine/engine.h"
#include "engine/render/texture.h"

using namespace engine;

namespace {

// From DejaVu Sans's own tables: 2048 units per em, hhea ascent 1901 and descent -483, and
// every digit 1303 units wide (hmtx).
constexpr float kUnitsPerEm = 2048.f;
// The descent is negative in the table, so its size is added: 2384 units, which at size 14 gives
// 2384 / 2048 * 14, about 16.30.
constexpr float kLineUnits = 1901.f + 483.f;
// At size 14 a digit is 1303 / 2048 * 14, about 8.91 wide, so "1200" comes to about 35.63.
constexpr float kDigitUnits = 1303.f;

// Gives each text test its own engine and canvas. The engine is declared first because the
// initialiser of canvas creates scene objects, and members are initialised in the order they are
// declared.
class TextFixture : public ::testing::Test {
 protected:
  Engine engine;
  SceneObject* canvas = [] {
    auto* go = SceneObject::Create("Canvas", nullptr, true);
    go->Add<Canvas>();
    return go;
  }();
  // Each call adds a new label under the canvas and leaves every setting but text and size at its
  // default, so tests set the rectangle, alignment and overflow modes themselves.
  Text* MakeText(const std::string& s, int size = 14) {
    auto* go = SceneObject::Create("Label", canvas->transform(), true);
    auto* t = go->Add<Text>();
    t->SetText(s);
    t->SetFontSize(size);
    return t;
  }
};

// Expected values are worked out from the font's table units, not from another Font call, so a
// scaling mistake shared by the Font methods would still show. The last code point is for private
// use and has no glyph here.
TEST_F(TextFixture, DefaultFontMetricsComeFromTheFontTables) {
  Font* font = Font::Default();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->unitsPerEm(), 2048);
  EXPECT_NEAR(font->lineHeight(14), kLineUnits / kUnitsPerEm * 14, 1e-4f);
  EXPECT_NEAR(font->Advance('7', 20), kDigitUnits / kUnitsPerEm * 20, 1e-4f);
  EXPECT_TRUE(font->HasGlyph(U'é'));
  EXPECT_FALSE(font->HasGlyph(0x10FFFD));
}

// Each string is compared with the one before it, so the width must grow at every step and not
// just exceed that of "1". Empty text measures 0 in height as well as width; it does not keep the
// height of one line.
TEST_F(TextFixture, PreferredWidthGrowsWithTheTextAndTheFontSize) {
  Text* t = MakeText("1");
  float previous = t->preferredWidth();
  EXPECT_GT(previous, 0.f);
  for (const char* s : {"12", "120", "1200", "1200 coins"}) {
    t->SetText(s);
    EXPECT_GT(t->preferredWidth(), previous) << s;
    previous = t->preferredWidth();
  }
  t->SetText("1200");
  EXPECT_NEAR(t->preferredWidth(), 4 * kDigitUnits / kUnitsPerEm * 14, 1e-3f) << "digits do not kern";
  t->SetFontSize(28);
  EXPECT_NEAR(t->preferredWidth(), 4 * kDigitUnits / kUnitsPerEm * 28, 1e-3f) << "width scales with the size";
  EXPECT_NEAR(t->preferredHeight(), kLineUnits / kUnitsPerEm * 28, 1e-3f);
  // A proportional font: four i are narrower than four W.
  t->SetText("iiii");
  float narrow = t->preferredWidth();
  t->SetText("WWWW");
  EXPECT_LT(narrow * 2, t->preferredWidth());
  t->SetText("");
  EXPECT_FLOAT_EQ(t->preferredWidth(), 0.f);
  EXPECT_FLOAT_EQ(t->preferredHeight(), 0.f);
}

TEST_F(TextFixture, KerningNarrowsPairs) {
  Font* font = Font::Default();
  const float size = 40;
  // MeasureWidth includes kerning while Advance is the width of one character alone, so the pair
  // must come out narrower than the sum.
  EXPECT_LT(font->MeasureWidth("To", size), font->Advance('T', size) + font->Advance('o', size));
  EXPECT_LT(font->Kerning('A', 'V', size), 0.f);
  EXPECT_FLOAT_EQ(MakeText("AV", 40)->preferredWidth(), font->MeasureWidth("AV", size));
}

TEST_F(TextFixture, LinesWrappingAndSpacing) {
  Font* font = Font::Default();
  const float line = font->lineHeight(14);
  Text* t = MakeText("12\n1234567");
  EXPECT_NEAR(t->preferredWidth(), font->MeasureWidth("1234567", 14), 1e-4f) << "the widest line";
  EXPECT_NEAR(t->preferredHeight(), 2 * line, 1e-4f);
  t->SetLineSpacing(1.5f);
  // Spacing scales only the lines after the first: 16.30 + 1.5 * 16.30 is about 40.74, not 1.5
  // times both lines.
  EXPECT_NEAR(t->preferredHeight(), line + 1.5f * line, 1e-4f);
  t->SetLineSpacing(1.f);

  // Wrapping at the rectangle's width: words move to new lines; the unwrapped width stays.
  t->SetText("11 22 33 44");
  // The extra half unit keeps rounding from pushing "22" off the first line, and is far too little
  // to let "33" in.
  t->rectTransform()->SetSizeDelta({font->MeasureWidth("11 22", 14) + 0.5f, 100});
  EXPECT_NEAR(t->preferredHeight(), 2 * line, 1e-4f);
  EXPECT_NEAR(t->preferredWidth(), font->MeasureWidth("11 22 33 44", 14), 1e-4f);
  const TextLayout& layout = t->layout();
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_NEAR(layout.lines[0].width, font->MeasureWidth("11 22", 14), 1e-4f) << "the space at the break is not counted";
  EXPECT_NEAR(layout.lines[1].width, font->MeasureWidth("33 44", 14), 1e-4f);
  // A word longer than the width breaks between characters.
  t->rectTransform()->SetSizeDelta({font->Advance('1', 14) * 2.5f, 100});
  t->SetText("11111");
  EXPECT_EQ(t->layout().lines.size(), 3u);
  t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  EXPECT_NEAR(t->preferredHeight(), line, 1e-4f);
}

// The three lines hold 1, 2 and 3 glyphs. At 2.5 lines high two whole lines fit, which leaves 1 +
// 2 = 3 glyphs; a line that fits only in part is dropped whole. Heights of exactly one and three
// lines check that an exact fit counts as fitting.
TEST_F(TextFixture, VerticalTruncateKeepsTheLinesThatFitAndOverflowKeepsAll) {
  Font* font = Font::Default();
  const float line = font->lineHeight(14);
  Text* t = MakeText("1\n22\n333");
  t->SetAlignment(TextAnchor::MiddleCenter);
  struct Case {
    float height;
    std::size_t lines;
    std::size_t glyphs;
  };
  // Truncate is the default; an area 0 high sets no limit.
  const Case cases[] = {{0.f, 3, 6}, {0.5f * line, 0, 0}, {line, 1, 1}, {2.5f * line, 2, 3}, {3 * line, 3, 6}};
  for (const auto& c : cases) {
    t->rectTransform()->SetSizeDelta({200, c.height});
    const TextLayout& layout = t->layout();
    EXPECT_EQ(layout.lines.size(), c.lines) << "height " << c.height;
    EXPECT_EQ(layout.glyphs.size(), c.glyphs) << "height " << c.height;
  }
  // The kept lines are centred as a block of their own height.
  t->rectTransform()->SetSizeDelta({200, 2.5f * line});
  // Two lines remain, so the block is 2 * line high and its top is at +line above the centre.
  // Centring all three lines would put the top at 1.5 * line.
  EXPECT_NEAR(t->layout().lines[0].baseline, line - font->ascent(14), 1e-3f);
  EXPECT_NEAR(t->preferredHeight(), 3 * line, 1e-4f) << "preferred sizes are never truncated";
  t->SetVerticalOverflow(VerticalWrapMode::Overflow);
  EXPECT_EQ(t->layout().lines.size(), 3u) << "changing the mode lays the text out again";
}

TEST_F(TextFixture, RichTextTagsAreMarkupNotGlyphs) {
  Font* font = Font::Default();
  Text* t = MakeText("<color=#ff0000>12</color><b>3</b>");
  EXPECT_NEAR(t->preferredWidth(), font->MeasureWidth("123", 14), 1e-4f);
  ASSERT_EQ(t->layout().glyphs.size(), 3u);
  EXPECT_EQ(t->layout().glyphs[0].color, Color::red());
  EXPECT_EQ(t->layout().glyphs[2].color, Color::white());
  // Each glyph is measured at its own size: about 8.91 for the first and 17.81 for the second,
  // 26.72 together.
  t->SetText("1<size=28>1</size>");
  EXPECT_NEAR(t->preferredWidth(), font->Advance('1', 14) + font->Advance('1', 28), 1e-4f);
  EXPECT_NEAR(t->preferredHeight(), font->lineHeight(28), 1e-4f) << "a line is as tall as its largest size";
  t->SetText("<unknown>");
  EXPECT_NEAR(t->preferredWidth(), font->MeasureWidth("<unknown>", 14), 1e-4f) << "unknown tags show as text";
  // With markup switched off, even a known tag is measured character by character.
  t->SetSupportRichText(false);
  t->SetText("<b>1</b>");
  EXPECT_NEAR(t->preferredWidth(), font->MeasureWidth("<b>1</b>", 14), 1e-4f);
  EXPECT_EQ(StripRichText("<color=red>LEVEL</color> <size=20>3</size>"), "LEVEL 3");
}

// The rectangle reaches from -100 to 100 across and from -50 to 50 upwards, with its origin at the
// centre. "12" is about 17.81 wide, so LowerRight starts its pen near 82.19 and has the top of its
// line near -33.70. Baselines lie one ascent below the line's top.
TEST_F(TextFixture, AlignmentPlacesLinesInTheRectangle) {
  Font* font = Font::Default();
  Text* t = MakeText("12");
  t->rectTransform()->SetSizeDelta({200, 100});
  const float w = font->MeasureWidth("12", 14);
  struct Case {
    TextAnchor anchor;
    float penX;
    float top;  // top of the line box
  };
  const Case cases[] = {{TextAnchor::UpperLeft, -100, 50},
                        {TextAnchor::MiddleCenter, -w / 2, font->lineHeight(14) / 2},
                        {TextAnchor::LowerRight, 100 - w, -50 + font->lineHeight(14)}};
  for (const auto& c : cases) {
    t->SetAlignment(c.anchor);
    const TextLayout& layout = t->layout();
    ASSERT_EQ(layout.glyphs.size(), 2u);
    EXPECT_NEAR(layout.glyphs[0].pen.x, c.penX, 1e-3f);
    EXPECT_NEAR(layout.glyphs[1].pen.x, c.penX + font->Advance('1', 14), 1e-3f);
    EXPECT_NEAR(layout.lines[0].baseline, c.top - font->ascent(14), 1e-3f);
  }
}

// The text alone wants about 35.63. The override's 10 replaces that, then its minimum of 25 raises
// the result to 25, and disabling the component brings the text's own width back.
TEST_F(TextFixture, LayoutUtilityReportsTextSizesAndLayoutElementOverrides) {
  Text* t = MakeText("1200");
  RectTransform* rt = t->rectTransform();
  EXPECT_FLOAT_EQ(LayoutQuery::GetPreferredWidth(rt), t->preferredWidth());
  auto* element = t->sceneObject()->Add<LayoutSizeOverride>();
  EXPECT_FLOAT_EQ(LayoutQuery::GetPreferredWidth(rt), t->preferredWidth()) << "unset values have no say";
  element->SetPreferredWidth(10.f);
  EXPECT_FLOAT_EQ(LayoutQuery::GetPreferredWidth(rt), 10.f) << "higher priority wins even when smaller";
  element->SetMinWidth(25.f);
  EXPECT_FLOAT_EQ(LayoutQuery::GetPreferredWidth(rt), 25.f) << "preferred is at least min";
  element->SetEnabled(false);
  EXPECT_FLOAT_EQ(LayoutQuery::GetPreferredWidth(rt), t->preferredWidth());
}

TEST(FontFiles, BadFontDataIsNamed) {
  EXPECT_THROW((void)Font::FromMemory(std::vector<std::uint8_t>(100, 7), "junk"), std::runtime_error);
  // The exception is caught by hand because its message has to name the path, which EXPECT_THROW
  // does not look at.
  try {
    (void)Font::FromFile("/nonexistent/Missing.ttf");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/Missing.ttf"), std::string::npos);
  }
  auto font = Font::FromFile(BRIGHTFOLD_FONT_PATH);
  EXPECT_EQ(font->name(), "DejaVuSans");
}

// A real font cut short keeps a table directory that points past the data; the tables must be
// checked against the file's size before the font is read.
TEST(FontFiles, CutShortFontIsRefusedWithTheTableNamed) {
  std::ifstream in(BRIGHTFOLD_FONT_PATH, std::ios::binary);
  // The extra parentheses around the first iterator stop the line from being parsed as a function
  // declaration.
  std::vector<std::uint8_t> whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The longest cut keeps 60000 bytes. A smaller file would not be cut at all, and the iterator
  // range below would run past its end, so the test stops here.
  ASSERT_GT(whole.size(), 60000u);
  const struct {
    std::size_t keep;
    const char* message;
  } cases[] = {
      {14, "table directory"},   // the header, not the directory
      {100, "table directory"},  // part of the directory
      {60000, "lies outside the file"},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.keep));
    try {
      (void)Font::FromMemory(std::move(part), "cut");
      // A non-fatal failure, so the remaining cut lengths are still tried.
      ADD_FAILURE() << c.keep << " bytes were accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("Font 'cut'"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.keep << ": " << e.what();
    }
  }
}

TEST(FontAtlas, GlyphsAreRenderedWhereTheAtlasSaysAndAdvancesMatchMeasurement) {
  Font* font = Font::Default();
  FontAtlas atlas = font->BuildAtlas(32, U"AB1é");
  ASSERT_EQ(atlas.glyphs.size(), 4u);
  EXPECT_EQ(atlas.alpha.size(), static_cast<std::size_t>(atlas.width * atlas.height));
  // The loop runs over a u32string because a bare literal is an array that also holds the
  // terminating zero, which would be looked up as a fifth character.
  for (char32_t cp : std::u32string(U"AB1é")) {
    const FontGlyph* g = atlas.Find(cp);
    ASSERT_NE(g, nullptr);
    EXPECT_NEAR(g->advance, font->Advance(cp, 32), 1e-3f);
    EXPECT_LT(g->u0, g->u1);
    EXPECT_LT(g->v0, g->v1);
    EXPECT_LE(g->u1, 1.f);
    EXPECT_GT(g->y1, 0.f) << "glyphs rise above the baseline";
    // Coverage lies inside the glyph's box.
    int x0 = static_cast<int>(g->u0 * atlas.width), x1 = static_cast<int>(g->u1 * atlas.width);
    int y0 = static_cast<int>(g->v0 * atlas.height), y1 = static_cast<int>(g->v1 * atlas.height);
    // Counts the pixels in the glyph's box that are more than about half covered. Texture
    // coordinates are fractions of the atlas, so they are multiplied by its size, and row y starts
    // at y * width in alpha.
    int covered = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) covered += atlas.alpha[static_cast<std::size_t>(y * atlas.width + x)] > 128;
    EXPECT_GT(covered, 10);
  }
  // A character that was not asked for gives null, even though the font itself may have it.
  EXPECT_EQ(atlas.Find('Z'), nullptr);
  auto tex = atlas.ToTexture("font atlas");
  EXPECT_EQ(tex->width(), atlas.width);
  // The default set covers printable ASCII and Latin-1.
  EXPECT_EQ(font->BuildAtlas(16).glyphs.size(), 95u + 96u);
}

}  // namespace
