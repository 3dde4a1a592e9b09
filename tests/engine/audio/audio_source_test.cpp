// Audio sources, headless: playback time, ends, loops, pausing, one-shots and the voices a
// device would be handed.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/engine.h"

using namespace engine;

namespace {

// Keeps a copy of what the device would be given each frame.
class RecordingSink : public AudioMixerSink {
 public:
  // Copies the voices and replaces the previous list, so a test can look at the latest frame after
  // it is over, and a frame without voices leaves the list empty.
  void SubmitVoices(const AudioVoice* voices, std::size_t count) override { last.assign(voices, voices + count); }
  std::vector<AudioVoice> last;
};

std::unique_ptr<AudioClip> Silence(float seconds, const char* name) {
  // One channel at 1000 Hz makes one sample per millisecond, so 0.5 s becomes 500 zero samples.
  return std::make_unique<AudioClip>(name, 1, 1000, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.f));
}

class Sound : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the engine exists before the scene object and its
  // source are created, and it is destroyed after the clips.
  Engine engine;
  std::unique_ptr<AudioClip> clip = Silence(0.5f, "half second");
  std::unique_ptr<AudioClip> blip = Silence(0.2f, "blip");
  // Created inactive so that SetUp can set the clip and turn play-on-awake off before the source
  // is first enabled; each test then starts in silence.
  SceneObject* go = SceneObject::CreateInactive("speaker");
  AudioSource* source = go->Add<AudioSource>();
  void SetUp() override {
    source->SetClip(clip.get());
    source->SetPlayOnAwake(false);
    go->SetActive(true);
  }
  // Adding 0.5 before the cast rounds to the nearest whole step. Without it, a quotient a little
  // below 3 for 0.15 s would be cut to 2 steps. 0.4 s runs 8 steps.
  void Run(float seconds) { engine.Run(static_cast<int>(seconds / 0.05f + 0.5f), 0.05f); }
};

TEST_F(Sound, StopsAfterTheClipLength) {
  source->Play();
  Run(0.4f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.4f, 1e-4f);
  // 0.55 s in total passes the 0.5 s clip, and the end also sets the time back to zero.
  Run(0.15f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.f);
}

TEST_F(Sound, LoopsWhenLooping) {
  source->SetLoop(true);
  source->Play();
  Run(1.2f);
  EXPECT_TRUE(source->isPlaying());
  // 1.2 s is two full passes of 0.5 s plus 0.2 s into the third.
  EXPECT_NEAR(source->time(), 0.2f, 1e-3f);
}

TEST_F(Sound, PlaybackFollowsRealTimeAndPitch) {
  Time::SetTimeScale(0.f);
  source->Play();
  Run(0.2f);
  EXPECT_NEAR(source->time(), 0.2f, 1e-4f) << "audio ignores the time scale";
  source->SetPitch(2.f);
  Run(0.1f);
  // 0.2 s at normal pitch plus 0.1 s at double pitch: 0.2 + 0.1 * 2 = 0.4.
  EXPECT_NEAR(source->time(), 0.4f, 1e-4f);
  source->Play();
  EXPECT_FLOAT_EQ(source->time(), 0.f) << "Play starts over";
}

TEST_F(Sound, PauseHoldsAndUnpauseResumes) {
  source->Play();
  Run(0.2f);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  // Twice the clip length, so a source that went on running while paused would have ended by now.
  Run(1.f);
  EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
  source->UnPause();
  Run(0.2f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.4f, 1e-4f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.f);
}

TEST_F(Sound, OneShotsPlayBesideTheClip) {
  source->PlayOneShot(blip.get(), 0.5f);
  EXPECT_TRUE(source->isPlaying()) << "a one-shot alone counts as playing";
  // The time belongs to the main clip, so a one-shot does not move it.
  EXPECT_FLOAT_EQ(source->time(), 0.f);
  Run(0.25f);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  Run(0.1f);
  source->PlayOneShot(blip.get());
  Run(0.3f);  // the one-shot is over; the clip still has 0.1 s
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.4f, 1e-4f);
}

TEST_F(Sound, DisablingStopsAndPlayOnAwakePlaysOnEnable) {
  source->SetLoop(true);
  source->Play();
  Run(0.1f);
  go->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  source->SetPlayOnAwake(true);
  go->SetActive(true);
  EXPECT_TRUE(source->isPlaying());
  // Starts from the beginning and not at the 0.1 s reached before the object was deactivated.
  EXPECT_FLOAT_EQ(source->time(), 0.f);
  // Empties the log so that the warning found below can only come from the Play call on the
  // disabled source.
  Log::Clear();
  source->SetEnabled(false);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(Log::Contains("disabled source", LogLevel::Warning));
}

TEST_F(Sound, TheSinkIsHandedEverySoundingVoice) {
  auto owned = std::make_unique<RecordingSink>();
  // Ownership moves to the audio system on the next line; this pointer is for reading and holds
  // only while the sink stays installed.
  RecordingSink* sink = owned.get();
  AudioSystem::Current()->SetSink(std::move(owned));
  AudioSystem::Current()->SetMasterVolume(0.5f);
  source->SetVolume(0.8f);
  source->Play();
  source->PlayOneShot(blip.get(), 0.5f);
  Run(0.1f);
  ASSERT_EQ(sink->last.size(), 2u);
  // A copy, because the next frame overwrites the list and the id is compared again after it.
  const AudioVoice main = sink->last[0];
  EXPECT_EQ(main.clip, clip.get());
  EXPECT_NEAR(main.position, 0.1, 1e-4);
  EXPECT_FLOAT_EQ(main.volume, 0.8f * 0.5f);
  // Source, one-shot and master volume multiply: 0.8 * 0.5 * 0.5 = 0.2.
  EXPECT_FLOAT_EQ(sink->last[1].volume, 0.8f * 0.5f * 0.5f);
  EXPECT_NE(main.id, sink->last[1].id);
  Run(0.05f);
  EXPECT_EQ(sink->last[0].id, main.id) << "a voice keeps its id while it sounds";
  source->SetMute(true);
  Run(0.05f);
  // A muted voice is still handed over, at volume zero, and its playback goes on.
  EXPECT_FLOAT_EQ(sink->last[0].volume, 0.f);
  // Takes the clip from 0.2 s past its end at 0.5 s; the one-shot lasted only 0.2 s.
  Run(0.5f);
  EXPECT_TRUE(sink->last.empty());
  // A clip freed while playing simply ends.
  source->SetMute(false);
  auto temporary = Silence(1.f, "temporary");
  source->SetClip(temporary.get());
  source->Play();
  temporary.reset();
  Run(0.05f);
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
