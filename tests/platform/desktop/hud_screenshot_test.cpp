// The game's screens as `brightfold --screenshot` draws them: the start screen, play with the HUD,
// the settings pop-up, the level-change cover, the developer panel, the idle player's guide, the
// upgrade pop-ups (one affordable, one not) and a landscape window. Each picture is checked for its
// elements where the layout puts them, by colour inside each element's rectangle, not against a
// stored image.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/prefs/prefs.h"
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
const Pred kLevelButtonBlue = [](const engine::Color& c) { return desktop_test::Difference(c, {0.26f, 0.52f, 0.92f, 1.f}) < 0.04f; };
const Pred kPauseOrange = [](const engine::Color& c) { return desktop_test::Difference(c, {0.93f, 0.62f, 0.2f, 1.f}) < 0.04f; };
const Pred kFrameTimeRed = [](const engine::Color& c) { return c.r > 0.8f && c.g < 0.2f && c.b < 0.2f; };
const Pred kGuidePink = [](const engine::Color& c) { return c.r > 0.9f && c.g < 0.45f && c.b > 0.6f; };
const Pred kUnaffordableGrey = [](const engine::Color& c) { return desktop_test::Difference(c, {0.36f, 0.38f, 0.43f, 1.f}) < 0.03f; };
const Pred kAffordableGreen = [](const engine::Color& c) { return desktop_test::Difference(c, {0.38f, 0.84f, 0.25f, 1.f}) < 0.04f; };
const Pred kPriceRed = [](const engine::Color& c) { return c.r > 0.85f && c.g < 0.5f && c.g > 0.2f && c.b < 0.5f && c.b > 0.2f; };
const Pred kBlack = [](const engine::Color& c) { return c.r < 0.02f && c.g < 0.02f && c.b < 0.02f; };
const Pred kGroundGreen = [](const engine::Color& c) { return c.g > c.r + 0.1f && c.g > c.b + 0.1f; };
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
// The joystick takes drags in the lower 0.66 of the screen; the developer panel stays above it.
const Box kJoystickArea{540, 1920 * 0.33f, 1080, 1920 * 0.66f};
const Box kDevPanelTop{540, 1920 - 330, 1000, 600};
const Box kLowerLeftCorner{300, 60, 560, 100};
// The screen's sides below the counters, where a world label once was cut off.
const Box kLeftSide{10, 800, 20, 1600};
const Box kRightSide{1070, 800, 20, 1600};

