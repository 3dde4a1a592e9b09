// The overlays on a canvas of their own: the horizontal row and the text holders, the two
// fingers' press timings and travels, the result stamp's reveal, and the idle animations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/base.h"
#include "core/events/events.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/text.h"
#include "engine/input/input.h"
#include "support/canvas_world.h"
#include "ui/canvas/canvas_manager.h"
#include "ui/labels/base_text.h"
#include "ui/overlays/fingers.h"
#include "ui/overlays/idle_animations.h"
#include "ui/overlays/text_holders.h"
#include "ui/overlays/video_stamp.h"

namespace {

using Corvo::Events;
using game_test::CanvasWorld;

// A plain interface object on the "UI" layer, inactive until set up.
engine::SceneObject* Node(CanvasWorld& w, const char* name, engine::Transform* parent = nullptr) {
  auto* go = engine::SceneObject::CreateInactive(name, parent ? parent : w.canvasObject->transform(), true);
  go->SetLayer(w.ui);
  return go;
}

// Each expected x is an element's centre: the row's start edge depends on the alignment, then
// every element takes its width plus the spacing. Widths 100 and 50 with spacing 10 make 160;
// centred, the row starts at -80, so the centres are -80 + 50 = -30 and -80 + 110 + 25 = 55. Left
// starts at 0 and gives 50 and 135, right starts at -160 and gives -110 and -25.
TEST(HorizontalRow, ElementsAreCentredInTheirSlotsFromTheAlignedStart) {
  struct Case {
    Corvo::UI::Align align;
    std::vector<float> widths;
    float spacing;
    float total;
    std::vector<float> xs;
  };
  using Corvo::UI::Align;
  // Spacing counts only between elements: two elements carry one gap of 10, and the empty row must
  // report 0, not the -10 that a plain count minus one would give.
  const std::vector<Case> cases = {
      {Align::Center, {100, 50}, 10, 160, {-30, 55}},
      {Align::Left, {100, 50}, 10, 160, {50, 135}},
      {Align::Right, {100, 50}, 10, 160, {-110, -25}},
      {Align::Center, {40, 40, 40}, 0, 120, {-40, 0, 40}},
      {Align::Center, {}, 10, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.align)) + " with " + std::to_string(c.widths.size()) + " elements");
    CanvasWorld w;
    auto* row = Node(w, "Row");
    auto* group = row->Add<Corvo::UI::BaseHorizontalLayoutGroup>();
    group->align = c.align;
    group->spacing = c.spacing;
    std::vector<Corvo::Core::Base*> elements;
    for (float width : c.widths) {
      auto* e = w.Box("Element", {0, 0}, {width, 40}, row->transform());
      elements.push_back(e->Add<Corvo::Core::Base>());
      group->elements.emplace_back(elements.back());
      e->SetActive(true);
    }
    row->SetActive(true);
    EXPECT_FLOAT_EQ(group->GetTotalWidth(), c.total);
    EXPECT_FLOAT_EQ(group->GetPreferredWidth(), c.total) << "a row can be an element of another row";
    group->UpdateLayout();
    for (std::size_t i = 0; i < elements.size(); ++i) EXPECT_FLOAT_EQ(elements[i]->GetAnchoredPositionX(), c.xs[i]) << i;
  }
}

