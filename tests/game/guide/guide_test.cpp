// The idle player's guide on the headless game: no arrow while the player acts or for the first
// seconds of standing still; then an arrow towards the most useful next step (a plot the balance
// pays, else a pile with batteries), on the ground when the target is on screen and at the
// screen's edge when it is not; the next input hides it; the developer panel switches it off.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "camera/state_machine_camera.h"
#include "core/events/events.h"
#include "engine/canvas/text.h"
#include "engine/loop/screen.h"
#include "game/scene/game_scene.h"
#include "engine/render/camera.h"
#include "engine/scene/rect_transform.h"
#include "game/economy/purchase/purchasable_place.h"
#include "game/guide/idle_guide.h"
#include "support/game_fixture.h"

namespace {

using Brightfold::GuideTargetKind;
using Brightfold::IdleGuide;
using engine::Vector3;

class Guide : public game_test::GameFixture {
 protected:
  void StartPlaying(int coins = 0) {
    engine::Prefs::SetInt("coins", coins);
    StartRun();
    Step();
    Tap(JoystickCentre());  // the first press starts play
    Step();
    ASSERT_EQ(Count("GameStarted"), 1);
    guide = IdleGuide::GetInstance();
    ASSERT_NE(guide, nullptr);
  }
  [[nodiscard]] bool GroundShown() const { return guide->groundArrow->IsActiveInTree(); }
  [[nodiscard]] bool EdgeShown() const { return guide->edgeArrow->sceneObject()->IsActiveInTree(); }
  [[nodiscard]] bool AnyArrow() const { return GroundShown() || EdgeShown(); }

