// The press-animated buttons on a canvas of their own: the press, shake and pulse timings as one
// table (in normal time and with the game paused, as interface animations run on real time), the
// shake's rest position, the show animations holding the pointer off, and the toggles' forced
// state and missing managers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/base.h"
#include "core/bootstrap/auto_loader.h"
#include "engine/canvas/graphic.h"
#include "engine/log/log.h"
#include "engine/render/texture.h"
#include "support/canvas_world.h"
#include "ui/buttons/base_button.h"
#include "ui/buttons/sound_toogle_buttons.h"

namespace {

using game_test::CanvasWorld;

int g_clicks = 0;
void CountClick() { ++g_clicks; }

// A button of type T at the centre of the screen with a target graphic as its child.
template <class T>
struct ButtonUnderTest {
  explicit ButtonUnderTest(CanvasWorld& w, const std::function<void(T&)>& setUp = {}) {
    engine::SceneObject* go = w.Box("Button", centre, {300, 120});
    engine::SceneObject* graphic = w.Box("Target", centre, {280, 100}, go->transform());
    targetImage = graphic->Get<engine::Image>();
    targetImage->SetColor({1, 1, 1, 1});
    target = graphic->Add<Corvo::Core::Base>();
    button = go->Add<T>();
    button->target = target;
    button->onClick += Corvo::Handler(&CountClick);
    if (setUp) setUp(*button);
    graphic->SetActive(true);
    go->SetActive(true);
  }
  engine::Vector2 centre{540, 960};
  T* button = nullptr;
  Corvo::Core::Base* target = nullptr;
  engine::Image* targetImage = nullptr;
};

TEST(ButtonTimings, PressShakeAndPulseInRealTime) {
  // Each row starts an animation at time 0 (a press reaches the button in the first frame), may
  // release the pointer at `releaseAt`, and reads one value at the listed times, to within what
  // one 0.01 s frame can move it. A release reaches the button in the frame that ends at
  // releaseAt, so the way back starts from the value one frame earlier.
  struct Row {
    const char* name;
    std::function<std::function<float()>(CanvasWorld&)> start;  // starts it, returns the reader
    double releaseAt;                                           // < 0: no release
    std::vector<std::pair<double, float>> samples;
    float tolerance;
  };
  const engine::Vector2 centre{540, 960};
  auto scaleButton = [centre](CanvasWorld& w) {
    auto b = std::make_shared<ButtonUnderTest<Corvo::UI::ButtonScale>>(w);
    w.Press(centre);
    Corvo::Core::Base* t = b->target;
    return std::function<float()>([t] { return t->GetScaleX(); });
  };
  const std::vector<Row> rows = {
      {"scale button: pressed to 0.8 in 0.1, released back to 1 in 0.1", scaleButton, 0.11,
       {{0.05, 0.9f}, {0.1, 0.8f}, {0.15, 0.9f}, {0.2, 1.f}, {0.4, 1.f}}, 0.021f},
      {"scale button: released at 0.05, the way back starts from the current scale", scaleButton, 0.05,
       {{0.04, 0.92f}, {0.1, 0.968f}, {0.14, 1.f}, {0.3, 1.f}}, 0.021f},
      {"press button: the target from its offset (0, 30) to (0, 0) in 0.1 and back",
       [centre](CanvasWorld& w) {
         auto b = std::make_shared<ButtonUnderTest<Corvo::UI::ButtonPress>>(
             w, [](Corvo::UI::ButtonPress& p) { p.offset = {0, 30}; });
         EXPECT_EQ(b->target->GetAnchoredPositionY(), 30.f) << "reset to its offset when enabled";
         w.Press(centre);
         Corvo::Core::Base* t = b->target;
         return std::function<float()>([t] { return t->GetAnchoredPositionY(); });
       },
       0.11, {{0.05, 15.f}, {0.1, 0.f}, {0.15, 15.f}, {0.2, 30.f}}, 3.1f},
      {"colour button: the target's red to 0 in 0.2 and back",
       [centre](CanvasWorld& w) {
         auto b = std::make_shared<ButtonUnderTest<Corvo::UI::ButtonColor>>(
             w, [](Corvo::UI::ButtonColor& c) { c.pressedColor = {0, 0, 0, 1}; });
         w.Press(centre);
         Corvo::Core::Base* t = b->target;
         return std::function<float()>([t] { return t->GetColor().r; });
       },
       0.21, {{0.1, 0.5f}, {0.2, 0.f}, {0.3, 0.5f}, {0.4, 1.f}}, 0.051f},
      {"shake: rest - 20, rest + 20, rest - 20, rest over 0.3 s, in-sine",
       [](CanvasWorld& w) {
         auto b = std::make_shared<ButtonUnderTest<Corvo::UI::ButtonScale>>(w);
         b->button->SetAnchoredPositionX(100.f);
         b->button->Shake();
         Corvo::UI::BaseButton* button = b->button;
         return std::function<float()>([button] { return button->GetAnchoredPositionX(); });
       },
       -1, {{0.05, 80.f}, {0.15, 120.f}, {0.25, 80.f}, {0.3, 100.f}, {0.6, 100.f}}, 6.5f},
      {"pulse: scale to 1.1 in 0.4 and back in 0.4, again and again",
       [](CanvasWorld& w) {
         auto b = std::make_shared<ButtonUnderTest<Corvo::UI::ButtonScale>>(w);
         b->button->Pulse();
         Corvo::Core::Base* t = b->target;
         return std::function<float()>([t] { return t->GetScaleX(); });
       },
       -1, {{0.2, 1.05f}, {0.4, 1.1f}, {0.8, 1.f}, {1.2, 1.1f}, {1.6, 1.f}}, 0.004f},
  };
  for (float timeScale : {1.f, 0.f}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (timeScale == 0.f ? " (game paused)" : ""));
      CanvasWorld w;
      w.Run(0.05);
      engine::Time::SetTimeScale(timeScale);
      w.clock = 0;
      const std::function<float()> read = row.start(w);
      bool released = row.releaseAt < 0;
      for (const auto& [at, expected] : row.samples) {
        if (!released && row.releaseAt <= at) {
          w.Run(row.releaseAt - CanvasWorld::kDt - w.clock);
          w.Release(centre);
          released = true;
        }
        w.Run(at - w.clock);
        EXPECT_NEAR(read(), expected, row.tolerance) << "at " << at;
      }
    }
  }
}

