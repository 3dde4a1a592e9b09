// The developer panel on the headless game: the project's scene and content with seven levels, a
// fresh store, the panel opened by touches or the D key and its buttons clicked through the real
// pointer dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "core/events/events.h"
#include "devtools/build_number.h"
#include "devtools/dev_panel_manager.h"
#include "devtools/fps_display.h"
#include "devtools/ui/dev_panel.h"
#include "devtools/ui/dev_panel_action.h"
#include "devtools/ui/dev_panel_level_button.h"
#include "engine/canvas/text.h"
#include "engine/gui/overlay_gui.h"
#include "game/level/levels_manager.h"
#include "game/save/save_manager.h"
#include "game/settings/game_settings.h"
#include "support/game_fixture.h"

namespace {

using Corvo::DevPanel::DevPanelManager;
using Corvo::DevPanel::UI::DevPanel;
using Corvo::DevPanel::UI::DevPanelLevelButton;
using Corvo::DevPanel::UI::LevelButtonLayout;
using engine::Vector2;

constexpr int kLevels = 7;

class DevPanelGame : public game_test::GameFixture {
 protected:
  // The level list holds seven templates for these tests: the project's, repeated as needed.
  void SetUp() override {
    GameFixture::SetUp();
    auto& levels = engine::Content::GetSettings<Brightfold::GameSettings>().levelSettings.levels;
    savedLevels_ = levels;
    ASSERT_FALSE(levels.empty());
    std::vector<engine::Ref<engine::Template>> seven;
    for (int k = 0; k < kLevels; ++k) seven.push_back(savedLevels_[static_cast<std::size_t>(k) % savedLevels_.size()]);
    levels = seven;
  }
  void TearDown() override {
    GameFixture::TearDown();
    engine::Content::GetSettings<Brightfold::GameSettings>().levelSettings.levels = savedLevels_;
  }

  DevPanel* Panel() const {
    engine::SceneObject* o = Find("Game/Canvas/DevPanel");
    return o ? o->Get<DevPanel>() : nullptr;
  }
  engine::SceneObject* Joystick(const char* part) const { return Find(std::string("Game/Canvas/Joystick/") + part); }
  void PressD() {
    engine::Input::QueueKeyDown(engine::KeyCode::D);
    engine::Input::QueueKeyUp(engine::KeyCode::D);
    Step();
  }
  // A click on a rectangle of the panel: press and release over its centre.
  void Click(const engine::SceneObject* o) {
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->transform()->AsRect(), nullptr);
    Tap(Brightfold::ScreenCentre(*o->transform()->AsRect()));
    Step();
  }
  DevPanelLevelButton* LevelButtonLabelled(const std::string& label) const {
    for (const auto& ref : Panel()->LevelButtons())
      if (DevPanelLevelButton* b = ref.Get(); b && b->infoText.Get() && b->infoText->text() == label) return b;
    return nullptr;
  }
  // Steps until the splash has covered, reset and uncovered.
  void StepThroughTheSplash() {
    const int resets = Count("RequestForceReset");
    ASSERT_TRUE(StepUntil([&] { return Count("RequestForceReset") > resets; }, 5.f)) << "no reset followed";
    StepSeconds(1.f);
  }

  std::vector<engine::Ref<engine::Template>> savedLevels_;
};

TEST_F(DevPanelGame, ThreeTouchesOrTheDKeyOpenItWhileTheManagerAllowsIt) {
  struct Case {
    const char* what;
    int touches;  // 0: the D key instead
    bool active;
    bool opens;
  };
  const Case cases[] = {
      {"three touches", 3, true, true},  {"four touches", 4, true, true},  {"two touches", 2, true, false},
      {"the D key", 0, true, true},      {"three touches, panel off", 3, false, false},
      {"the D key, panel off", 0, false, false},
  };
  for (const Case& c : cases) {
    StartRun();
    ASSERT_NE(Panel(), nullptr);
    EXPECT_FALSE(Panel()->IsShown()) << "hidden at the start";
    DevPanelManager::GetInstance()->isDebugPanelActive = c.active;
    ClearRaised();
    if (c.touches > 0) {
      engine::Input::QueueTouchCount(c.touches);
      Step(3);
      engine::Input::QueueTouchCount(0);
      Step();
    } else {
      PressD();
    }
    EXPECT_EQ(Panel()->IsShown(), c.opens) << c.what;
    EXPECT_EQ(Count("RequestDebugPanelShow") > 0, c.opens) << c.what;
    EndRun();
  }
}

