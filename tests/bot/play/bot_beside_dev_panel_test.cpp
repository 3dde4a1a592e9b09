// The play bot beside the developer panel, on the headless game: it steers from a point of the
// joystick no button covers, so with the panel open (from the start, or opened by the D key in the
// middle of a level) it plays on and wins; when it cannot press (the game paused from the panel, or
// a screen over the whole joystick) it says once that it waits, and goes on afterwards.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "bot/play_bot.h"
#include "core/bootstrap/auto_loader.h"
#include "devtools/dev_panel_manager.h"
#include "devtools/ui/dev_panel.h"
#include "engine/canvas/graphic.h"
#include "support/game_fixture.h"

namespace {

using Corvo::DevPanel::DevPanelManager;
using Corvo::DevPanel::UI::DevPanel;

class BotBesideDevPanel : public game_test::GameFixture {
 protected:
  // A run with the bot installed before the scene loads, as the programs start it.
  void StartBotRun(int levels) {
    EndRun();
    engine::EngineConfig cfg;
    cfg.seed = 1;
    engine_ = std::make_unique<engine::Engine>(cfg);
    engine::Log::Clear();
    Corvo::Core::AutoLoader::LoadAutoLoadableObjects();
    app::PlayBotOptions options;
    options.levels = levels;
    options.stuckSeconds = 120.0;
    options.progressLines = false;
    app::StartPlayBot(*engine_, transcript_, options);
    ASSERT_TRUE(Brightfold::LoadGameScene());
  }
  DevPanel* Panel() const {
    engine::SceneObject* o = Find("Game/Canvas/DevPanel");
    return o ? o->Get<DevPanel>() : nullptr;
  }
  // The panel's own key, as the window passes it on.
  void PressD() {
    engine::Input::QueueKeyDown(engine::KeyCode::D);
    engine::Input::QueueKeyUp(engine::KeyCode::D);
    Step();
  }
  // Plays until the bot stops (won its levels or gave up), at most `seconds` of play.
  void PlayOut(float seconds) {
    StepUntil([] { return app::BotState() != app::PlayBotState::Playing; }, seconds);
  }
  int Lines(const std::string& pattern) const {
    const std::string text = transcript_.str();
    const std::regex re(pattern);
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
  }

  void PlaysOnWithThePanelOpenedAt(float seconds);

  std::ostringstream transcript_;
};

// The panel open from the first frame (`--autoplay --dev-panel`), or opened by D five seconds into
// the level: the bot never presses one of its buttons, the game is never paused, and level 1 is
// won with the panel still open.
void BotBesideDevPanel::PlaysOnWithThePanelOpenedAt(float seconds) {
  StartBotRun(1);
  StepSeconds(seconds);
  PressD();
  ASSERT_TRUE(Panel()->IsShown());
  PlayOut(900.f);
  EXPECT_EQ(app::BotState(), app::PlayBotState::Done) << app::StuckReason() << "\n" << transcript_.str();
  EXPECT_EQ(app::BotReport().wins, 1);
  EXPECT_GE(app::BotReport().purchases, 2) << "places bought beside the open panel";
  EXPECT_TRUE(Panel()->IsShown()) << "the bot closed the panel";
  EXPECT_FALSE(DevPanelManager::IsGamePaused()) << "the bot pressed the panel's pause";
  EXPECT_EQ(Lines("waiting:"), 0) << transcript_.str();
}

TEST_F(BotBesideDevPanel, ThePanelOpenFromTheStartTheBotWinsTheLevel) { PlaysOnWithThePanelOpenedAt(0.f); }
TEST_F(BotBesideDevPanel, ThePanelOpenedByDInPlayTheBotWinsTheLevel) { PlaysOnWithThePanelOpenedAt(5.f); }

// Paused from the panel, nothing the bot does would move: it says so once, however long the pause,
// and plays on after the resume.
TEST_F(BotBesideDevPanel, APauseFromThePanelIsWaitedOutAndSaidOnce) {
  StartBotRun(1);
  StepSeconds(3.f);
  PressD();
  Panel()->OnPauseGame();
  ASSERT_TRUE(DevPanelManager::IsGamePaused());
  const int bought = app::BotReport().purchases;
  Step(600);
  EXPECT_EQ(Lines("waiting: the game is paused from the developer panel"), 1) << transcript_.str();
  EXPECT_EQ(app::BotReport().purchases, bought);
  Panel()->OnResumeGame();
  PlayOut(900.f);
  EXPECT_EQ(Lines("playing on"), 1) << transcript_.str();
  EXPECT_EQ(app::BotState(), app::PlayBotState::Done) << app::StuckReason();
  EXPECT_EQ(app::BotReport().wins, 1);
}

// A panel that took every touch over the joystick: the bot says once that it waits for it, is not
// counted stuck however long it stays open, and plays on once it closes.
TEST_F(BotBesideDevPanel, APanelOverTheWholeJoystickIsWaitedForAndSaidOnce) {
  StartBotRun(1);
  StepSeconds(3.f);
  engine::Graphic* backdrop = Find("Game/Canvas/DevPanel")->Get<engine::Graphic>();
  ASSERT_NE(backdrop, nullptr);
  backdrop->SetRaycastTarget(true);
  PressD();
  StepSeconds(150.f);  // longer than the bot's patience with a level that makes no progress
  EXPECT_EQ(app::BotState(), app::PlayBotState::Playing) << app::StuckReason();
  EXPECT_EQ(Lines("waiting: the developer panel covers the joystick"), 1) << transcript_.str();
  Panel()->OnClose();
  PlayOut(900.f);
  EXPECT_EQ(Lines("playing on"), 1) << transcript_.str();
  EXPECT_EQ(app::BotState(), app::PlayBotState::Done) << app::StuckReason();
}

}  // namespace