  IdleGuide* guide = nullptr;
};

float FlatDot(const Vector3& a, const Vector3& b) {
  const float la = std::sqrt(a.x * a.x + a.z * a.z), lb = std::sqrt(b.x * b.x + b.z * b.z);
  return la > 0.f && lb > 0.f ? (a.x * b.x + a.z * b.z) / (la * lb) : 0.f;
}

TEST_F(Guide, AnArrowOnlyAfterThreeIdleSecondsAndGoneAtTheNextInput) {
  StartPlaying();
  StepSeconds(2.8f);
  EXPECT_FALSE(AnyArrow()) << "not before three seconds";
  EXPECT_EQ(guide->ShownTarget(), GuideTargetKind::None);
  StepSeconds(0.4f);
  ASSERT_NE(guide->ShownTarget(), GuideTargetKind::None) << "three seconds without input";
  EXPECT_TRUE(AnyArrow());

  // The next press hides it, and the wait starts over.
  Press(JoystickCentre());
  Step();
  EXPECT_FALSE(AnyArrow());
  Release();
  Step();
  // Standing three metres before the target, it is on screen: the arrow lies by the character.
  CharacterTransform()->SetPosition(guide->ShownTargetPosition() + Vector3{1.f, 0.f, -3.f});
  StepSeconds(2.5f);
  EXPECT_FALSE(AnyArrow());
  StepSeconds(0.8f);
  ASSERT_TRUE(GroundShown());
  EXPECT_FALSE(EdgeShown());
  // It lies by the character and points at the target.
  const Vector3 me = CharacterTransform()->position();
  const Vector3 arrow = guide->groundArrow->transform()->position();
  const Vector3 target = guide->ShownTargetPosition();
  EXPECT_LT(std::hypot(arrow.x - me.x, arrow.z - me.z), guide->groundDistance + 0.01f);
  EXPECT_GT(FlatDot(guide->groundArrow->transform()->up(), target - me), 0.99f) << "turned towards the target";
  EXPECT_GT(FlatDot(arrow - me, target - me), 0.99f) << "on the side of the target";
  Press(JoystickCentre());
  Step();
  EXPECT_FALSE(AnyArrow());
}

// The order of the steps: with coins for a plot the arrow points at the plot, without them at a
// pile with batteries.
TEST_F(Guide, APayablePlotComesBeforeAPile) {
  struct Case {
    const char* what;
    int coins;
    GuideTargetKind expected;
  };
  for (const Case& c : {Case{"no coins", 0, GuideTargetKind::BatteryPile}, Case{"coins for every plot", 100000, GuideTargetKind::Plot}}) {
    StartPlaying(c.coins);
    StepSeconds(3.2f);
    EXPECT_EQ(guide->ShownTarget(), c.expected) << c.what;
    if (c.expected == GuideTargetKind::Plot) {
      // The nearest plot that is still for sale.
      const Vector3 me = CharacterTransform()->position();
      float nearest = 1e9f;
      for (auto* plot : Engine().FindAll<Brightfold::PurchasablePlace>())
        if (!plot->IsPurchased()) nearest = std::min(nearest, std::hypot(plot->transform()->position().x - me.x, plot->transform()->position().z - me.z));
      const Vector3 t = guide->ShownTargetPosition();
      EXPECT_NEAR(std::hypot(t.x - me.x, t.z - me.z), nearest, 1e-3f) << c.what;
    }
    EndRun();
  }
}

// A target off screen: the arrow stands at the screen's edge, inside the screen and below the
// counters, turned towards where the target is.
TEST_F(Guide, ATargetOffScreenGetsTheArrowAtTheScreensEdge) {
  StartPlaying();
  // The character far to the side of the level; the camera follows it, the level's places are left
  // off screen.
  CharacterTransform()->SetPosition(CharacterTransform()->position() + Vector3{60.f, 0.f, 0.f});
  StepSeconds(3.5f);
  ASSERT_NE(guide->ShownTarget(), GuideTargetKind::None);
  const engine::Camera* camera = Corvo::Core::StateMachineCamera::Camera();
  ASSERT_NE(camera, nullptr);
  const Vector3 v = camera->WorldToViewport(guide->ShownTargetPosition());
  ASSERT_TRUE(v.x < 0.f || v.x > 1.f || v.y < 0.f || v.y > 1.f || v.z < 0.f) << "the target is off screen";
  EXPECT_FALSE(GroundShown());
  ASSERT_TRUE(EdgeShown());
  engine::Vector3 c[4];
  guide->edgeArrow->GetWorldCorners(c);
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  for (const auto& p : c) {
    EXPECT_GE(p.x, 0.f);
    EXPECT_LE(p.x, w);
    EXPECT_GE(p.y, 0.f);
    EXPECT_LE(p.y, h - 300.f * w / 1080.f) << "below the counters";
  }
  // Turned towards the target's side of the screen (it lies to the left, the character moved right).
  const Vector3 up = guide->edgeArrow->transform()->up();
  const Vector3 at = guide->edgeArrow->transform()->position();
  EXPECT_LT(up.x, -0.5f);
  EXPECT_LT(at.x, w / 2.f) << "at the left edge";
  // Walking back (input) hides it.
  Press(JoystickCentre());
  Step();
  EXPECT_FALSE(AnyArrow());
}

TEST_F(Guide, TheDeveloperPanelSwitchesItOffAndOn) {
  StartPlaying();
  engine::Input::QueueKeyDown(engine::KeyCode::D);
  engine::Input::QueueKeyUp(engine::KeyCode::D);
  Step(2);
  engine::SceneObject* toggle = Find("Game/Canvas/DevPanel/Window/Guide");
  ASSERT_NE(toggle, nullptr);
  auto click = [&] {
    Tap(Brightfold::ScreenCentre(*toggle->transform()->AsRect()));
    Step();
  };
  auto label = [&] { return Find("Game/Canvas/DevPanel/Window/Guide/Label")->Get<engine::Text>()->text(); };
  EXPECT_EQ(label(), "Guide: on");
  click();
  EXPECT_FALSE(IdleGuide::IsGuideEnabled());
  EXPECT_EQ(label(), "Guide: off");
  Corvo::Events::RequestDebugPanelHide.Call();
  Step(2);
  StepSeconds(5.f);
  EXPECT_FALSE(AnyArrow()) << "switched off";
  engine::Input::QueueKeyDown(engine::KeyCode::D);
  engine::Input::QueueKeyUp(engine::KeyCode::D);
  Step(2);
  click();
  EXPECT_TRUE(IdleGuide::IsGuideEnabled());
  Corvo::Events::RequestDebugPanelHide.Call();
  Step(2);
  StepSeconds(3.5f);
  EXPECT_TRUE(AnyArrow()) << "switched on again";
}

}  // namespace