// The pixels of a picture that match, with their bounding box in picture pixels.
struct Found {
  int count = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Found FindAll(const Png& shot, const Pred& match) {
  Found f;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (match(shot.At(x, y))) {
        ++f.count;
        f.x0 = std::min(f.x0, x), f.y0 = std::min(f.y0, y), f.x1 = std::max(f.x1, x), f.y1 = std::max(f.y1, y);
      }
  return f;
}

class DisplayHudScreens : public ::testing::Test {
 protected:
  // A store's files and the analytics file the run wrote beside it.
  static void RemoveStore(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", ".lock", ".jsonl"}) std::filesystem::remove(path + suffix);
  }
  // Runs the program with these options into a picture of its own and loads it.
  // With a store given, plays on it (the caller removes it); else on a fresh one of its own.
  Png Shot(const std::string& name, const std::string& options, int width = 540, int height = 960,
           const std::string& store = "") {
    const std::string png = desktop_test::OutputPath("hud-" + name + ".png");
    const std::filesystem::path prefs =
        !store.empty() ? std::filesystem::path(store)
                       : std::filesystem::temp_directory_path() /
                             ("brightfold-hud-" + name + "-" + std::to_string(::getpid()) + ".sqlite3");
    std::filesystem::remove(png);
    const std::string cmd = std::string(BRIGHTFOLD_BINARY_DIR) + "/app/brightfold --screenshot '" + png + "' " + options +
                            " --prefs '" + prefs.string() + "' --analytics '" + prefs.string() + ".jsonl' > /dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    if (store.empty()) RemoveStore(prefs.string());
    Png shot;
    EXPECT_TRUE(desktop_test::LoadPng(png, shot)) << png;
    EXPECT_EQ(shot.width, width);
    EXPECT_EQ(shot.height, height);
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
  // The charger's percentage and the belt's count are kept inside the screen's margins.
  EXPECT_LT(Share(shot, kLeftSide, kWhite), 0.002f) << "no label cut by the left edge";
  EXPECT_LT(Share(shot, kRightSide, kWhite), 0.002f) << "no label cut by the right edge";
}

TEST_F(DisplayHudScreens, DeveloperPanelAboveTheJoystick) {
  REQUIRE_DISPLAY();
  const Png shot = Shot("panel", "--seconds 1 --dev-panel");
  EXPECT_GT(Share(shot, kDevPanelTop, kLevelButtonBlue), 0.15f) << "the level buttons in the upper part";
  EXPECT_GT(Share(shot, kDevPanelTop, kPauseOrange), 0.03f) << "pause and hide";
  EXPECT_LT(Share(shot, kJoystickArea, kLevelButtonBlue), 0.0005f) << "no panel button where a drag steers";
  EXPECT_LT(Share(shot, kJoystickArea, kPauseOrange), 0.0005f);
  // The panel leaves the counters' corner free: both icons in view while it is open.
  EXPECT_GT(Share(shot, kCoinIcon, kGold), 0.6f) << "the coin counter beside the panel";
  EXPECT_GT(Share(shot, kBatteryIcon, kBatteryGreen), 0.3f) << "the battery counter beside the panel";
  EXPECT_GT(Share(shot, kLowerLeftCorner, kFrameTimeRed), 0.02f) << "the frame time in the lower left corner";
  EXPECT_LT(Share(shot, kGear, kFrameTimeRed), 0.001f) << "not over the gear";
}

// Standing still after the first tap: no arrow at 2.5 s, the arrow at 4.5 s, inside the screen and
// below the counters (on the ground by the character, or at the edge for a target off screen:
// where it stands is the game fixture's test, tests/game/guide).
TEST_F(DisplayHudScreens, GuideArrowOnlyAfterIdling) {
  REQUIRE_DISPLAY();
  const Found before = FindAll(Shot("idle", "--seconds 2.5 --start-play"), kGuidePink);
  EXPECT_EQ(before.count, 0) << "no arrow before three idle seconds";
  const Png shot = Shot("guide", "--seconds 4.5 --start-play");
  const Found arrow = FindAll(shot, kGuidePink);
  EXPECT_GT(arrow.count, 400) << "the arrow after three idle seconds";
  EXPECT_GT(arrow.x0, 0) << "[" << arrow.x0 << ", " << arrow.y0 << "] - [" << arrow.x1 << ", " << arrow.y1 << "]";
  EXPECT_LT(arrow.x1, shot.width - 1);
  EXPECT_GT(arrow.y0, 150) << "below the counters";
}

// Level 7 begun with 10 coins (a store whose level counter says six levels are won): standing
// still at the start, the most useful step is a plot below the screen, so the arrow stands at the
// screen's lower edge (the shot in the README).
TEST_F(DisplayHudScreens, GuideArrowAtTheEdgeForATargetOffScreen) {
  REQUIRE_DISPLAY();
  const std::filesystem::path store = std::filesystem::temp_directory_path() /
                                      ("brightfold-hud-won6-" + std::to_string(::getpid()) + ".sqlite3");
  {
    engine::PrefsStore prefs(store.string());
    ASSERT_TRUE(prefs.SetInt("level", 6));
    ASSERT_TRUE(prefs.SetInt("coins", 10));
  }
  const Png shot = Shot("guide-edge", "--seconds 4.5 --start-play", 540, 960, store.string());
  RemoveStore(store.string());
  const Found arrow = FindAll(shot, kGuidePink);
  const std::string where = "[" + std::to_string(arrow.x0) + ", " + std::to_string(arrow.y0) + "] - [" +
                            std::to_string(arrow.x1) + ", " + std::to_string(arrow.y1) + "]";
  EXPECT_GT(arrow.count, 400) << "the arrow after three idle seconds";
  EXPECT_GE(arrow.y1, shot.height - 40) << "at the lower edge: " << where;
  EXPECT_LT(arrow.y1, shot.height - 1) << "inside the screen: " << where;
  EXPECT_GT(arrow.x0, 0) << where;
  EXPECT_LT(arrow.x1, shot.width - 1) << where;
}

// A producer's two pop-ups with coins for the cheaper upgrade: its button green, the other's grey
// with its price in red.
TEST_F(DisplayHudScreens, UpgradePopUpsAffordableAndNot) {
  REQUIRE_DISPLAY();
  const Png shot = Shot("upgrade", "--seconds 6 --upgrade-pop-ups");
  const Found green = FindAll(shot, kAffordableGreen), grey = FindAll(shot, kUnaffordableGrey);
  EXPECT_GT(green.count, 3000) << "the affordable button";
  EXPECT_GT(grey.count, 3000) << "the unaffordable button, greyed";
  Found red;
  for (int y = grey.y0; y <= grey.y1 && grey.count > 0; ++y)
    for (int x = grey.x0; x <= grey.x1; ++x)
      if (kPriceRed(shot.At(x, y))) ++red.count;
  EXPECT_GT(red.count, 60) << "its price in red on the grey";
  // Both panels a margin inside the screen.
  EXPECT_GT(std::min(green.x0, grey.x0), 6);
  EXPECT_LT(std::max(green.x1, grey.x1), shot.width - 6);
}

// A landscape window: the game at full height in the middle, black bars, the hint in the right bar.
TEST_F(DisplayHudScreens, LandscapeWindowShowsTheGameUprightWithAHint) {
  REQUIRE_DISPLAY();
  const Png shot = Shot("landscape", "--seconds 1 --window-size 960x540", 960, 540);
  auto share = [&](int x0, int x1, const Pred& match) {
    int hit = 0, all = 0;
    for (int y = 0; y < shot.height; ++y)
      for (int x = x0; x < x1; ++x, ++all)
        if (match(shot.At(x, y))) ++hit;
    return static_cast<float>(hit) / static_cast<float>(all);
  };
  const int game = 304, left = (960 - game) / 2;  // 540 x 9 / 16, centred
  EXPECT_GT(share(0, left - 2, kBlack), 0.999f) << "the left bar";
  EXPECT_GT(share(left + 10, left + game - 10, kGroundGreen), 0.4f) << "the game at full height";
  EXPECT_GT(share(left + game + 2, 960, kBlack), 0.9f) << "the right bar";
  EXPECT_GT(share(left + game + 2, 960, kWhite), 0.001f) << "the hint to turn the phone";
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
