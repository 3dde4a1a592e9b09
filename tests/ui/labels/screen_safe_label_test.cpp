// World labels keep to the screen on the headless game: a plot's price placed under the coin or
// battery counter, cut by the screen's edge or drawn across the character is moved just enough to
// stand inside the screen's margins, clear of the counters and above the character; a label whose
// place is far off screen is left there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/state_machine_camera.h"
#include "engine/loop/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/rect_transform.h"
#include "game/economy/purchase/purchasable_place.h"
#include "support/game_fixture.h"
#include "ui/labels/screen_safe_label.h"

namespace {

using Brightfold::UI::ScreenBox;
using Brightfold::UI::ScreenSafeArea;
using Brightfold::UI::ScreenSafeLabel;
using engine::Vector2;
using engine::Vector3;

class WorldLabels : public game_test::GameFixture {
 protected:
  // Moves the plot so that its label's own place (before any keeping) is centred on `at` on the
  // screen, then lets a frame keep it.
  void PlaceLabelAt(Brightfold::PurchasablePlace* plot, ScreenSafeLabel* label, const Vector2& at) {
    const engine::Camera* camera = Corvo::Core::StateMachineCamera::Camera();
    const Vector3 home = label->transform()->parent()->position();
    const Vector3 s = camera->WorldToScreen(home);
    const Vector3 delta = camera->ScreenToWorld({at.x, at.y, s.z}) - camera->ScreenToWorld(s);
    plot->transform()->SetPosition(plot->transform()->position() + delta);
    Step(2);
  }
  ScreenBox BoxOf(const char* path) const {
    Vector3 c[4];
    Find(path)->transform()->AsRect()->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
  }
};

TEST_F(WorldLabels, APriceStaysInsideTheScreenAndClearOfTheCountersAndTheCharacter) {
  StartRun();
  StepSeconds(4.f);  // the camera's intro ends: the view stands still
  Brightfold::PurchasablePlace* plot = nullptr;
  for (auto* p : Engine().FindAll<Brightfold::PurchasablePlace>())
    if (!p->IsPurchased()) plot = p;
  ASSERT_NE(plot, nullptr);
  ScreenSafeLabel* label = plot->sceneObject()->GetInChildren<ScreenSafeLabel>();
  ASSERT_NE(label, nullptr) << "the plot's price canvas keeps to the screen";
  const ScreenSafeArea* area = ScreenSafeArea::GetInstance();
  ASSERT_NE(area, nullptr);
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  const ScreenBox coins = BoxOf("Game/Canvas/Coins/Holder/Panel");
  const ScreenBox battery = BoxOf("Game/Canvas/ConsumablesInfo/Battery/Panel");
  const engine::Camera* camera = Corvo::Core::StateMachineCamera::Camera();
  const Vector3 feet = CharacterTransform()->position();
  const Vector3 chest = camera->WorldToScreen(feet + Vector3{0, 1.2f, 0});
  const Vector3 head = camera->WorldToScreen(feet + Vector3{0, 2.1f, 0});
  const Vector3 sole = camera->WorldToScreen(feet);

  struct Case {
    const char* what;
    Vector2 at;
  };
  const Case cases[] = {
      {"under the coin counter", {(coins.x0 + coins.x1) / 2, (coins.y0 + coins.y1) / 2}},
      {"under the battery counter", {(battery.x0 + battery.x1) / 2, (battery.y0 + battery.y1) / 2}},
      {"cut by the right edge", {w, h / 2}},
      {"cut by the left edge", {0, h / 3}},
      {"cut by the bottom", {w / 2, 0}},
      {"across the character", {chest.x, chest.y}},
  };
  for (const Case& c : cases) {
    PlaceLabelAt(plot, label, c.at);
    ScreenBox box;
    ASSERT_TRUE(label->ScreenRect(box)) << c.what;
    EXPECT_TRUE(box.Inside(area->SafeRect())) << c.what << ": [" << box.x0 << ", " << box.y0 << "] - [" << box.x1 << ", " << box.y1 << "]";
    EXPECT_FALSE(box.Overlaps(coins)) << c.what;
    EXPECT_FALSE(box.Overlaps(battery)) << c.what;
    const bool acrossTheFigure = box.x0 < head.x + 20.f && box.x1 > head.x - 20.f && box.y0 < head.y && box.y1 > sole.y;
    EXPECT_FALSE(acrossTheFigure) << c.what << ": the price stands above the character's head " << box.y0 << " " << box.y1;
    EXPECT_NE(label->LastShift().x * label->LastShift().x + label->LastShift().y * label->LastShift().y, 0.f) << c.what << ": it was moved";
  }

  // In the open it is not moved at all.
  PlaceLabelAt(plot, label, {w * 0.25f, h * 0.3f});
  EXPECT_EQ(label->LastShift().x, 0.f);
  EXPECT_EQ(label->LastShift().y, 0.f);

  // Far off screen: its place is not in view and neither is its label.
  PlaceLabelAt(plot, label, {3.f * w, h / 2});
  ScreenBox box;
  ASSERT_TRUE(label->ScreenRect(box));
  EXPECT_GT(box.x0, w) << "left off screen";
}

// The arithmetic of the move: inside the safe rectangle first, then the smallest way out from
// under the covers; a cover left upwards only is not left sideways.
TEST(ScreenSafeLabelShift, SmallestMoveInsideAndClearOfCovers) {
  const ScreenBox safe{10, 10, 1070, 1910};
  using Cover = ScreenSafeLabel::Cover;
  struct Case {
    const char* what;
    ScreenBox box;
    std::vector<Cover> covers;
    Vector2 expected;
  };
  const std::vector<Case> cases = {
      {"in the open", {100, 100, 300, 200}, {}, {0, 0}},
      {"past the right edge", {1000, 100, 1200, 200}, {}, {-130, 0}},
      {"below the bottom", {100, -50, 300, 50}, {}, {0, 60}},
      {"wider than the screen: centred", {-100, 100, 1300, 200}, {}, {-60, 0}},
      {"under a cover: the shortest way out (down)", {800, 1700, 1000, 1790}, {Cover{{700, 1750, 1070, 1910}, false}}, {0, -42}},
      {"under a cover left upwards only", {100, 100, 300, 200}, {Cover{{50, 0, 400, 180}, true}}, {0, 82}},
  };
  for (const Case& c : cases) {
    const Vector2 s = ScreenSafeLabel::KeepingShift(c.box, safe, c.covers);
    EXPECT_NEAR(s.x, c.expected.x, 0.01f) << c.what;
    EXPECT_NEAR(s.y, c.expected.y, 0.01f) << c.what;
  }
}

}  // namespace
