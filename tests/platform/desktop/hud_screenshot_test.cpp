// The game's screens as `brightfold --screenshot` draws them: the start screen, play with the HUD,
// the settings pop-up and the level-change cover. Each picture is checked for its elements where
// the layout puts them, by colour inside each element's rectangle, not against a stored image.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/desktop/display.h"

namespace {

using desktop_test::Png;
using Pred = std::function<bool(const engine::Color&)>;

// The canvas is laid out for 1080 x 1920; the window is 540 x 960, so half of each.
struct Box {
  float x, y, w, h;  // centre and size in layout units, from the lower left corner
};

// Share of the pixels inside the box (in the picture) that match.
float Share(const Png& shot, const Box& b, const Pred& match) {
  const int x0 = static_cast<int>((b.x - b.w / 2) / 2), x1 = static_cast<int>((b.x + b.w / 2) / 2);
  const int y0 = static_cast<int>(shot.height - (b.y + b.h / 2) / 2), y1 = static_cast<int>(shot.height - (b.y - b.h / 2) / 2);
  int hit = 0, all = 0;
  for (int y = std::max(0, y0); y < std::min(shot.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(shot.width, x1); ++x, ++all)
      if (match(shot.At(x, y))) ++hit;
  return all ? static_cast<float>(hit) / static_cast<float>(all) : 0.f;
}

const Pred kGold = [](const engine::Color& c) { return c.r > 0.85f && c.g > 0.55f && c.g < 0.9f && c.b < 0.4f; };
const Pred kBatteryGreen = [](const engine::Color& c) { return c.g > 0.6f && c.r < 0.5f && c.b < 0.5f; };
const Pred kWhite = [](const engine::Color& c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; };
const Pred kPanel = [](const engine::Color& c) { return c.r < 0.25f && c.g < 0.27f && c.b < 0.38f && c.b > c.r; };
const Pred kSwitchOn = [](const engine::Color& c) { return c.g > 0.7f && c.r > 0.3f && c.r < 0.5f && c.b < 0.35f; };
const Pred kCloseRed = [](const engine::Color& c) { return c.r > 0.8f && c.g < 0.45f && c.b < 0.45f; };
const Pred kCover = [](const engine::Color& c) {
  return desktop_test::Difference(c, engine::Color{0.16f, 0.2f, 0.36f, 1.f}) < 0.02f;
};

// Where the scene puts them (content/scenes/game.template.json), in layout units.
const Box kCoinIcon{1080 - 40 - 70, 1920 - 115, 70, 70};
const Box kCoinDigits{1080 - 40 - 135 - 40, 1920 - 115, 50, 60};
const Box kBatteryIcon{1080 - 40 - 70, 1920 - 245, 40, 60};
const Box kGear{120, 1920 - 115, 80, 80};
const Box kLevelLabel{540, 1920 - 300, 560, 80};
const Box kSettingsButton{540, 170, 420, 120};
const Box kPopUpWindow{540, 960 - 200, 760, 80};  // its empty lower part
const Box kSoundSwitch{540 + 340 - 110 - 45, 960 + 270 - 230, 40, 60};  // left of the knob
const Box kVibrationSwitch{540 + 340 - 110 - 45, 960 + 270 - 370, 40, 60};
const Box kClose{540 + 410 - 70, 960 + 270 - 70, 40, 40};
const Box kWholeScreen{540, 960, 1080, 1920};

class DisplayHudScreens : public ::testing::Test {
 protected:
  // Runs the program with these options into a picture of its own and loads it.
  Png Shot(const std::string& name, const std::string& options) {
    const std::string png = desktop_test::OutputPath("hud-" + name + ".png");
    const std::filesystem::path prefs = std::filesystem::temp_directory_path() /
                                        ("brightfold-hud-" + name + "-" + std::to_string(::getpid()) + ".sqlite3");
    std::filesystem::remove(png);
    const std::string cmd = std::string(BRIGHTFOLD_BINARY_DIR) + "/app/brightfold --screenshot '" + png + "' " + options +
                            " --prefs '" + prefs.string() + "' --analytics '" + prefs.string() + ".jsonl' > /dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    for (const char* suffix : {"", "-wal", "-shm", ".lock", ".jsonl"}) std::filesystem::remove(prefs.string() + suffix);
    Png shot;
    EXPECT_TRUE(desktop_test::LoadPng(png, shot)) << png;
    EXPECT_EQ(shot.width, 540);
    EXPECT_EQ(shot.height, 960);
    return shot;
  }
};

TEST_F(DisplayHudScreens, StartScreen) {
  REQUIRE_DISPLAY();
  const Png shot = Shot("start", "--seconds 1");
  EXPECT_GT(Share(shot, kCoinIcon, kGold), 0.6f) << "the coin icon in the counter";
  EXPECT_GT(Share(shot, kCoinDigits, kWhite), 0.05f) << "the balance beside it";
  EXPECT_GT(Share(shot, kBatteryIcon, kBatteryGreen), 0.3f) << "the battery icon in its counter";
  EXPECT_GT(Share(shot, kGear, kWhite), 0.3f) << "the settings gear";
  EXPECT_GT(Share(shot, kGear, kPanel), 0.1f) << "on its dark square";
  EXPECT_GT(Share(shot, kLevelLabel, kWhite), 0.1f) << "LEVEL 1";
  EXPECT_GT(Share(shot, kSettingsButton, kPanel), 0.5f) << "the settings button";
  EXPECT_GT(Share(shot, kSettingsButton, kWhite), 0.03f) << "its label";
}

TEST_F(DisplayHudScreens, PlayWithTheHud) {
  REQUIRE_DISPLAY();
  const Png shot = Shot("play", "--seconds 30 --autoplay");
  EXPECT_GT(Share(shot, kCoinIcon, kGold), 0.6f) << "the coin counter stays in play";
  EXPECT_GT(Share(shot, kBatteryIcon, kBatteryGreen), 0.3f) << "the battery counter stays in play";
  EXPECT_LT(Share(shot, kLevelLabel, kWhite), 0.01f) << "the start screen left when play started";
  // The gear's dark square is gone (a plot's white price label may stand there in the world).
  EXPECT_LT(Share(shot, kGear, kPanel), 0.005f) << "the settings menu left when play started";
  EXPECT_LT(Share(shot, kSettingsButton, kPanel), 0.1f);
}

TEST_F(DisplayHudScreens, SettingsPopUp) {
  REQUIRE_DISPLAY();
  const Png shot = Shot("settings", "--seconds 1 --open-settings");
  EXPECT_GT(Share(shot, kPopUpWindow, kPanel), 0.9f) << "the window in the middle";
  EXPECT_GT(Share(shot, kSoundSwitch, kSwitchOn), 0.8f) << "the sound switch, on";
  EXPECT_GT(Share(shot, kVibrationSwitch, kSwitchOn), 0.8f) << "the vibration switch, on";
  EXPECT_GT(Share(shot, kClose, kCloseRed), 0.4f) << "the close button";
  EXPECT_LT(Share(shot, kCoinIcon, kGold), 0.05f) << "the coin counter hides while the pop-up is open";
  EXPECT_LT(Share(shot, kLevelLabel, kWhite), 0.01f) << "so does the start screen";
}

TEST_F(DisplayHudScreens, SplashCoversEverything) {
  REQUIRE_DISPLAY();
  const Png shot = Shot("splash", "--seconds 0.45 --splash");
  EXPECT_GT(Share(shot, kWholeScreen, kCover), 0.999f) << "the cover lies over the HUD";
  EXPECT_GT(Share(shot, kCoinIcon, kCover), 0.999f);
  EXPECT_GT(Share(shot, kLevelLabel, kCover), 0.999f);
}

}  // namespace
