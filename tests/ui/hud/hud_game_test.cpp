// The HUD in the running game: the coin counter (flying coins, the pulse, the count-up and its
// restart), the foldable settings menu, the settings pop-up and the screens it hides, the level
// label, the battery counter, the result stamp and the progress bars, driven through the real
// pointer dispatch where a player would click.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "core/base/base.h"
#include "core/events/events.h"
#include "core/pool/pools_manager.h"
#include "engine/canvas/graphic.h"
#include "engine/canvas/text.h"
#include "engine/loop/time.h"
#include "engine/object/layers.h"
#include "engine/prefs/prefs.h"
#include "engine/render/texture.h"
#include "engine/scene/rect_transform.h"
#include "game/economy/coins/coins_manager.h"
#include "game/scene/game_scene.h"
#include "support/game_fixture.h"
#include "ui/hud/coins.h"
#include "ui/hud/counters.h"
#include "ui/hud/screens.h"
#include "ui/hud/widgets.h"
#include "ui/overlays/video_stamp.h"

namespace {

using Brightfold::UI::Coins;

// Plays the HUD inside a running game: a test starts a run, steps frames, taps the screen centre
// of an object found by its scene path, then reads component fields, label texts, stored settings
// and the events raised meanwhile. The path helpers at the top are shared by the tests below.
// Order matters throughout: settings and balances go in before the run starts, the recorded events
// are cleared just before the action being measured, and time must be stepped after a tap for its
// click and tweens to happen. Timing checks allow a frame or so of slack, because state is sampled
// once per step.
class Hud : public game_test::GameFixture {
 protected:
  // A missing object records a failure but does not end the test, so callers that use the pointer
  // at once rely on the path being right.
  template <class T>
  T* Component(std::string_view path) {
    engine::SceneObject* go = Find(path);
    EXPECT_NE(go, nullptr) << path;
    return go ? go->Get<T>() : nullptr;
  }
  // Reads the object's own flag, not its parents', and a path that finds nothing also gives false.
  // An expectation of false therefore passes for a mistyped path too, which is why the tests also
  // expect true for the same path at some other moment.
  bool Active(std::string_view path) {
    engine::SceneObject* go = Find(path);
    return go && go->IsActiveSelf();
  }
  // A missing text yields a readable placeholder, so the comparison fails with a message instead
  // of a null access.
  std::string Label(std::string_view path) {
    auto* text = Component<engine::Text>(path);
    return text ? text->text() : std::string("<no label>");
  }
  // The point comes from the object's real rectangle, so taps follow the layout when it moves. A
  // missing object gives the origin along with a recorded failure.
  engine::Vector2 Centre(std::string_view path) {
    auto* go = Find(path);
    EXPECT_NE(go, nullptr) << path;
    return go ? Brightfold::ScreenCentre(*go->rectTransform()) : engine::Vector2{0, 0};
  }
  std::string CoinsText() { return Label("Game/Canvas/Coins/Holder/Panel/Text"); }
  float GroupScale() { return Find("Game/Canvas/Coins/Holder")->transform()->localScale().x; }
  Coins* Counter() { return Component<Coins>("Game/Canvas/Coins"); }
  // A first run on a store holding `coins`, stepped past the first reset.
  void StartWith(int coins) {
    // The balance has to be stored before the run starts, so that the counter begins from it.
    engine::Prefs::SetInt("coins", coins);
    StartRun();
    Step(3);
  }
};

// ---- the coin counter -------------------------------------------------------------------

struct PickUpCase {
  const char* name;
  std::vector<int> balances;  // one coin per balance, all picked up in the same frame
  // Label texts rather than numbers: 950 is shown as it is, while 1050 is shortened to "1.1K".
  std::string before, after;
  int flying;  // coin icons in flight
  // How many separate times the group grows above its rest scale, which is not the number of
  // coins.
  int pulses;
};

// GoogleTest finds this by its name and prints the case's name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const PickUpCase& c, std::ostream* os) { *os << c.name; }

class CoinPickUp : public Hud, public ::testing::WithParamInterface<PickUpCase> {};

// Samples the counter once a frame for a second after the pick-up and checks three things: when
// the text changes, how often the group pulses, and that the flying coins leave the pool's active
// set again.
TEST_P(CoinPickUp, TheCoinLandsAfterFourTenthsAndTheGroupPulses) {
  const PickUpCase& c = GetParam();
  StartWith(950);
  ASSERT_EQ(CoinsText(), c.before);
  auto* pool = Corvo::Pool::PoolsManager::FindPool<Brightfold::UI::CoinImage>();
  ASSERT_NE(pool, nullptr) << "no pool of flying coins";
  // The pool may already have active coins, so flights are counted as the difference from this
  // baseline.
  const std::size_t idle = pool->activeCount();
  const engine::Vector3 at = CharacterTransform()->position();
  for (int balance : c.balances) Corvo::Events::RequestCoinPickUpAnimation.Call(at, balance);
  EXPECT_EQ(static_cast<int>(pool->activeCount() - idle), c.flying);
  int pulses = 0;
  bool up = false;
  float elapsed = 0.f;
  std::string at035;
  while (elapsed < 1.f) {
    Step();
    elapsed += kFrame;
    // Half a frame on either side picks the step nearest 0.35 s without comparing accumulated
    // floats for equality. That is 0.05 s before the landing, so the old text must still be there.
    if (std::abs(elapsed - 0.35f) < kFrame / 2) at035 = CoinsText();
    // The small margin above 1 keeps rounding around the rest scale from counting as a pulse.
    const bool bigger = GroupScale() > 1.001f;
    // Counts rising edges: a pulse lasting many frames adds one, and a second is counted only
    // after the scale has come back to rest.
    if (bigger && !up) ++pulses;
    up = bigger;
  }
  EXPECT_EQ(at035, c.before) << "the text changes only when the coin lands";
  EXPECT_EQ(CoinsText(), c.after);
  EXPECT_EQ(pulses, c.pulses);
  EXPECT_EQ(pool->activeCount(), idle) << "every coin went back to its pool";
}

// From 950, one coin brings 1050. In the second case two coins carry 1000 and 1050 in the same
// frame: two icons fly, the text ends on the later balance, and the landings merge into a single
// pulse.
INSTANTIATE_TEST_SUITE_P(Counter, CoinPickUp,
                         ::testing::Values(PickUpCase{"OneCoin", {1050}, "950", "1.1K", 1, 1},
                                           PickUpCase{"TwoInOneFrame", {1000, 1050}, "950", "1.1K", 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks both ends of the flight. The start is read before any step, while the coin has not moved
// yet, and the end is read at 0.38 s of a 0.4 s flight, hence the wide tolerance of 15.
TEST_F(Hud, TheCoinFliesFromThePickUpPointOntoTheIcon) {
  StartWith(0);
  const engine::Vector3 at = CharacterTransform()->position();
  Corvo::Events::RequestCoinPickUpAnimation.Call(at, 1);
  auto* pool = Corvo::Pool::PoolsManager::FindPool<Brightfold::UI::CoinImage>();
  ASSERT_NE(pool, nullptr);
  Brightfold::UI::CoinImage* coin = nullptr;
  std::vector<Brightfold::UI::CoinImage*> flying;
  Find("Game/Canvas/Coins")->GetAllInChildren<Brightfold::UI::CoinImage>(flying);
  // With several coins under the counter, the last one found is taken as the one just launched.
  if (!flying.empty()) coin = flying.back();
  ASSERT_NE(coin, nullptr) << "the flying coin is under the counter";
  const engine::Vector3 start = coin->GetPosition();
  // The character stands in the world and the coin on the canvas, so the expected start is the
  // pick-up point converted by the counter itself.
  const engine::Vector3 expected = Counter()->GetRectWorldSpacePositionFromWorldSpacePoint(at);
  EXPECT_NEAR(start.x, expected.x, 0.5f);
  EXPECT_NEAR(start.y, expected.y, 0.5f);
  StepSeconds(0.38f);
  const engine::Vector3 icon = Find("Game/Canvas/Coins/Holder/Icon")->transform()->position();
  EXPECT_LT(engine::Vec3::Distance(coin->GetPosition(), icon), 15.f) << "almost on the icon just before landing";
}

struct CountUpCase {
  const char* name;
  float time;        // the count-up's length
  float before;      // seconds of it that pass before the balance changes again
  // Lets a case pretend that the count-up began earlier, without stepping through that time.
  float pretendRun;  // extra seconds the count-up is taken to have run (0: none)
  bool paused;       // the game is paused (time scale 0) when the balance changes
  // Normally the time left, so a 1 s count-up interrupted after 0.5 s needs 0.5 s more, even
  // though the target has grown from 100 to 200.
  float finishAfter; // seconds from the change until the text shows the new balance
};

void PrintTo(const CountUpCase& c, std::ostream* os) { *os << c.name; }

class CountUp : public Hud, public ::testing::WithParamInterface<CountUpCase> {};

// Interrupts a running count-up with a second balance change and measures how long the text takes
// to reach the new total.
TEST_P(CountUp, ARestartFinishesWhatIsLeftOnEngineTime) {
  const CountUpCase& c = GetParam();
  StartWith(0);
  auto* coins = Brightfold::CoinsManager::GetInstance();
  // Raises the balance to 100 while the label stays at 0, which gives the requested count-up a
  // distance to cover.
  ASSERT_TRUE(coins->IncreaseCoinsWithoutNotify(100));
  ClearRaised();
  Corvo::Events::RequestCoinsUpdateToActual.Call(c.time);
  StepSeconds(c.before);
  EXPECT_GT(Count("RequestCoinCountChangedSound"), 0) << "every counting step asks for its sound";
  // Strictly between 0 and 100, this proves the change really arrives in mid-count. It is also the
  // floor for the check against counting backwards.
  const int shown = Counter()->coinsCountInText;
  EXPECT_GT(shown, 0);
  EXPECT_LT(shown, 100);
  // Moves the recorded start into the past. With 5 s pretended and 0.5 s really passed, a 1 s
  // count-up looks 5.5 s old.
  Counter()->lastCoinsUpdateToActualTime -= c.pretendRun;
  // Set before the balance changes, so the restart itself happens while paused. The paused case
  // still expects to finish in 0.5 s, so the count must not depend on scaled time.
  if (c.paused) engine::Time::SetTimeScale(0.f);
  ASSERT_TRUE(coins->IncreaseCoins(100));  // CoinsCountChanged while counting: the restart
  float elapsed = 0.f;
  // The 3 s limit keeps a count that never arrives from hanging the test; the text check below
  // then fails.
  while (Counter()->coinsCountInText != 200 && elapsed < 3.f) {
    Step();
    elapsed += kFrame;
    EXPECT_GE(Counter()->coinsCountInText, shown) << "the count never runs backwards";
  }
  EXPECT_EQ(CoinsText(), "200");
  EXPECT_NEAR(elapsed, c.finishAfter, 2.5f * kFrame);
  // The time scale is set through a static call, so it is put back instead of being left at 0.
  engine::Time::SetTimeScale(1.f);
}

INSTANTIATE_TEST_SUITE_P(
    Counter, CountUp,
    ::testing::Values(CountUpCase{"HalfWay", 1.f, 0.5f, 0.f, false, 0.5f},
                      CountUpCase{"HalfWayPaused", 1.f, 0.5f, 0.f, true, 0.5f},
                      // Longer ago than the count-up lasts: what is left is 0, not negative.
                      CountUpCase{"OverdueFinishesAtOnce", 1.f, 0.5f, 5.f, false, 1.f / 60.f}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the settings menu ------------------------------------------------------------------

TEST_F(Hud, SettingsEntriesPopInOneAfterAnotherAndFoldLastFirst) {
  StartRun();
  Step(3);
  auto* settings = Component<Brightfold::UI::Settings>("Game/Canvas/Settings");
  ASSERT_TRUE(settings->IsShown());
  // A third entry beside the two switches, as a menu with three entries has.
  auto* third = engine::SceneObject::Create("Third", Find("Game/Canvas/Settings/Holder")->transform(), true);
  // Put on the same layer as the rest of the canvas.
  third->SetLayer(engine::Layers::NameToLayer("UI"));
  // Joining this list is what makes the new object an entry of the menu, and the position in it
  // decides its turn.
  settings->buttons.emplace_back(third->Add<Corvo::Core::Base>());
  // The menu is still folded here, so the new entry has to start at the folded scale of 0.
  third->transform()->SetLocalScale({0, 0, 0});
  ASSERT_EQ(settings->buttons.size(), 3u);

  // Times in seconds since the click; -1 means not seen yet.
  struct Track { float start = -1, end = -1; };
  // Taps the gear, then follows the three scales for 30 frames. The same tap folds or unfolds
  // depending on the current state, so the unfolding run must come first.
  auto run = [&](bool unfold) {
    std::vector<Track> tracks(3);
    Tap(Centre("Game/Canvas/Settings/Gear"));
    Step();  // the release: the click, and the first step of the tweens it starts
    EXPECT_EQ(settings->isFolded, !unfold);
    // The release step has already advanced the tweens by one frame, so the clock does not start
    // at 0.
    float t = kFrame;
    for (int frame = 0; frame < 30; ++frame) {
      Step();
      t += kFrame;
      for (int i = 0; i < 3; ++i) {
        const float s = settings->buttons[i]->GetScaleX();
        Track& k = tracks[i];
        const bool moved = unfold ? s > 0.f : s < 1.f;
        // Movement seen now began during the step just taken, so the start is dated one frame
        // back. Entry 0 is first sampled at two frames and so reads one frame, within the 1.5
        // allowed around 0.
        if (moved && k.start < 0) k.start = t - kFrame;
        const bool done = unfold ? s == 1.f : s == 0.f;
        if (k.start >= 0 && done && k.end < 0) k.end = t;
        // Leaving the target scale again cancels the recorded end, so a scale that merely passes
        // through its target on the way does not count as finished.
        if (!done) k.end = -1;
      }
    }
    return tracks;
  };
  const auto unfold = run(true);
  EXPECT_FLOAT_EQ(settings->settingsButton->GetLocalRotationZ(), 180.f);
  EXPECT_FLOAT_EQ(settings->holder->GetRectHeight(), settings->holderUnfoldHeight);
  const auto fold = run(false);
  EXPECT_NEAR(settings->settingsButton->GetLocalRotationZ(), 0.f, 1e-3f);
  EXPECT_FLOAT_EQ(settings->holder->GetRectHeight(), settings->holderFoldHeight);
  struct Row { int entry; float unfoldStart, unfoldEnd, foldStart, foldEnd; };
  // Turns are 0.05 s apart and last 0.05 s. Unfolding starts entry i at 0.05 * i, folding at 0.05
  // * (2 - i), so entry 2 comes last and leaves first.
  const Row rows[] = {{0, 0.f, 0.05f, 0.1f, 0.15f}, {1, 0.05f, 0.1f, 0.05f, 0.1f}, {2, 0.1f, 0.15f, 0.f, 0.05f}};
  for (const Row& r : rows) {
    SCOPED_TRACE("entry " + std::to_string(r.entry));
    EXPECT_NEAR(unfold[r.entry].start, r.unfoldStart, 1.5f * kFrame);
    EXPECT_NEAR(unfold[r.entry].end, r.unfoldEnd, 1.5f * kFrame);
    EXPECT_NEAR(fold[r.entry].start, r.foldStart, 1.5f * kFrame);
    EXPECT_NEAR(fold[r.entry].end, r.foldEnd, 1.5f * kFrame);
  }
  EXPECT_EQ(Count("GameStarted"), 0) << "the gear is not the joystick";
  // The arguments select which events to list, and the result keeps the order they were raised in:
  // one pair for the unfolding click and one for the folding click.
  EXPECT_EQ(RaisedNames({"RequestRigidVibration", "RequestClickSound"}),
            (std::vector<std::string>{"RequestRigidVibration", "RequestClickSound", "RequestRigidVibration", "RequestClickSound"}));
}

// ---- the settings pop-up ----------------------------------------------------------------

// The menu's fold and unfold turn the gear, and only that: its button's own press and release
// animation (0.8 after 0.1 s, back to 1 after another 0.1 s) always runs to its end.
TEST_F(Hud, TheGearReturnsToItsRestScaleAfterEveryClick) {
  StartRun();
  Step(3);
  engine::SceneObject* gear = Find("Game/Canvas/Settings/Gear");
  ASSERT_NE(gear, nullptr);
  // Takes the whole subtree, so the check holds whichever object under the gear the press
  // animation scales.
  const auto scales = [&] {
    std::vector<engine::Transform*> all;
    gear->GetAllInChildren<engine::Transform>(all, true);
    std::vector<float> out;
    for (engine::Transform* t : all) out.push_back(t->localScale().x);
    return out;
  };
  const std::vector<float> rest = scales();
  // The rows run one after another on the same gear, so the menu keeps switching between folded
  // and unfolded and the animation is tested against both.
  const struct { const char* what; float held; int clicks; } rows[] = {
      {"a quick tap", 0.f, 1}, {"a second quick tap", 0.f, 1}, {"a tap held past the press", 0.3f, 1},
      {"two taps in a row", 0.f, 2}, {"a tap while the gear still turns", 0.05f, 1},
  };
  for (const auto& r : rows) {
    for (int i = 0; i < r.clicks; ++i) {
      Press(Centre("Game/Canvas/Settings/Gear"));
      Step();
      if (r.held > 0.f) StepSeconds(r.held);
      Release();
      Step();
    }
    // Longer than the 0.2 s of press and release together, so anything still off its rest scale is
    // stuck there, not on its way.
    StepSeconds(0.5f);
    EXPECT_EQ(scales(), rest) << r.what;
  }
}

// Opens the pop-up with a real tap and closes it in two ways, by its button and by a forced reset;
// both must bring back the start screen and the counter.
TEST_F(Hud, ThePopUpFadesInAndHidesTheStartScreenAndTheCounterUntilItCloses) {
  StartRun();
  Step(3);
  ASSERT_TRUE(Active("Game/Canvas/Start"));
  ASSERT_TRUE(Active("Game/Canvas/Coins"));
  ASSERT_FALSE(Active("Game/Canvas/SettingsPopUp"));
  auto* popup = Component<Brightfold::UI::SettingsPopUp>("Game/Canvas/SettingsPopUp");
  const float dimmerAlpha = popup->backgroundFade;
  EXPECT_FLOAT_EQ(dimmerAlpha, 0.6f);

  ClearRaised();
  Tap(Centre("Game/Canvas/Start/SettingsButton"));
  Step();
  // The expected list differs from the argument order on purpose: the pop-up is already shown when
  // the click sound and vibration are requested.
  EXPECT_EQ(RaisedNames({"RequestSettingsPopUp", "RequestClickSound", "RequestContiniousRigidVibration", "SettingsPopUpShown"}),
            (std::vector<std::string>{"RequestSettingsPopUp", "SettingsPopUpShown", "RequestClickSound", "RequestContiniousRigidVibration"}));
  EXPECT_EQ(Count("GameStarted"), 0) << "the button over the joystick area takes the press";
  EXPECT_TRUE(Active("Game/Canvas/SettingsPopUp"));
  // The fade and the window's pop, sampled on the way.
  struct Sample { float at; float alphaMin, alphaMax; float scaleMin, scaleMax; };
  // Halfway, the ranges are loose and let the window overshoot up to 1.2. At 0.35 s both values
  // must have settled, the dimmer at 0.6 and the window at 1.
  const Sample samples[] = {{0.125f, 0.05f, 0.45f, 0.3f, 1.2f}, {0.35f, 0.6f, 0.6f, 1.f, 1.f}};
  float t = kFrame;  // the frame of the click
  for (const Sample& s : samples) {
    // Sample times count from the click, so just the difference is stepped: first 0.125 s minus
    // the click's own frame, then 0.225 s.
    StepSeconds(s.at - t);
    t = s.at;
    SCOPED_TRACE("at " + std::to_string(s.at));
    EXPECT_GE(popup->background->GetFade(), s.alphaMin - 1e-4f);
    EXPECT_LE(popup->background->GetFade(), s.alphaMax + 1e-4f);
    EXPECT_GE(popup->holder->GetScaleX(), s.scaleMin - 1e-4f);
    EXPECT_LE(popup->holder->GetScaleX(), s.scaleMax + 1e-4f);
  }
  EXPECT_FALSE(Active("Game/Canvas/Start"));
  EXPECT_FALSE(Active("Game/Canvas/Coins"));

  ClearRaised();
  Tap(Centre("Game/Canvas/SettingsPopUp/Window/Close"));
  StepSeconds(0.3f);
  EXPECT_EQ(Count("SettingsPopUpHidden"), 1);
  EXPECT_FALSE(Active("Game/Canvas/SettingsPopUp"));
  EXPECT_TRUE(Active("Game/Canvas/Start"));
  EXPECT_TRUE(Active("Game/Canvas/Coins"));

  // A level reset closes it the same way.
  Tap(Centre("Game/Canvas/Start/SettingsButton"));
  StepSeconds(0.4f);
  ASSERT_FALSE(Active("Game/Canvas/Start"));
  ClearRaised();
  // No tap this time: the event alone has to close the pop-up.
  Corvo::Events::RequestForceReset.Call();
  StepSeconds(0.3f);
  EXPECT_EQ(Count("SettingsPopUpHidden"), 1);
  EXPECT_FALSE(Active("Game/Canvas/SettingsPopUp"));
  EXPECT_TRUE(Active("Game/Canvas/Start"));
  EXPECT_TRUE(Active("Game/Canvas/Coins"));
  EXPECT_EQ(Count("GameStarted"), 0);
}

// The switches the scene places, clicked where a player clicks them: each flips its stored setting.
TEST_F(Hud, TheSwitchesOfThePopUpAndTheMenuFlipTheSettings) {
  StartRun();
  Step(3);
  // The pop-up's switches can be clicked only once it is open and its opening animation has
  // settled.
  Tap(Centre("Game/Canvas/Start/SettingsButton"));
  StepSeconds(0.5f);
  const struct { const char* path; const char* key; int after; } rows[] = {
      {"Game/Canvas/SettingsPopUp/Window/Sound/Switch", "sound", 0},
      {"Game/Canvas/SettingsPopUp/Window/Vibration/Switch", "vibro", 0},
  };
  for (const auto& r : rows) {
    Tap(Centre(r.path));
    StepSeconds(0.2f);
    // The fallback of -1 tells a setting that was never written apart from one stored as 0.
    EXPECT_EQ(StoredInt(r.key, -1), r.after) << r.path;
  }
  EXPECT_NEAR(Find("Game/Canvas/SettingsPopUp/Window/Sound/Switch/Knob")->rectTransform()->anchoredPosition().x, -45.f, 0.01f)
      << "the knob shows off";
  // The pop-up has to be gone and the menu unfolded before the entries under the gear can take a
  // tap.
  Tap(Centre("Game/Canvas/SettingsPopUp/Window/Close"));
  StepSeconds(0.3f);
  Tap(Centre("Game/Canvas/Settings/Gear"));
  StepSeconds(0.3f);
  // The same two keys, now flipped by the menu. They go from 0 back to 1, which shows that both
  // places work on one stored setting, and the icon must follow.
  const struct { const char* path; const char* key; const char* sprite; } menu[] = {
      {"Game/Canvas/Settings/Holder/Sound", "sound", "sound_on"},
      {"Game/Canvas/Settings/Holder/Vibration", "vibro", "vibration_on"},
  };
  for (const auto& r : menu) {
    Tap(Centre(r.path));
    StepSeconds(0.2f);
    EXPECT_EQ(StoredInt(r.key, -1), 1) << r.path;
    const auto* icon = Find(std::string(r.path) + "/Icon")->Get<engine::Image>();
    ASSERT_NE(icon->sprite(), nullptr);
    EXPECT_EQ(icon->sprite()->name(), r.sprite);
  }
  EXPECT_EQ(Count("GameStarted"), 0);
}

// The tap on the joystick starts the game. The start screen and the settings menu go away, while
// the coin and battery counters stay for play.
TEST_F(Hud, TheFirstPressHidesTheStartScreenAndTheMenuButKeepsTheCounters) {
  StartRun();
  Step(3);
  Tap(JoystickCentre());
  StepSeconds(0.3f);
  EXPECT_EQ(Count("GameStarted"), 1);
  EXPECT_FALSE(Active("Game/Canvas/Start"));
  EXPECT_FALSE(Active("Game/Canvas/Settings"));
  EXPECT_TRUE(Active("Game/Canvas/Coins"));
  EXPECT_TRUE(Active("Game/Canvas/ConsumablesInfo"));
}

// ---- small components -------------------------------------------------------------------

TEST_F(Hud, LevelTextOnAFirstRun) {
  StartRun();
  Step(3);
  auto* level = Component<Brightfold::UI::LevelText>("Game/Canvas/Start/Level");
  const struct { bool prefix; const char* shown; } rows[] = {{true, "LEVEL 1"}, {false, "1"}};
  for (const auto& r : rows) {
    level->withLevelPrefix = r.prefix;
    // The flag alone does not refresh the label here; switching the object off and on makes it
    // write its text again.
    level->sceneObject()->SetActive(false);
    level->sceneObject()->SetActive(true);
    EXPECT_EQ(Label("Game/Canvas/Start/Level"), r.shown);
  }
}

TEST_F(Hud, BatteryCounterShowsTheBatteryIconAndTheCarriedCount) {
  StartRun();
  Step(3);
  EXPECT_EQ(Label("Game/Canvas/ConsumablesInfo/Battery/Panel/Text"), "0");
  auto* icon = Component<engine::Image>("Game/Canvas/ConsumablesInfo/Battery/Icon");
  ASSERT_NE(icon->sprite(), nullptr);
  EXPECT_EQ(icon->sprite()->name(), "battery");
  // Measured while the label still shows "0", to compare with the width once it shows "12".
  const float narrow = Find("Game/Canvas/ConsumablesInfo/Battery/Panel")->rectTransform()->sizeDelta().x;
  // The event is raised directly, without collecting any battery, and the label is read without a
  // step in between, so the counter must update inside the call.
  Corvo::Events::PlayerBatteryConsumablesCountChanged.Call(12);
  EXPECT_EQ(Label("Game/Canvas/ConsumablesInfo/Battery/Panel/Text"), "12");
  EXPECT_GT(Find("Game/Canvas/ConsumablesInfo/Battery/Panel")->rectTransform()->sizeDelta().x, narrow)
      << "the pill grows round a longer number";
}

// The stamp's screen appears with the win, but the stamp itself waits at scale 0 for its show time
// before it pops in.
TEST_F(Hud, AWonLevelShowsTheStampAfterItsShowTime) {
  StartRun();
  Step(3);
  Tap(JoystickCentre());
  Step();
  auto* stamp = Component<Brightfold::UI::VideoStamp>("Game/Canvas/SuccessStamp");
  ASSERT_FALSE(stamp->IsShown());
  BuyFinish();
  Step();
  ASSERT_EQ(Count("GameSucceed"), 1);
  EXPECT_TRUE(stamp->IsShown());
  EXPECT_FLOAT_EQ(stamp->stamp->GetScaleX(), 0.f);
  // The extra 0.6 s leaves room for the pop and the background fade after the wait.
  StepSeconds(stamp->showTime + 0.6f);
  EXPECT_FLOAT_EQ(stamp->stamp->GetScaleX(), 1.f);
  EXPECT_NEAR(stamp->background->GetFade(), 0.35f, 1e-4f);
}

// Checks the linear mapping in both directions, including values outside 0 to 1.
TEST_F(Hud, ProgressBarsRemapWithoutClamping) {
  StartRun();
  auto* go = engine::SceneObject::Create("Bar", Find("Game/Canvas")->transform(), true);
  go->SetLayer(engine::Layers::NameToLayer("UI"));
  go->Add<engine::Image>();
  auto* width = go->Add<Brightfold::UI::ProgressBarWidthChange>();
  width->startWidth = 100;
  width->endWidth = 300;
  auto* fill = go->Add<Brightfold::UI::ProgressBarFill>();
  // The range is 200 wide, so progress -0.25 gives 100 - 50 = 50, below the start width.
  const struct { float progress, width; } set[] = {{0.f, 100.f}, {0.5f, 200.f}, {1.f, 300.f}, {-0.25f, 50.f}};
  for (const auto& r : set) {
    width->SetProgress(r.progress);
    EXPECT_FLOAT_EQ(go->rectTransform()->sizeDelta().x, r.width) << r.progress;
  }
  // The way back is (width - 100) / 200, so 350 reads as 1.25 instead of stopping at 1.
  const struct { float width, progress; } read[] = {{350.f, 1.25f}, {200.f, 0.5f}, {100.f, 0.f}};
  for (const auto& r : read) {
    width->SetRectWidth(r.width);
    EXPECT_FLOAT_EQ(width->GetProgress(), r.progress) << r.width;
  }
  fill->SetProgress(0.4f);
  EXPECT_FLOAT_EQ(fill->GetProgress(), 0.4f);
}

}  // namespace
