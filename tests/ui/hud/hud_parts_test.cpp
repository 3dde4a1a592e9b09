// The HUD pieces the game scene does not place (yet) in the running game: the coin burst, the
// glint sweep and the floating text, each built under the game's canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/base.h"
#include "core/events/events.h"
#include "engine/canvas/graphic.h"
#include "engine/canvas/text.h"
#include "engine/object/layers.h"
#include "engine/scene/rect_transform.h"
#include "support/game_fixture.h"
#include "ui/hud/coins.h"
#include "ui/hud/widgets.h"

namespace {

// Builds HUD pieces by hand under the running game's canvas and checks their animations against
// the clock. Each test creates an inactive box, adds and configures the component, then activates
// it, since enabling may start the animation with whatever values are set by then. From there the
// tests step time and compare positions, scales and running sequences with the expected timeline.
class HudParts : public game_test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    StartRun();
    Step(3);
  }
  // A null parent means the game's canvas. The box comes back inactive, so the caller decides when
  // its components are enabled, and its image ignores the pointer so it does not take presses from
  // the HUD.
  engine::SceneObject* Box(const std::string& name, engine::Transform* parent) {
    auto* go = engine::SceneObject::CreateInactive(name, parent ? parent : Find("Game/Canvas")->transform(), true);
    go->SetLayer(engine::Layers::NameToLayer("UI"));
    go->rectTransform()->SetSizeDelta({100, 100});
    go->Add<engine::Image>()->SetRaycastTarget(false);
    return go;
  }
};

TEST_F(HudParts, ASecondBurstAddsItsCoinsAndKeepsTheFirstHide) {
  auto* screen = Box("Burst", nullptr);
  auto* burst = screen->Add<Brightfold::UI::CoinsPickUpAnimation>();
  burst->coinHolder = Box("Start", screen->transform())->Add<Corvo::Core::Base>();
  for (int i = 0; i < 3; ++i) burst->coins.emplace_back(Box("Coin" + std::to_string(i), screen->transform())->Add<Corvo::Core::Base>());
  screen->SetActive(true);
  // Subscribed before the screen is switched off, because the request arrives while it is hidden
  // and has to show it.
  burst->Subscribe();
  screen->SetActive(false);

  const engine::Vector3 from{300, 400, 0}, to{900, 1800, 0};
  Corvo::Events::RequestCoinsPickUpAnimationFromTo.Call(from, to);
  ASSERT_TRUE(burst->IsShown());
  for (auto& coin : burst->coins) EXPECT_FLOAT_EQ(coin->GetScaleX(), 0.f);
  StepSeconds(0.5f);
  const auto sequencesOf = [&] {
    int n = 0;
    for (auto& coin : burst->coins) n += static_cast<int>(coin->GetSequences().size());
    return n;
  };
  const int first = sequencesOf();
  // Three coins with two sequences each.
  EXPECT_EQ(first, 6) << "two sequences a coin";
  for (auto& coin : burst->coins) {
    const engine::Vector3 p = coin->GetPosition();
    // At 0.5 s the coins are still scattered around the start point, not yet on their way to the
    // far target.
    EXPECT_LE(std::abs(p.x - from.x), 160.5f);
    EXPECT_LE(std::abs(p.y - from.y), 160.5f);
  }
  Corvo::Events::RequestCoinsPickUpAnimationFromTo.Call(from, to);
  Step();
  // 6 + 6: the first burst's sequences must still be running beside the new ones.
  EXPECT_EQ(sequencesOf(), 12) << "the second burst starts new tweens beside the old ones";
  StepSeconds(0.95f);  // 1.45 after the first request
  EXPECT_TRUE(burst->IsShown());
  // Had the second request restarted the timer, the screen would stay until about 2.0 s.
  StepSeconds(0.1f);   // 1.55 after the first, 1.05 after the second
  EXPECT_FALSE(burst->IsShown()) << "the screen hides 1.5 after the first request";
}

TEST_F(HudParts, TheGlintSweepsAfterItsStartDelayAndAgainAfterEachPause) {
  auto* go = Box("Glint", nullptr);
  auto* blick = go->Add<Brightfold::UI::Blick>();
  // Set before activation, because enabling starts the sweep with these values.
  blick->fromX = -100;
  blick->toX = 100;
  blick->time = 0.5f;
  blick->startDelay = 0.2f;
  blick->delay = 0.3f;
  go->SetActive(true);
  // One cycle: 0.2 waiting at fromX, 0.5 sweeping, 0.3 waiting at toX, then from fromX again.
  const struct { float at, x, tolerance; } rows[] = {
      {0.1f, -100.f, 0.01f}, {0.45f, 0.f, 8.f}, {0.85f, 100.f, 0.01f}, {1.2f, -20.f, 8.f}, {1.6f, 100.f, 0.01f}};
  // The start delay applies once, so later sweeps repeat every 0.8 s. The second begins at 1.0 s,
  // and at 1.2 s it is 0.2 / 0.5 = 40% across: -100 + 80 = -20. At 400 units a second, the
  // tolerance of 8 is 0.02 s of travel.
  float t = 0.f;
  for (const auto& r : rows) {
    StepSeconds(r.at - t);
    t = r.at;
    EXPECT_NEAR(blick->GetAnchoredPositionX(), r.x, r.tolerance) << "at " << r.at;
  }
  go->SetActive(false);
  EXPECT_TRUE(blick->GetSequences().empty()) << "disabling stops the sweep";
  go->SetActive(true);
  EXPECT_FLOAT_EQ(blick->GetAnchoredPositionX(), -100.f) << "and enabling starts it over";
}

TEST_F(HudParts, FloatingTextPopsHoldsAndFades) {
  auto* go = Box("Info", nullptr);
  go->Add<engine::Text>();
  auto* info = go->Add<Brightfold::UI::InfoText>();
  go->SetActive(true);
  info->SetText("+25");
  EXPECT_EQ(go->Get<engine::Text>()->text(), "+25");
  info->AnimateTranslateFade();  // built here, not taken from a pool: the final return is refused and logged
  // Read before any step, so it is still the resting position that the rise is measured from.
  const engine::Vector2 start = info->GetAnchoredPosition();
  // By 0.85 s the text has risen 130 and faded out completely.
  StepSeconds(0.85f);
  EXPECT_NEAR(info->GetAnchoredPosition().y - start.y, 130.f, 0.5f);
  EXPECT_NEAR(info->GetFade(), 0.f, 1e-3f);
}

}  // namespace
