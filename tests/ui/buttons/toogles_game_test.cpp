// The four settings toggles in the running game: a click through the real pointer dispatch flips
// the stored switch, reports "sound" to analytics for the sound toggles, asks for a rigid
// vibration and then a click sound, and only the settings that are on after the flip are felt
// and heard; the toggle shows the new state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/base.h"
#include "engine/analytics/recording_analytics_sink.h"
#include "engine/canvas/graphic.h"
#include "engine/content/content.h"
#include "engine/haptics/recording_haptics_sink.h"
#include "engine/object/layers.h"
#include "engine/prefs/prefs.h"
#include "engine/render/texture.h"
#include "support/game_fixture.h"
#include "support/recording_mixer.h"
#include "ui/buttons/sound_toogle_buttons.h"

namespace {

using game_test::RecordingMixer;

// Each value pairs a setting, sound or vibration, with a look, a swapped picture or a sliding
// knob. AddToogle tests the two halves separately.
enum class Kind { SoundImage, SoundSimple, VibrationImage, VibrationSimple };

// A test calls StartRun, then AddToogle, and only then Shown, which reads the toggle that
// AddToogle stored.
class GameToogles : public game_test::GameFixture {
 protected:
  // A toggle of that kind at the top of the game's canvas, above everything else.
  Corvo::UI::BaseToogleButton* AddToogle(Kind kind) {
    engine::SceneObject* canvas = Find("Game/Canvas");
    const int ui = engine::Layers::NameToLayer("UI");
    // Built inactive and activated last, so the toggle's sprites, knob, holder and positions are
    // all set before it first becomes active.
    auto* go = engine::SceneObject::CreateInactive("Toogle", canvas->transform(), true);
    go->SetLayer(ui);
    go->rectTransform()->SetSizeDelta({220, 120});
    go->rectTransform()->SetPosition({540, 1700, 0});
    auto* own = go->Add<engine::Image>();
    const bool sound = kind == Kind::SoundImage || kind == Kind::SoundSimple;
    if (kind == Kind::SoundImage || kind == Kind::VibrationImage) {
      // The two arms of the conditional have different derived pointer types. Casting one to the
      // shared base gives the expression a common type.
      Corvo::UI::ImageToogleButton* t = kind == Kind::SoundImage
                                            ? static_cast<Corvo::UI::ImageToogleButton*>(go->Add<Brightfold::UI::SoundImageToogleButton>())
                                            : go->Add<Brightfold::UI::VibrationImageToogleButton>();
      t->image = own;
      // Shown returns the sprite's name, so these four names are also the expected values in the
      // picture rows of the table.
      t->turnOnSprite = Sprite(sound ? "sound_on" : "vibration_on");
      t->turnOffSprite = Sprite(sound ? "sound_off" : "vibration_off");
      toogle = t;
    } else {
      Corvo::UI::SimpleToogleButton* t = kind == Kind::SoundSimple
                                             ? static_cast<Corvo::UI::SimpleToogleButton*>(go->Add<Brightfold::UI::SoundSimpleToogleButton>())
                                             : go->Add<Brightfold::UI::VibrationSimpleToogleButton>();
      auto* knob = engine::SceneObject::Create("Knob", go->transform(), true);
      knob->SetLayer(ui);
      knob->rectTransform()->SetSizeDelta({100, 100});
      // The knob lies over the toggle's own image. With its raycast target off, a tap that lands
      // on the knob reaches the toggle beneath.
      knob->Add<engine::Image>()->SetRaycastTarget(false);
      t->kob = knob->Add<Corvo::Core::Base>();
      t->holder = go->Add<Corvo::Core::Base>();
      // Shown compares with exactly -50 and 50, so a change to either position must be made there
      // too.
      t->kobToogleOffPosition = {-50, 0};
      t->kobToogleOnPosition = {50, 0};
      toogle = t;
    }
    go->SetActive(true);
    return toogle;
  }
  static engine::Sprite* Sprite(const char* name) { return engine::Content::Database().Get<engine::Sprite>(name); }

  // What the toggle shows: the picture's name, or "on" / "off" from the knob's place.
  std::string Shown() const {
    // The first cast fails for a knob toggle, and the second then succeeds, as AddToogle makes
    // just these two families. Calling this before AddToogle would dereference null.
    if (auto* t = dynamic_cast<Corvo::UI::ImageToogleButton*>(toogle)) {
      engine::Sprite* s = t->image->sprite();
      return s ? s->name() : "none";
    }
    auto* t = dynamic_cast<Corvo::UI::SimpleToogleButton*>(toogle);
    const float x = t->kob->GetAnchoredPositionX();
    // The exact comparison is deliberate: a knob still between its ends, say at x = 20, gives
    // "moving" and matches no row.
    return x == 50.f ? "on" : x == -50.f ? "off" : "moving";
  }