TEST_F(DevPanelGame, SevenLevelButtonsInRowsOfTheContentsWidth) {
  StartRun();
  DevPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  const int n = panel->buttonsInRow;
  ASSERT_GE(n, 2);
  ASSERT_LT(n, kLevels) << "seven levels take more than one row";
  const Vector2 o = panel->offset;
  ASSERT_GT(o.y, 0.f);
  ASSERT_EQ(panel->LevelButtons().size(), static_cast<std::size_t>(kLevels));
  // Rows of n from the top; the row r (from 0) stands (rows - r) spacings above the scroll view's
  // bottom, which is rows + 0.5 spacings high (a last row that is not full counts one more).
  const int rows = (kLevels + n - 1) / n;
  for (int k = 0; k < kLevels; ++k) {
    DevPanelLevelButton* b = panel->LevelButtons()[static_cast<std::size_t>(k)].Get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->level, k);
    EXPECT_EQ(b->infoText->text(), "Level " + std::to_string(k + 1));
    EXPECT_EQ(b->transform()->parent(), panel->levelButtonScrollView.Get());
    const Vector2 at = b->GetAnchoredPosition();
    EXPECT_FLOAT_EQ(at.x, -o.x * static_cast<float>(n - 1) / 2.f + static_cast<float>(k % n) * o.x) << "Level " << k + 1;
    EXPECT_FLOAT_EQ(at.y, static_cast<float>(rows - k / n) * o.y) << "Level " << k + 1;
  }
  engine::RectTransform* view = panel->levelButtonScrollView.Get();
  EXPECT_FLOAT_EQ(view->size().y, (static_cast<float>(rows) + 0.5f) * o.y);
  EXPECT_FLOAT_EQ(view->anchoredPosition().y, (static_cast<float>(rows) + 0.5f) * o.y);
}

// The panel as the project lays it out with the game's twelve levels: no two of its buttons and
// labels overlap, every label's text fits its rectangle, all lie inside the window, and every
// button stands above the joystick's area, so a drag that steers never lands on one (a bot that
// steers from the lower part of the screen cannot pause the game by chance).
TEST_F(DevPanelGame, ItsButtonsAndLabelsKeepToTheirCellsAboveTheJoystick) {
  engine::Content::GetSettings<Brightfold::GameSettings>().levelSettings.levels = savedLevels_;
  StartRun();
  PressD();
  ASSERT_TRUE(Panel()->IsShown());
  struct Box {
    std::string name;
    float x0, y0, x1, y1;
  };
  auto box = [](const engine::SceneObject* o, std::string name) {
    engine::Vector3 c[4];
    o->transform()->AsRect()->GetWorldCorners(c);
    return Box{std::move(name), c[0].x, c[0].y, c[2].x, c[2].y};
  };
  const engine::SceneObject* window = Find("Game/Canvas/DevPanel/Window");
  ASSERT_NE(window, nullptr);
  const Box frame = box(window, "Window");
  // The window's own elements and the level buttons, as drawn (only the active one of pause and resume).
  std::vector<Box> cells;
  std::vector<std::string> buttons;
  for (const auto& child : window->children()) {
    const engine::SceneObject* o = child.get();
    if (!o->IsActiveSelf() || o->name() == "Levels") continue;
    cells.push_back(box(o, o->name()));
    if (o->Get<Corvo::DevPanel::UI::DevPanelAction>()) buttons.push_back(o->name());
  }
  for (const auto& ref : Panel()->LevelButtons()) {
    cells.push_back(box(ref->sceneObject(), ref->infoText->text()));
    buttons.push_back(ref->infoText->text());
  }
  ASSERT_GE(cells.size(), 12u + 6u);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Box& a = cells[i];
    EXPECT_TRUE(a.x0 >= frame.x0 - 0.5f && a.x1 <= frame.x1 + 0.5f && a.y0 >= frame.y0 - 0.5f && a.y1 <= frame.y1 + 0.5f)
        << a.name << " inside the window";
    for (std::size_t j = i + 1; j < cells.size(); ++j) {
      const Box& b = cells[j];
      const bool apart = a.x1 <= b.x0 + 0.5f || b.x1 <= a.x0 + 0.5f || a.y1 <= b.y0 + 0.5f || b.y1 <= a.y0 + 0.5f;
      EXPECT_TRUE(apart) << a.name << " and " << b.name << " overlap";
    }
  }
  // Every text of the panel fits its rectangle, in the game's font.
  const engine::Font* gameFont = Find("Game/Canvas/Start/Level")->Get<engine::Text>()->font();
  std::vector<engine::Text*> texts;
  window->GetAllInChildren<engine::Text>(texts);
  for (engine::Text* t : texts) {
    const engine::RectTransform* r = t->sceneObject()->transform()->AsRect();
    EXPECT_LE(t->preferredWidth(), r->rect().size().x + 0.5f) << "\"" << t->text() << "\" fits its width";
    EXPECT_LE(t->preferredHeight(), r->rect().size().y + 0.5f) << "\"" << t->text() << "\" fits its height";
    EXPECT_EQ(t->font(), gameFont) << "\"" << t->text() << "\" in the game's font";
  }
  // Above the joystick's area: the panel's buttons start where the joystick's rectangle ends.
  engine::Vector3 stick[4];
  Find("Game/Canvas/Joystick")->transform()->AsRect()->GetWorldCorners(stick);
  for (const Box& b : cells) {
    if (std::find(buttons.begin(), buttons.end(), b.name) == buttons.end()) continue;
    EXPECT_GE(b.y0, stick[2].y) << b.name << " above the joystick's area";
  }
}

