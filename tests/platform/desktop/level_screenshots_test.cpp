// Screenshots of the first three levels, each reached as a player reaches it: the play bot wins the
// levels before it on a fresh store, then `brightfold --screenshot` opens that store. Every shot
// shows the ground, the character and the joystick, and each level's ground has its palette's hue:
// green, then sand, then sky blue.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/desktop/display.h"

namespace {

using desktop_test::Png;

struct Shot {
  double r = 0, g = 0, b = 0;  // mean colour of the lower-left ground area
  int blue = 0;                // the character's blue
  int white = 0;               // the joystick's white in the lower half
};

Shot TakeLevelShot(int wonBefore) {
  const std::string base = (std::filesystem::temp_directory_path() /
                            ("brightfold-level-shot-" + std::to_string(::getpid()) + "-" + std::to_string(wonBefore)))
                               .string();
  const std::string prefs = base + ".sqlite3", analytics = base + ".jsonl";
  const std::string png = desktop_test::OutputPath("level" + std::to_string(wonBefore + 1) + ".png");
  std::filesystem::remove(png);
  const std::string bin = std::string(BRIGHTFOLD_BINARY_DIR) + "/app/brightfold";
  const std::string store = " --prefs '" + prefs + "' --analytics '" + analytics + "'";
  if (wonBefore > 0) {
    const std::string play = bin + " --headless --levels " + std::to_string(wonBefore) + store + " > /dev/null";
    EXPECT_EQ(std::system(play.c_str()), 0) << play;
  }
  const std::string shoot = bin + " --screenshot '" + png + "' --seconds 5" + store;
  EXPECT_EQ(std::system(shoot.c_str()), 0) << shoot;
  for (const char* suffix : {".sqlite3", ".sqlite3-wal", ".sqlite3-shm", ".sqlite3.lock", ".jsonl"})
    std::filesystem::remove(base + suffix);

  Shot shot;
  Png image;
  if (!desktop_test::LoadPng(png, image)) {
    ADD_FAILURE() << "no screenshot at " << png;
    return shot;
  }
  EXPECT_EQ(image.width, 540);
  EXPECT_EQ(image.height, 960);
  int groundPixels = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const engine::Color c = image.At(x, y);
      if (c.b > 0.45f && c.r < 0.35f && c.g < 0.6f && c.b > c.g + 0.2f) ++shot.blue;
      if (y > image.height / 2 && c.r > 0.8f && c.g > 0.8f && c.b > 0.8f) ++shot.white;
      // Below the plots and left of the joystick only ground is in view on every level.
      if (y > image.height * 0.6 && y < image.height * 0.85 && x < image.width * 0.3) {
        shot.r += c.r, shot.g += c.g, shot.b += c.b;
        ++groundPixels;
      }
    }
  if (groundPixels > 0) shot.r /= groundPixels, shot.g /= groundPixels, shot.b /= groundPixels;
  return shot;
}

TEST(DisplayLevelScreenshots, EachOfTheFirstThreeLevelsShowsItsGroundCharacterAndJoystick) {
  REQUIRE_DISPLAY();
  struct Hue {
    const char* name;
    bool (*matches)(const Shot&);
  };
  const std::array<Hue, 3> hues{{
      {"green", [](const Shot& s) { return s.g > s.r + 0.1 && s.g > s.b + 0.1; }},
      {"sand", [](const Shot& s) { return s.r > s.g + 0.05 && s.g > s.b + 0.1; }},
      {"sky blue", [](const Shot& s) { return s.b > s.r + 0.1 && s.g > s.r + 0.1; }},
  }};
  std::array<Shot, 3> shots;
  for (int level = 0; level < 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level + 1));
    shots[level] = TakeLevelShot(level);
    EXPECT_GT(shots[level].blue, 500) << "the character stands in view";
    EXPECT_GT(shots[level].white, 2000) << "the joystick shows in the lower half";
    const Shot& s = shots[level];
    EXPECT_TRUE(hues[level].matches(s)) << "the ground is " << hues[level].name << ", not (" << s.r << ", " << s.g
                                        << ", " << s.b << ")";
  }
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b) {
      const double d = std::abs(shots[a].r - shots[b].r) + std::abs(shots[a].g - shots[b].g) +
                       std::abs(shots[a].b - shots[b].b);
      EXPECT_GT(d, 0.05) << "levels " << a + 1 << " and " << b + 1 << " have grounds of one colour: (" << shots[a].r
                         << ", " << shots[a].g << ", " << shots[a].b << ") and (" << shots[b].r << ", " << shots[b].g
                         << ", " << shots[b].b << ")";
    }
}

}  // namespace
