// The project's made assets, read by the engine's own readers: every icon a 128 x 128 picture
// with a transparent corner and its main colour where it was drawn, every sound short mono 16-bit at
// 22050 Hz, the ambient loop ending where it starts, and the HUD font measuring text.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "content_fixture.h"
#include "engine/audio/audio_clip.h"
#include "engine/canvas/font.h"
#include "engine/content/content.h"
#include "engine/render/texture.h"

using namespace engine;
using namespace content_test;

namespace {

class ProjectAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path src(BRIGHTFOLD_CONTENT_DIR);
    for (const char* dir : {"sprites", "sounds", "fonts"})
      std::filesystem::copy(src / dir, c.path() / dir, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(db.Load(c.dir())) << db.errors().ToString();
  }
  ScratchContent c;
  ContentDatabase db;
};

TEST_F(ProjectAssets, IconsAreSquarePicturesWithTheirColoursWhereTheyWereDrawn) {
  struct Icon {
    const char* name;
    int x, y;      // a pixel inside its main colour (y from the top)
    Color colour;  // to within 2/255
  };
  const auto rgb = [](int r, int g, int b) { return Color(r / 255.f, g / 255.f, b / 255.f, 1); };
  for (const Icon& icon : {Icon{"coin", 64, 64, rgb(0xFF, 0xF3, 0xC4)}, Icon{"battery", 88, 100, rgb(0x62, 0xD6, 0x41)},
                           Icon{"gear", 64, 64, rgb(0x4D, 0x4E, 0x56)}, Icon{"close", 64, 64, rgb(0xFF, 0xFF, 0xFF)},
                           Icon{"lock", 40, 70, rgb(0xFF, 0xC8, 0x3D)}}) {
    SCOPED_TRACE(icon.name);
    Texture* t = db.Get<Texture>(icon.name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 128);
    EXPECT_EQ(t->height(), 128);
    EXPECT_EQ(t->GetPixel(1, 1).a, 0.f) << "transparent around the drawing";
    const Color m = t->GetPixel(icon.x, icon.y);
    EXPECT_NEAR(m.r, icon.colour.r, 2 / 255.f);
    EXPECT_NEAR(m.g, icon.colour.g, 2 / 255.f);
    EXPECT_NEAR(m.b, icon.colour.b, 2 / 255.f);
    EXPECT_EQ(m.a, 1.f);
  }
  for (const char* name : {"finger", "sound_on", "sound_off", "vibration_on", "vibration_off"}) {
    ASSERT_NE(db.Get<Sprite>(name), nullptr) << name;
    EXPECT_EQ(db.Get<Texture>(name)->width(), 128) << name;
  }
}

TEST_F(ProjectAssets, SoundsAreShortMonoClipsAndTheLoopMeetsItsStart) {
  struct Sound {
    const char* name;
    float maxSeconds;
  };
  for (const Sound& s : {Sound{"click", 0.1f}, Sound{"coin_tick", 0.1f}, Sound{"coin", 0.5f}, Sound{"success", 1.f},
                         Sound{"upgrade", 0.5f}, Sound{"ambient_loop", 5.f}}) {
    SCOPED_TRACE(s.name);
    AudioClip* clip = db.Get<AudioClip>(s.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_GT(clip->length(), 0.02f);
    EXPECT_LE(clip->length(), s.maxSeconds);
    float peak = 0;
    for (float v : clip->samples()) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.05f) << "audible";
    EXPECT_LT(peak, 1.f) << "not clipped";
  }
  // The loop's last sample leads into its first without a jump larger than one step of the wave.
  const std::vector<float>& loop = db.Get<AudioClip>("ambient_loop")->samples();
  float largestStep = 0;
  for (std::size_t i = 1; i < loop.size(); ++i) largestStep = std::max(largestStep, std::fabs(loop[i] - loop[i - 1]));
  EXPECT_LE(std::fabs(loop.front() - loop.back()), largestStep + 1e-4f);
}

TEST_F(ProjectAssets, TheHudFontMeasuresText) {
  Font* font = db.Get<Font>("comfortaa_bold");
  ASSERT_NE(font, nullptr);
  const float narrow = font->MeasureWidth("1", 48), wide = font->MeasureWidth("1.1K coins", 48);
  EXPECT_GT(narrow, 0.f);
  EXPECT_GT(wide, 4 * narrow);
}

}  // namespace