TEST(TextHolders, TheHolderWidensWithItsTextAndTheRowFollows) {
  CanvasWorld w;
  auto* holderObject = w.Box("Counter", {540, 960}, {10, 80});
  auto* labelObject = Node(w, "Label", holderObject->transform());
  auto* label = labelObject->Add<engine::Text>();
  label->SetFontSize(60);
  auto* holder = holderObject->Add<Corvo::UI::ResizableTextHolder>();
  holder->additionalSize = 40;
  holder->text = labelObject->Add<Corvo::UI::BaseText>();
  labelObject->SetActive(true);
  holderObject->SetActive(true);
  // One holder takes the three texts in turn, so the width has to be worked out from the current
  // text each time; adding to the previous width would fail from the second text on.
  for (const char* text : {"950", "1.1K", "123456"}) {
    holder->SetText(text);
    EXPECT_EQ(label->text(), text);
    EXPECT_GT(label->preferredWidth(), 0.f);
    EXPECT_FLOAT_EQ(holder->GetRectWidth(), label->preferredWidth() + 40.f) << text;
  }

  // The second holder lays out its row: an icon of 60 and the label, 10 apart, centred.
  auto* row = Node(w, "Row");
  auto* group = row->Add<Corvo::UI::BaseHorizontalLayoutGroup>();
  group->spacing = 10;
  auto* icon = w.Box("Icon", {0, 0}, {60, 60}, row->transform());
  auto* iconBase = icon->Add<Corvo::Core::Base>();
  auto* text2Object = Node(w, "Label2", row->transform());
  auto* label2 = text2Object->Add<engine::Text>();
  label2->SetFontSize(60);
  auto* text2Base = text2Object->Add<Corvo::UI::BaseText>();
  group->elements = {iconBase, text2Base};
  auto* holder2 = row->Add<Corvo::UI::ResizableTextHolder2>();
  holder2->text = text2Base;
  holder2->layoutGroup = group;
  icon->SetActive(true);
  text2Object->SetActive(true);
  row->SetActive(true);
  // UpdateLayout is not called here: the positions below hold only if SetText also lays the row
  // out again with the label's new width.
  holder2->SetText("12345");
  // The row starts at -total / 2; the icon's centre lies 30 in, and the label begins after 60 + 10
  // = 70. A label 100 wide would give a total of 170, the icon at -85 + 30 = -55 and the label at
  // -85 + 70 + 50 = 35.
  const float total = 60.f + 10.f + label2->preferredWidth();
  EXPECT_FLOAT_EQ(iconBase->GetAnchoredPositionX(), -total / 2 + 30.f);
  EXPECT_FLOAT_EQ(text2Base->GetAnchoredPositionX(), -total / 2 + 70.f + label2->preferredWidth() / 2);
}

// ---- fingers -------------------------------------------------------------------------------------

struct FollowFingerWorld : CanvasWorld {
  // The flag is set before activation because the finger acts on it from the start: with true it
  // is already hidden when the constructor returns.
  explicit FollowFingerWorld(bool showOnlyOnPress) {
    auto* go = Box("Finger", {0, 0}, {100, 100});
    finger = go->Add<Corvo::UI::VideoFollowFinger>();
    finger->showOnlyOnPress = showOnlyOnPress;
    go->SetActive(true);
  }
  // The pointer moves there and PointerDown is raised, as the input manager does.
  void Down(engine::Vector2 at) {
    // A queued move reaches the input state only when a frame runs, so the frame comes before the
    // event; otherwise a finger shown on press would appear at the pointer's old place.
    engine::Input::QueuePointerMove(at);
    Frame();
    Events::PointerDown.Call();
  }
  Corvo::UI::VideoFollowFinger* finger = nullptr;
};

TEST(Fingers, TheFollowingFingerPressesInItsTimeAndReleasesFromWhereItIs) {
  FollowFingerWorld w(false);
  w.Down({300, 400});
  w.Run(0.1);
  EXPECT_NEAR(w.finger->GetScaleX(), 0.7f, 1e-4f) << "a full press takes 0.1";
  EXPECT_NEAR(w.finger->GetPositionX(), 300.f, 1e-3f);
  EXPECT_NEAR(w.finger->GetPositionY(), 400.f, 1e-3f);
  // A release at scale 0.85 is half a release: back to 1 in 0.05.
  w.finger->SetScale(0.85f);
  w.finger->KillSequences();
  Events::PointerUp.Call();
  // The scale travels 0.3 in a full 0.1, so the remaining 0.15 needs 0.05. After 0.03 an even pace
  // gives 0.85 + 0.15 * 0.6 = 0.94; a release that took the full 0.1 would be at 0.895 and miss
  // the lower bound.
  w.Run(0.03);
  EXPECT_GT(w.finger->GetScaleX(), 0.9f);
  EXPECT_LT(w.finger->GetScaleX(), 0.99f);
  w.Run(0.02);
  EXPECT_NEAR(w.finger->GetScaleX(), 1.f, 1e-4f);
  engine::Input::QueuePointerMove({700, 100});
  w.Frame();
  EXPECT_NEAR(w.finger->GetPositionX(), 700.f, 1e-3f) << "it follows the pointer every frame";
}