TEST(LevelButtonLayout, RowsFromTheTopAndTheExtentOfTheRows) {
  struct Case {
    int count, inRow;
    std::vector<Vector2> positions;
    float height;
  };
  const Vector2 offset(100, 50);
  const Case cases[] = {
      {6, 3, {{-100, 100}, {0, 100}, {100, 100}, {-100, 50}, {0, 50}, {100, 50}}, 125.f},  // full rows: no extra
      {1, 3, {{-100, 50}}, 75.f},
      {3, 1, {{0, 150}, {0, 100}, {0, 50}}, 175.f},
      {4, 2, {{-50, 100}, {50, 100}, {-50, 50}, {50, 50}}, 125.f},
      {0, 3, {}, 25.f},
  };
  for (const Case& c : cases) {
    const LevelButtonLayout l = LevelButtonLayout::For(c.count, c.inRow, offset);
    ASSERT_EQ(l.positions.size(), c.positions.size()) << c.count << " in rows of " << c.inRow;
    for (std::size_t i = 0; i < c.positions.size(); ++i)
      EXPECT_TRUE(engine::Vec2::Approximately(l.positions[i], c.positions[i]))
          << c.count << " in rows of " << c.inRow << ", button " << i << ": " << engine::ToString(l.positions[i]);
    EXPECT_FLOAT_EQ(l.height, c.height) << c.count << " in rows of " << c.inRow;
  }
  // Rows of fewer than one button would divide by zero: they are laid out one a row.
  EXPECT_EQ(LevelButtonLayout::For(2, 0, offset).positions.size(), 2u);
  EXPECT_FLOAT_EQ(LevelButtonLayout::For(2, 0, offset).height, 125.f);
}

