// Every button and switch of the game's screens is a finger wide: on a phone 390 CSS px wide the
// 1080 units of the canvas's width are 390 px, so 44 px (the least a thumb hits reliably) are
// 44 x 1080 / 390 = 122 units. What takes the pointer is the control's own rectangle (its image),
// which may be larger than its picture. Checked on the game's scene, hidden screens included, with
// the developer panel's level buttons made and the upgrade panels in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devtools/touch_targets.h"
#include "support/game_fixture.h"

namespace {

constexpr float kLeast = 44.f * 1080.f / 390.f;

class TouchTargets : public game_test::GameFixture {};

TEST_F(TouchTargets, EveryButtonAndSwitchIsAtLeast44CssPixelsOnA390PixelPhone) {
  StartRun();
  Step();
  const std::vector<Corvo::DevPanel::TouchTarget> targets = Corvo::DevPanel::ListTouchTargets();
  ASSERT_GE(targets.size(), 20u) << "the start, settings, pop-up, upgrade and developer panel controls";
  // Among them the ones that were too small: the pop-up's close button and its switches.
  for (const char* name : {"Game/Canvas/SettingsPopUp/Window/Close", "Game/Canvas/SettingsPopUp/Window/Sound/Switch",
                           "Game/Canvas/SettingsPopUp/Window/Vibration/Switch", "Game/Canvas/DevPanel/Window/Pause"})
    EXPECT_TRUE(std::any_of(targets.begin(), targets.end(), [&](const auto& t) { return t.path == name; })) << name;
  // Canvas units: the screen's pixels over the canvas's scale.
  const float canvasScale = Find("Game/Canvas")->transform()->localScale().x;
  for (const auto& t : targets) {
    const float w = t.rect.width / canvasScale, h = t.rect.height / canvasScale;
    EXPECT_GE(w, kLeast) << t.path << " is " << w << " x " << h << " units";
    EXPECT_GE(h, kLeast) << t.path << " is " << w << " x " << h << " units";
  }
}

}  // namespace