TEST(Fingers, AFingerShownOnlyOnPressAppearsUnderThePointerAndHidesAfterTheRelease) {
  FollowFingerWorld w(true);
  EXPECT_FALSE(w.finger->sceneObject()->IsActiveSelf());
  w.Down({200, 900});
  EXPECT_TRUE(w.finger->sceneObject()->IsActiveSelf());
  EXPECT_NEAR(w.finger->GetPositionX(), 200.f, 1e-3f);
  w.Run(0.1);
  Events::PointerUp.Call();
  // The press ran its full 0.1, so the release takes 0.1 too: 0.05 falls inside it, and 0.12 after
  // the next run is past its end.
  w.Run(0.05);
  EXPECT_TRUE(w.finger->sceneObject()->IsActiveSelf()) << "still releasing";
  w.Run(0.07);
  EXPECT_FALSE(w.finger->sceneObject()->IsActiveSelf());
  w.Down({250, 950});  // its handlers run while it is hidden
  EXPECT_TRUE(w.finger->sceneObject()->IsActiveSelf());
}

TEST(Fingers, TheTravellingFingerPressedHalfWayBackArrivesInHalfTheTime) {
  CanvasWorld w;
  auto* start = Node(w, "Start");
  start->rectTransform()->SetPosition({100, 500, 0});
  auto* press = Node(w, "Press");
  press->rectTransform()->SetPosition({300, 500, 0});
  auto* go = w.Box("Finger", {0, 0}, {80, 80});
  auto* finger = go->Add<Corvo::UI::VideoPositionsFinger>();
  finger->startPosition = start->transform();
  finger->pressPosition = press->transform();
  finger->moveToPositionTime = 1.f;
  finger->moveToPositionEase = engine::Ease::Linear;
  start->SetActive(true);
  press->SetActive(true);
  go->SetActive(true);
  EXPECT_NEAR(finger->GetPositionX(), 100.f, 1e-3f) << "it rests at the start";

  Events::PointerDown.Call();
  w.Run(1.0);
  EXPECT_NEAR(finger->GetPositionX(), 300.f, 2.5f);
  w.Run(0.1);
  EXPECT_NEAR(finger->GetScaleX(), 0.7f, 0.02f) << "pressed";
  w.Run(0.1);
  EXPECT_NEAR(finger->GetScaleX(), 1.f, 0.02f) << "released";
  w.Run(0.5);
  const float x = finger->GetPositionX();
  ASSERT_NEAR(x, 200.f, 10.f) << "about half-way back";
  // The way to the press point takes its share of moveToPositionTime: about 0.5 from half-way.
  const double share = (300.0 - x) / 200.0;
  Events::PointerDown.Call();
  w.Run(share - 0.03);
  EXPECT_LT(finger->GetPositionX(), 300.f);
  w.Run(0.05);
  EXPECT_NEAR(finger->GetPositionX(), 300.f, 1e-3f) << "at the press point";
}

// ---- result stamp ----------------------------------------------------------------------------------

TEST(ResultStamp, TheDimmerAndStampAppearOnlyOnceTheShowTimeHasPassedAndAResetHidesThem) {
  CanvasWorld w;
  auto* screens = engine::SceneObject::CreateInactive("Screens", w.canvasObject->transform(), true);
  screens->SetLayer(w.ui);
  screens->Add<Corvo::UI::CanvasManager>();
  auto* stampObject = Node(w, "Success", screens->transform());
  auto* success = stampObject->Add<Brightfold::UI::VideoSuccess>();
  success->showTime = 0.5f;
  auto* dimmer = w.Box("Dimmer", {540, 960}, {1080, 1920}, stampObject->transform());
  // This alpha must be in place before the objects are activated: the test never assigns
  // backgroundFade, which takes 0.6 from the dimmer's colour as the level to fade to.
  dimmer->Get<engine::Image>()->SetColor({0, 0, 0, 0.6f});
  success->background = dimmer->Add<Corvo::Core::Base>();
  auto* stamp = w.Box("Stamp", {540, 960}, {600, 300}, stampObject->transform());
  success->stamp = stamp->Add<Corvo::Core::Base>();
  dimmer->SetActive(true);
  stamp->SetActive(true);
  stampObject->SetActive(true);
  screens->SetActive(true);
  ASSERT_FALSE(success->IsShown());
  EXPECT_FLOAT_EQ(success->backgroundFade, 0.6f);

  Events::GameSucceed.Call();
  EXPECT_TRUE(success->IsShown());
  // Zeroing the clock at the event lets the later Run calls aim at times counted from it, each
  // passing its target time minus the clock.
  w.clock = 0;
  float maxAlphaBeforeShowTime = 0, maxScaleBeforeShowTime = 0;
  while (w.clock < 0.49) {
    w.Frame();
    maxAlphaBeforeShowTime = std::max(maxAlphaBeforeShowTime, success->background->GetFade());
    maxScaleBeforeShowTime = std::max(maxScaleBeforeShowTime, success->stamp->GetScaleX());
  }
  EXPECT_EQ(maxAlphaBeforeShowTime, 0.f);
  EXPECT_EQ(maxScaleBeforeShowTime, 0.f);
  w.Run(0.5 + 0.2 - 0.03 - w.clock);
  EXPECT_EQ(success->stamp->GetScaleX(), 0.f) << "the stamp waits 0.2 after showTime";
  EXPECT_GT(success->background->GetFade(), 0.f);
  w.Run(0.5 + 0.3 + 0.02 - w.clock);
  EXPECT_NEAR(success->background->GetFade(), 0.6f, 1e-4f) << "the dimmer back to its alpha 0.3 after showTime";
  // The stamp starts at 0.7 and grows for 0.3, so it reaches full scale at 1.0; the extra 0.02
  // leaves room for the last frame.
  w.Run(0.5 + 0.2 + 0.3 + 0.02 - w.clock);
  EXPECT_NEAR(success->stamp->GetScaleX(), 1.f, 1e-4f);

  Events::AfterGenerationReset.Call();
  w.Run(0.05);
  EXPECT_FALSE(success->IsShown());
}

