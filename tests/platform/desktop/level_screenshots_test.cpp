// Screenshots of every level's ground. The first three are reached as a player reaches them: the
// play bot wins the levels before it on a fresh store, then `brightfold --screenshot` opens that
// store; each of those shots shows the ground, the character and the joystick. Levels 4 to 12 open
// from a store whose level counter says the levels before were won. Every level's ground has its
// palette's hue, measured as the commonest colour of the screen's lower half (grass, sand, meadow,
// autumn, snow, steppe, forest, clay, savanna, heath, spring, dunes): blue is never its strongest
// channel (nothing reads as water or plastic), and no two levels in a row share a colour.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/prefs/prefs.h"
#include "platform/desktop/display.h"

namespace {

using desktop_test::Png;

struct Shot {
  double r = 0, g = 0, b = 0;  // the commonest colour of the lower half: the ground
  double groundShare = 0;      // the part of the lower half in that colour
  int blue = 0;                // the character's blue
  int white = 0;               // the joystick's white in the lower half
};

// wonBefore levels won first: by the bot when `byBot`, else by writing the level counter.
Shot TakeLevelShot(int wonBefore, bool byBot) {
  const std::string base = (std::filesystem::temp_directory_path() /
                            ("brightfold-level-shot-" + std::to_string(::getpid()) + "-" + std::to_string(wonBefore)))
                               .string();
  const std::string prefs = base + ".sqlite3", analytics = base + ".jsonl";
  const std::string png = desktop_test::OutputPath("level" + std::to_string(wonBefore + 1) + ".png");
  std::filesystem::remove(png);
  const std::string bin = std::string(BRIGHTFOLD_BINARY_DIR) + "/app/brightfold";
  const std::string store = " --prefs '" + prefs + "' --analytics '" + analytics + "'";
  if (wonBefore > 0 && byBot) {
    const std::string play = bin + " --headless --levels " + std::to_string(wonBefore) + store + " > /dev/null";
    EXPECT_EQ(std::system(play.c_str()), 0) << play;
  } else if (wonBefore > 0) {
    engine::PrefsStore counter(prefs);
    EXPECT_TRUE(counter.SetInt("level", wonBefore));
  }
  const std::string shoot = bin + " --screenshot '" + png + "' --seconds " + (byBot ? "5" : "2") + store;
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
  // Colours of the lower half in buckets of 1/16 a channel: the ground is the commonest bucket
  // (the scenery, the places and the joystick cover less of it), its colour the bucket's mean.
  std::map<std::tuple<int, int, int>, std::array<double, 4>> buckets;
  int sampled = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const engine::Color c = image.At(x, y);
      if (c.b > 0.45f && c.r < 0.35f && c.g < 0.6f && c.b > c.g + 0.2f) ++shot.blue;
      if (y < image.height / 2) continue;
      if (c.r > 0.8f && c.g > 0.8f && c.b > 0.8f) ++shot.white;
      auto& bucket = buckets[{int(c.r * 15.99f), int(c.g * 15.99f), int(c.b * 15.99f)}];
      bucket[0] += c.r, bucket[1] += c.g, bucket[2] += c.b, bucket[3] += 1;
      ++sampled;
    }
  const std::array<double, 4>* ground = nullptr;
  for (const auto& [key, bucket] : buckets)
    if (!ground || bucket[3] > (*ground)[3]) ground = &bucket;
  if (ground) {
    shot.r = (*ground)[0] / (*ground)[3], shot.g = (*ground)[1] / (*ground)[3], shot.b = (*ground)[2] / (*ground)[3];
    shot.groundShare = (*ground)[3] / sampled;
  }
  return shot;
}

TEST(DisplayLevelScreenshots, EveryLevelShowsItsOwnGroundAndTheFirstThreeTheCharacterAndJoystick) {
  REQUIRE_DISPLAY();
  struct Hue {
    const char* name;
    bool (*matches)(const Shot&);
  };
  const std::array<Hue, 12> hues{{
      {"grass green", [](const Shot& s) { return s.g > s.r + 0.1 && s.g > s.b + 0.2; }},
      {"sand", [](const Shot& s) { return s.r > s.g + 0.05 && s.g > s.b + 0.15 && s.r > 0.7; }},
      {"meadow yellow-green", [](const Shot& s) { return s.g > s.r + 0.03 && s.r > s.b + 0.25; }},
      {"autumn orange-brown", [](const Shot& s) { return s.r > s.g + 0.18 && s.g > s.b + 0.15; }},
      {"snow white", [](const Shot& s) { return std::min({s.r, s.g, s.b}) > 0.66 && std::max({s.r, s.g, s.b}) -
                                                  std::min({s.r, s.g, s.b}) < 0.12; }},
      {"steppe olive", [](const Shot& s) { return std::abs(s.r - s.g) < 0.06 && s.g > s.b + 0.2 && s.g > 0.56; }},
      {"forest green", [](const Shot& s) { return s.g > s.r + 0.1 && s.g > s.b + 0.2 && s.g < 0.62; }},
      {"clay", [](const Shot& s) { return s.r > s.g + 0.15 && s.g > s.b + 0.08 && s.g - s.b < 0.22; }},
      {"savanna gold", [](const Shot& s) { return s.r > s.g + 0.08 && s.g > s.b + 0.25; }},
      {"heath olive-brown", [](const Shot& s) { return std::abs(s.r - s.g) < 0.05 && s.g > s.b + 0.18 && s.g < 0.6; }},
      {"spring green", [](const Shot& s) { return s.g > s.r + 0.1 && s.g > s.b + 0.25 && s.g > 0.68; }},
      {"dunes", [](const Shot& s) { return s.r > s.g + 0.12 && s.g > s.b + 0.15; }},
  }};
  std::array<Shot, 12> shots;
  for (int level = 0; level < 12; ++level) {
    SCOPED_TRACE("level " + std::to_string(level + 1));
    const bool byBot = level < 3;
    shots[level] = TakeLevelShot(level, byBot);
    const Shot& s = shots[level];
    if (byBot) {
      EXPECT_GT(s.blue, 500) << "the character stands in view";
      EXPECT_GT(s.white, 2000) << "the joystick shows in the lower half";
    }
    EXPECT_GT(s.groundShare, 0.2) << "the ground fills much of the view";
    EXPECT_TRUE(hues[level].matches(s)) << "the ground is " << hues[level].name << ", not (" << s.r << ", " << s.g
                                        << ", " << s.b << ")";
    EXPECT_LT(s.b, std::max(s.r, s.g)) << "a blue ground reads as water: (" << s.r << ", " << s.g << ", " << s.b << ")";
  }
  for (int a = 0; a < 12; ++a) {
    const int b = (a + 1) % 12;
    const double d = std::abs(shots[a].r - shots[b].r) + std::abs(shots[a].g - shots[b].g) +
                     std::abs(shots[a].b - shots[b].b);
    EXPECT_GT(d, 0.08) << "levels " << a + 1 << " and " << b + 1 << " have grounds of one colour: (" << shots[a].r
                       << ", " << shots[a].g << ", " << shots[a].b << ") and (" << shots[b].r << ", " << shots[b].g
                       << ", " << shots[b].b << ")";
  }
}

}  // namespace