TEST(ButtonShake, ARestartJumpsToRestAndTheRestIsTheFirstShakes) {
  CanvasWorld w;
  ButtonUnderTest<Corvo::UI::ButtonScale> b(w);
  b.button->SetAnchoredPositionX(100.f);
  b.button->Shake();
  w.Run(0.1);
  ASSERT_GT(b.button->GetAnchoredPositionX(), 85.f);  // on its way to rest + 20
  b.button->Shake();  // the running shake jumps to its end (rest), the new one starts from there
  EXPECT_FLOAT_EQ(b.button->GetAnchoredPositionX(), 100.f);
  w.Run(0.4);
  b.button->SetAnchoredPositionX(300.f);  // moved since: the rest stays the first shake's
  b.button->Shake();
  w.Run(0.4);
  EXPECT_FLOAT_EQ(b.button->GetAnchoredPositionX(), 100.f);
}

TEST(ButtonShow, TheButtonIgnoresThePointerUntilItsShowHasEnded) {
  struct Case {
    const char* name;
    bool scale;
  };
  for (const Case& c : {Case{"scale show", true}, Case{"fade show", false}}) {
    SCOPED_TRACE(c.name);
    CanvasWorld w;
    ButtonUnderTest<Corvo::UI::ButtonPress> b(w);  // its press moves the target, never scales or fades it
    g_clicks = 0;
    // Delay 0.5 plus 0.3 of show: taps at 0.2 and 0.7 fall through, one at 0.9 is a click.
    if (c.scale) b.button->AnimateScaleShow(0.5f, 0.3f);
    else b.button->AnimateFadeShow(0.5f, 0.3f);
    EXPECT_FALSE(b.button->IsInteractable());
    EXPECT_EQ(c.scale ? b.target->GetScaleX() : b.targetImage->color().a, 0.f);
    for (double at : {0.2, 0.7, 0.9}) {
      w.Run(at - w.clock);
      w.Press(b.centre);
      w.Release(b.centre);
    }
    EXPECT_EQ(g_clicks, 1);
    EXPECT_TRUE(b.button->IsInteractable());
    EXPECT_NEAR(c.scale ? b.target->GetScaleX() : b.targetImage->color().a, 1.f, 1e-4f);
  }
}

TEST(ButtonTarget, TheTargetTakesNoPointerAndTheImageButtonSwapsPictures) {
  CanvasWorld w;
  engine::Texture texture("t", 4, 4);
  engine::Sprite normal("normal", &texture, {0, 0, 4, 4}, {0.5f, 0.5f}, 100.f);
  engine::Sprite pressed("pressed", &texture, {0, 0, 4, 4}, {0.5f, 0.5f}, 100.f);
  ButtonUnderTest<Corvo::UI::ButtonImage> b(w, [&](Corvo::UI::ButtonImage& i) {
    i.normalImage = &normal;
    i.pressedImage = &pressed;
  });
  EXPECT_FALSE(b.targetImage->raycastTarget());
  EXPECT_TRUE(b.button->IsInteractable());
  EXPECT_EQ(b.targetImage->sprite(), &normal);
  w.Press(b.centre);
  EXPECT_EQ(b.targetImage->sprite(), &pressed);
  w.Release(b.centre);
  EXPECT_EQ(b.targetImage->sprite(), &normal);
}

TEST(Toogles, AToogleShowsItsStateAtOnceAndAClickWithoutAManagerIsLogged) {
  CanvasWorld w;
  engine::Log::Clear();
  engine::SceneObject* go = w.Box("Vibration", {540, 960}, {200, 100});
  auto* knob = w.Box("Knob", {540, 960}, {80, 80}, go->transform());
  knob->Get<engine::Image>()->SetRaycastTarget(false);
  auto* toogle = go->Add<Brightfold::UI::VibrationSimpleToogleButton>();
  toogle->kob = knob->Add<Corvo::Core::Base>();
  toogle->holder = go->Add<Corvo::Core::Base>();
  toogle->kobToogleOffPosition = {-40, 0};
  toogle->kobToogleOnPosition = {40, 0};
  knob->SetActive(true);
  go->SetActive(true);
  // No vibration manager: the toggle reads off and shows it without animating.
  EXPECT_FALSE(toogle->IsToogleOn());
  EXPECT_EQ(toogle->kob->GetAnchoredPositionX(), -40.f);
  EXPECT_EQ(toogle->kob->GetColor(), toogle->kobToogleOffColor);
  EXPECT_EQ(toogle->holder->GetColor(), toogle->holderToogleOffColor);
  EXPECT_FALSE(toogle->kob->IsAnySequenceRunning());
  w.Press({540, 960});
  w.Release({540, 960});
  EXPECT_TRUE(engine::Log::Contains("There is no vibration manager in the scene."));
}

}  // namespace
