// `brightfold --screenshot` as a user runs it: the game scene after five seconds of play (the
// camera back from showing the first plot) shows the level's ground, the character and the
// joystick at rest.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/desktop/display.h"

namespace {

using desktop_test::Png;

TEST(DisplayGameScreenshot, ShowsGroundCharacterAndJoystick) {
  REQUIRE_DISPLAY();
  const std::string png = desktop_test::OutputPath("game.png");
  const std::filesystem::path prefs =
      std::filesystem::temp_directory_path() / ("brightfold-game-shot-" + std::to_string(::getpid()) + ".sqlite3");
  std::filesystem::remove(png);
  const std::string cmd = std::string(BRIGHTFOLD_BINARY_DIR) + "/app/brightfold --screenshot '" + png +
                          "' --seconds 5 --prefs '" + prefs.string() + "' --analytics '" + prefs.string() + ".jsonl'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  for (const char* suffix : {"", "-wal", "-shm", ".lock", ".jsonl"}) std::filesystem::remove(prefs.string() + suffix);

  Png shot;
  ASSERT_TRUE(desktop_test::LoadPng(png, shot));
  ASSERT_EQ(shot.width, 540);
  ASSERT_EQ(shot.height, 960);
  int green = 0, blue = 0, whiteInLowerPart = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const engine::Color c = shot.At(x, y);
      if (c.g > c.r + 0.1f && c.g > c.b + 0.1f) ++green;                       // the lit ground
      // The character's blue, lit or in shadow; the sky (0.47, 0.71, 0.9) is too red and too green.
      if (c.b > 0.45f && c.r < 0.35f && c.g < 0.6f && c.b > c.g + 0.2f) ++blue;
      if (y > shot.height * 0.5 && c.r > 0.8f && c.g > 0.8f && c.b > 0.8f) ++whiteInLowerPart;  // joystick
    }
  const int all = shot.width * shot.height;
  EXPECT_GT(green, all / 3) << "the ground fills most of the picture";
  EXPECT_GT(blue, 500) << "the character stands in view";
  EXPECT_GT(whiteInLowerPart, 2000) << "the joystick's base and stick show in the lower half";
}

}  // namespace