TEST_F(DevPanelGame, ChoosingLevel3PlaysItWithOrWithoutARecordedWin) {
  for (const bool won : {false, true}) {
    SCOPED_TRACE(won ? "after a win" : "without a win");
    engine::Prefs::RemoveAll();
    StartRun();
    if (won) {
      // The level was won (the character is on its way to the finish): the marker is stored.
      engine::Prefs::SetInt("inclevel", 1);
    }
    PressD();
    ASSERT_TRUE(Panel()->IsShown());
    DevPanelLevelButton* third = LevelButtonLabelled("Level 3");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->level, 2);
    ClearRaised();
    Click(third->sceneObject());

    EXPECT_EQ(RaisedNames({"RequestLevelIncrease", "ResetAvailable", "RequestReset", "RequestSplash",
                           "RequestDebugPanelHide"}),
              (std::vector<std::string>{"RequestLevelIncrease", "ResetAvailable", "RequestReset", "RequestSplash",
                                        "RequestDebugPanelHide"}));
    // The template index is stored as the levels completed; the win marker is cleared with it.
    EXPECT_EQ(StoredInt("level", -1), 2);
    EXPECT_EQ(StoredInt("inclevel", -1), 0);
    Step(2);
    EXPECT_FALSE(Panel()->IsShown()) << "the panel hides";

    StepThroughTheSplash();
    EXPECT_EQ(Count("RequestLevelIncrease"), 1) << "the reset does not advance again";
    EXPECT_EQ(StoredInt("level"), 2);
    EXPECT_EQ(StoredInt("inclevel"), 0);
    EXPECT_EQ(Brightfold::LevelsManager::GetLevel(), 3);
    EXPECT_EQ(Brightfold::LevelsManager::GetLevelIndex(), 2);
    ASSERT_NE(SpawnedLevel(), nullptr);
    const std::string expected = savedLevels_[2 % savedLevels_.size()]->name();
    EXPECT_EQ(SpawnedLevel()->name().rfind(expected, 0), 0u) << SpawnedLevel()->name() << ", expected " << expected;
    EndRun();
  }
}

// Between the selection's erase and the reset under the splash, neither a pending delayed save nor
// a save asked for then writes the old level's records back: the chosen level loads none.
TEST_F(DevPanelGame, SavesBetweenTheSelectionAndItsResetDoNotCarryTheOldLevelOver) {
  StartRun();
  Step(2);
  Corvo::Events::RequestSave.Call();
  ASSERT_TRUE(Stored("sh")) << "the first level saves its records";
  Corvo::Events::RequestSaveWithDelay.Call();  // pending when the level is chosen
  PressD();
  Click(LevelButtonLabelled("Level 3")->sceneObject());
  Corvo::Events::RequestSave.Call();  // a payment or an upgrade during the fade
  StepThroughTheSplash();
  auto* saves = Brightfold::SaveManager::GetInstance();
  ASSERT_NE(saves, nullptr);
  EXPECT_TRUE(saves->LoadedLevelData().empty()) << "the chosen level loaded " << saves->LoadedLevelData().size()
                                                  << " record(s) of the level before";
  EXPECT_EQ(Brightfold::LevelsManager::GetLevel(), 3);
}

TEST_F(DevPanelGame, PauseHidesTheShownHideablesAndResumeBringsBackThoseOnly) {
  StartRun();
  engine::SceneObject* base = Joystick("Base");
  engine::SceneObject* stick = Joystick("Stick");
  ASSERT_NE(base, nullptr);
  ASSERT_NE(stick, nullptr);
  ASSERT_TRUE(base->IsActiveSelf());
  stick->SetActive(false);  // an inactive hideable stays as it is

  PressD();
  engine::SceneObject* pause = Find("Game/Canvas/DevPanel/Window/Pause");
  engine::SceneObject* resume = Find("Game/Canvas/DevPanel/Window/Resume");
  EXPECT_TRUE(pause->IsActiveSelf());
  EXPECT_FALSE(resume->IsActiveSelf());
  ClearRaised();
  Click(pause);
  EXPECT_EQ(RaisedNames({"DebugPanelRequestPause"}).size(), 1u);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.f);
  EXPECT_TRUE(DevPanelManager::IsGamePaused());
  EXPECT_FALSE(base->IsActiveSelf());
  EXPECT_FALSE(stick->IsActiveSelf());
  Step(2);
  EXPECT_FALSE(Panel()->IsShown()) << "the panel hides on unscaled time while the game is paused";

  PressD();
  EXPECT_FALSE(pause->IsActiveSelf());
  EXPECT_TRUE(resume->IsActiveSelf());
  Click(resume);
  EXPECT_EQ(Count("DebugPanelRequestResume"), 1);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_TRUE(base->IsActiveSelf());
  EXPECT_FALSE(stick->IsActiveSelf()) << "resume brings back only what the pause hid";
}

