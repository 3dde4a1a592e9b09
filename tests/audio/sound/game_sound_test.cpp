// The game scene's sounds: the requests play the scene's clips, none when "sound" is 0, and the
// ambient loop keeps playing, on one voice, through a level reset.
#include <gtest/gtest.h>

#include "core/events/events.h"
#include "engine/prefs/prefs.h"
#include "support/game_fixture.h"
#include "support/recording_mixer.h"

namespace {

using Corvo::Events;
using game_test::RecordingMixer;

class GameSound : public game_test::GameFixture {};

TEST_F(GameSound, TheRequestsPlayTheScenesClipsUnlessSoundIsStoredOff) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "sound on" : "sound stored off");
    // The pass with sound on has to come first: it runs with no value set here, and nothing in the
    // loop puts "sound" back after this 0.
    if (!on) engine::Prefs::SetInt("sound", 0);
    StartRun();
    RecordingMixer& mixer = RecordingMixer::Install();
    Step(5);
    Events::RequestClickSound.Call();
    Events::RequestCoinCountChangedSound.Call();
    Events::RequestSuccessSound.Call();
    Step();
    EXPECT_EQ(mixer.StartsOf("click"), on ? 1 : 0);
    EXPECT_EQ(mixer.StartsOf("coin_tick"), on ? 1 : 0);
    EXPECT_EQ(mixer.StartsOf("success"), on ? 1 : 0);
    // No request above asks for this clip, so with sound on it has to come from the scene itself.
    EXPECT_EQ(mixer.Sounding("ambient_loop") != nullptr, on);
    EndRun();
  }
}

TEST_F(GameSound, TheAmbientLoopPlaysOnThroughALevelReset) {
  StartRun();
  RecordingMixer& mixer = RecordingMixer::Install();
  Step(2);
  const engine::AudioVoice* before = mixer.Sounding("ambient_loop");
  ASSERT_NE(before, nullptr);
  // The id is copied before the reset, so the later comparison doesn't depend on `before` still
  // pointing at a live voice.
  const std::uint64_t voice = before->id;
  const int generations = Count("Generation");
  Events::RequestSplash.Call();
  // Without a reset the unchanged id below would prove nothing, so the test ends here if the count
  // hasn't risen above its earlier value.
  ASSERT_TRUE(StepUntil([&] { return Count("Generation") > generations; }, 3.f)) << "no reset came";
  Step(30);
  const engine::AudioVoice* after = mixer.Sounding("ambient_loop");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->id, voice) << "the loop was restarted by the reset";
  EXPECT_TRUE(after->loop);
}

}  // namespace