  // Not owned; points to the toggle added last and is replaced by the next AddToogle.
  Corvo::UI::BaseToogleButton* toogle = nullptr;
};

TEST_F(GameToogles, AClickFlipsTheSwitchAndTheFeedbackFollowsTheNewState) {
  struct Case {
    const char* name;
    Kind kind;
    int soundBefore, vibroBefore;
    const char* key;  // the switch the toggle flips
    std::vector<std::string> raised;
    int analyticsEnabled;  // the "sound" event's "enabled": 1 "true", 0 "false", -1 none
    bool clickHeard, impactFelt;
    std::string shownBefore, shownAfter;
  };
  // The lists are compared element by element, so order counts: the switch's own event, then the
  // vibration request, then the click sound.
  const std::vector<std::string> soundOff{"SoundDisabled", "RequestRigidVibration", "RequestClickSound"};
  const std::vector<std::string> soundOn{"SoundEnabled", "RequestRigidVibration", "RequestClickSound"};
  const std::vector<std::string> vibro{"RequestRigidVibration", "RequestClickSound"};
  // In "sound knob, off to on, vibration off", sound goes from 0 to 1 and vibro stays 0. Both
  // requests are still raised, but just the click comes through: clickHeard is true and impactFelt
  // false.
  const std::vector<Case> cases = {
      {"sound picture, on to off", Kind::SoundImage, 1, 1, "sound", soundOff, 0, false, true, "sound_on", "sound_off"},
      {"sound picture, off to on", Kind::SoundImage, 0, 1, "sound", soundOn, 1, true, true, "sound_off", "sound_on"},
      {"sound knob, on to off", Kind::SoundSimple, 1, 1, "sound", soundOff, 0, false, true, "on", "off"},
      {"sound knob, off to on, vibration off", Kind::SoundSimple, 0, 0, "sound", soundOn, 1, true, false, "off", "on"},
      {"vibration picture, on to off", Kind::VibrationImage, 1, 1, "vibro", vibro, -1, true, false, "vibration_on", "vibration_off"},
      {"vibration picture, off to on", Kind::VibrationImage, 1, 0, "vibro", vibro, -1, true, true, "vibration_off", "vibration_on"},
      {"vibration knob, on to off", Kind::VibrationSimple, 1, 1, "vibro", vibro, -1, true, false, "on", "off"},
      {"vibration knob, off to on, sound off", Kind::VibrationSimple, 0, 0, "vibro", vibro, -1, false, true, "off", "on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both switches are stored before StartRun, so the run begins with the row's state and nothing
    // carries over from the previous row.
    engine::Prefs::SetInt("sound", c.soundBefore);
    engine::Prefs::SetInt("vibro", c.vibroBefore);
    auto analytics = std::make_shared<engine::RecordingAnalyticsSink>();
    auto haptics = std::make_shared<engine::RecordingHapticsSink>();
    // The scoped sinks live to the end of the loop body, so they stay in place through EndRun.
    engine::ScopedAnalyticsSink keepAnalytics(analytics);
    engine::ScopedHapticsSink keepHaptics(haptics);
    StartRun();
    // Install needs the running engine's audio system, so it follows StartRun. That system owns
    // the mixer, so the reference is for this run alone.
    RecordingMixer& mixer = RecordingMixer::Install();
    Step(3);
    AddToogle(c.kind);
    EXPECT_EQ(Shown(), c.shownBefore);
    const int before = engine::Prefs::GetInt(c.key);
    // Drops whatever start-up and adding the toggle recorded, so the checks below see the tap's
    // effects. The mixer is not cleared: its click count runs from Install.
    analytics->Clear();
    haptics->Clear();
    ClearRaised();

    Tap(Brightfold::ScreenCentre(*toogle->sceneObject()->rectTransform()));
    // With too few frames here, the knob rows would read "moving" from Shown.
    Step(20);  // the knob's slide takes 0.125 s

    // A stored 1 must become 0 and a 0 must become 1. The default of -1 makes a missing key fail
    // in both directions.
    EXPECT_EQ(engine::Prefs::GetInt(c.key, -1), 1 - before);
    EXPECT_EQ(RaisedNames({"SoundEnabled", "SoundDisabled", "RequestRigidVibration", "RequestClickSound"}), c.raised);
    const auto reports = analytics->Named("sound");
    if (c.analyticsEnabled < 0) {
      EXPECT_TRUE(reports.empty());
    } else {
      // Stops the test here unless there is exactly one report, as the next line indexes the
      // first.
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_EQ(reports[0].parameters[0].value, engine::AnalyticsValue(std::string(c.analyticsEnabled ? "true" : "false")));
    }
    EXPECT_EQ(mixer.StartsOf("click"), c.clickHeard ? 1 : 0);
    // The request is named rigid, but the preset counted at the haptics sink is MediumImpact.
    EXPECT_EQ(haptics->Count(engine::HapticPreset::MediumImpact), c.impactFelt ? 1u : 0u);
    EXPECT_EQ(Shown(), c.shownAfter);
    EndRun();
  }
}

TEST_F(GameToogles, TheAmbientLoopFollowsASoundToogle) {
  StartRun();
  RecordingMixer& mixer = RecordingMixer::Install();
  Step(3);
  AddToogle(Kind::SoundImage);
  // Establishes that the loop is sounding first; otherwise its absence after the tap would prove
  // nothing.
  ASSERT_NE(mixer.Sounding("ambient_loop"), nullptr);
  Tap(Brightfold::ScreenCentre(*toogle->sceneObject()->rectTransform()));
  Step(2);
  // Sounding skips paused voices, so this holds whether the loop was paused or its voice is gone.
  EXPECT_EQ(mixer.Sounding("ambient_loop"), nullptr);
  Tap(Brightfold::ScreenCentre(*toogle->sceneObject()->rectTransform()));
  Step(2);
  // Checks the voices of the last frame rather than StartsOf, because a voice resumed under the
  // same id would not count as a new start.
  EXPECT_NE(mixer.Sounding("ambient_loop"), nullptr);
}

}  // namespace