TEST_F(DevPanelGame, AResetRestoresNormalSpeedAndTheHiddenStayHidden) {
  StartRun();
  DevPanelManager* manager = DevPanelManager::GetInstance();
  ASSERT_NE(manager, nullptr);
  manager->PauseGame();
  ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.f);
  manager->SelectLevel(1);
  StepThroughTheSplash();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_FALSE(Joystick("Base")->IsActiveSelf()) << "hidden until a resume";
  manager->ResumeGame();
  EXPECT_TRUE(Joystick("Base")->IsActiveSelf());
}

TEST_F(DevPanelGame, FreeCoinsAreAddedWithNotification) {
  StartRun();
  PressD();
  ClearRaised();
  Click(Find("Game/Canvas/DevPanel/Window/Coins1000"));
  EXPECT_EQ(StoredInt("coins"), 1000);
  EXPECT_EQ(Count("CoinsCountChanged"), 1);
  EXPECT_TRUE(Panel()->IsShown()) << "free coins keep the panel open";
  Click(Find("Game/Canvas/DevPanel/Window/Close"));
  Step(2);
  EXPECT_FALSE(Panel()->IsShown());
}

TEST_F(DevPanelGame, FrameTimeAtASteady50FpsReads20Ms) {
  StartRun();
  Engine().SetOverlayGui(true);
  PressD();
  auto* fps = Panel()->sceneObject()->Get<Corvo::Utils::FPSDisplay>();
  ASSERT_NE(fps, nullptr);
  for (int i = 0; i < 200; ++i) Engine().Step(0.02f);
  EXPECT_EQ(Engine().targetFrameRate(), 60);
  EXPECT_NEAR(fps->deltaTime, 0.02f, 1e-6f);
  const auto labels = engine::OverlayGui::Labels();
  ASSERT_EQ(labels.size(), 1u);
  const engine::GuiLabel& label = labels[0];
  EXPECT_EQ(label.text, "20.0 ms (50 fps)");
  // On the 1080 x 1920 screen: 2h / 100 = 38 high, font 2h / 50 = 76, in the lower left corner
  // (27 in from the left, ending 19 above the bottom), away from the counters and the gear at the top.
  EXPECT_FLOAT_EQ(label.rect.x, 27.f);
  EXPECT_FLOAT_EQ(label.rect.y, 1920.f - 19.f - 38.f);
  EXPECT_FLOAT_EQ(label.rect.width, 1080.f - 54.f);
  EXPECT_FLOAT_EQ(label.rect.height, 38.f);
  EXPECT_EQ(label.style.fontSize, 76);
  EXPECT_EQ(label.style.alignment, engine::TextAnchor::LowerLeft);
  EXPECT_NE(label.style.font, nullptr) << "the game's font";
  EXPECT_EQ(label.style.textColor, engine::Color::red());

  // The panel closed, nothing is drawn.
  Corvo::Events::RequestDebugPanelHide.Call();
  Step(2);
  EXPECT_TRUE(engine::OverlayGui::Labels().empty());
}

TEST(FPSDisplayText, FormatsMillisecondsAndRate) {
  struct Case {
    float dt;
    const char* text;
  };
  const Case cases[] = {{0.02f, "20.0 ms (50 fps)"},
                        {1.f / 60.f, "16.7 ms (60 fps)"},
                        {0.1f, "100.0 ms (10 fps)"},
                        {0.f, "0.0 ms (0 fps)"}};
  for (const Case& c : cases) {
    char out[64];
    Corvo::Utils::FPSDisplay::Format(c.dt, out, sizeof out);
    EXPECT_STREQ(out, c.text) << c.dt;
  }
}

TEST_F(DevPanelGame, BuildNumberShowsTheVersion) {
  const std::string version = Corvo::DebugPanel::UI::BuildNumber::Version();
  EXPECT_TRUE(std::regex_match(version, std::regex(R"(\d+\.\d+\.\d+\+([0-9a-f]{7,}|unknown))"))) << version;
  StartRun();
  PressD();
  engine::SceneObject* label = Find("Game/Canvas/DevPanel/Window/BuildNumber");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Get<engine::Text>()->text(), "v" + version);
}

}  // namespace