// ---- idle animations -------------------------------------------------------------------------------

TEST(IdleAnimations, BothLoopAndStartOverWhenEnabledAgain) {
  CanvasWorld w;
  auto* fadeObject = w.Box("Hint", {540, 960}, {200, 80});
  auto* fade = fadeObject->Add<Corvo::UI::FadeInOut>();
  fade->fadeOutSettings = {0.2f, engine::Ease::Linear};
  fade->fadeInSettings = {0.3f, engine::Ease::Linear};
  auto* moveObject = w.Box("Arrow", {540, 960}, {80, 80});
  auto* move = moveObject->Add<Corvo::UI::MoveLeftRight>();
  move->leftX = -100;
  move->rightX = 100;
  move->time = 1.f;
  move->ease = engine::Ease::Linear;
  fadeObject->SetActive(true);
  moveObject->SetActive(true);
  EXPECT_EQ(fade->GetFade(), 1.f);
  EXPECT_EQ(move->GetAnchoredPositionX(), -100.f);
  struct Sample {
    double at;
    float alpha, x;
  };
  // The fade loops every 0.2 + 0.3 = 0.5 and the arrow every 2, there and back at 200 per second.
  // At 1.2 the fade is 0.2 into its third loop, so alpha is 0, and the arrow has spent 0.2 on the
  // way back: 100 - 40 = 60.
  for (const Sample& s : {Sample{0.1, 0.5f, -80}, Sample{0.2, 0.f, -60}, Sample{0.35, 0.5f, -30}, Sample{0.5, 1.f, 0},
                          Sample{0.6, 0.5f, 20}, Sample{1.0, 1.f, 100}, Sample{1.2, 0.f, 60}, Sample{1.5, 1.f, 0}, Sample{2.0, 1.f, -100}}) {
    w.Run(s.at - w.clock);
    // Both tolerances allow about 0.01 of timing error: the fade out changes by 5 per second, so
    // 0.05, and the arrow by 200 per second, so 2.
    EXPECT_NEAR(fade->GetFade(), s.alpha, 0.051f) << "at " << s.at;
    EXPECT_NEAR(move->GetAnchoredPositionX(), s.x, 2.1f) << "at " << s.at;
  }
  // At 2.25 both are in mid-cycle, the fade near 0.17 and the arrow near -50, so the starting
  // values checked next can only come from starting over.
  w.Run(0.25);
  fadeObject->SetActive(false);
  moveObject->SetActive(false);
  fadeObject->SetActive(true);
  moveObject->SetActive(true);
  EXPECT_EQ(fade->GetFade(), 1.f) << "started over";
  EXPECT_EQ(move->GetAnchoredPositionX(), -100.f);
  EXPECT_EQ(fade->GetSequences().size(), 1u) << "one loop, the old one killed";
}

}  // namespace
