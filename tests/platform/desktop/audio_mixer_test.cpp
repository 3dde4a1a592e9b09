// The mixer behind the sound device: several voices at once, one-shot and looping, volume,
// pause and stop, resampling to the output rate; and the sink that follows the engine's voices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/engine.h"
#include "engine/platform/desktop/audio_device.h"
#include "engine/platform/desktop/audio_mixer.h"

using namespace engine;
using engine::desktop::AudioMixer;
using engine::desktop::PcmBuffer;
using engine::desktop::SdlAudioSink;

namespace {

PcmBuffer Constant(float value, int frames, int channels = 1, int rate = 1000) {
  auto s = std::make_shared<std::vector<float>>(static_cast<std::size_t>(frames * channels), value);
  return {s, channels, rate};
}

std::vector<float> Mix(AudioMixer& m, int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames * m.outputChannels()), 99.f);
  m.Mix(out.data(), frames);
  return out;
}

TEST(AudioMixer, VoicesAddUpAtTheirVolumesAndMonoFillsBothChannels) {
  AudioMixer m(1000, 2);
  m.Play(Constant(0.5f, 100), 1.f, false);
  m.Play(Constant(0.2f, 100), 0.5f, false);
  std::vector<float> out = Mix(m, 10);
  for (float s : out) EXPECT_NEAR(s, 0.6f, 1e-6f);
  EXPECT_EQ(m.activeVoices(), 2);
}

TEST(AudioMixer, OneShotEndsAfterItsLastFrameAndLoopWraps) {
  AudioMixer m(1000, 1);
  AudioMixer::VoiceId once = m.Play(Constant(0.25f, 30), 1.f, false);
  AudioMixer::VoiceId loop = m.Play(Constant(0.5f, 30), 1.f, true);
  std::vector<float> out = Mix(m, 50);
  EXPECT_NEAR(out[29], 0.75f, 1e-6f);
  EXPECT_NEAR(out[30], 0.5f, 1e-6f);  // one-shot over, loop goes on
  EXPECT_NEAR(out[49], 0.5f, 1e-6f);
  EXPECT_FALSE(m.IsActive(once));
  EXPECT_TRUE(m.IsActive(loop));
  EXPECT_NEAR(m.PositionSeconds(loop), 0.020, 1e-9);  // 50 frames into a 30-frame loop
}

TEST(AudioMixer, PauseHoldsThePositionAndStopEndsTheVoice) {
  AudioMixer m(1000, 1);
  AudioMixer::VoiceId v = m.Play(Constant(0.5f, 100), 1.f, false);
  Mix(m, 10);
  m.SetPaused(v, true);
  std::vector<float> out = Mix(m, 10);
  EXPECT_FLOAT_EQ(out[0], 0.f);
  EXPECT_NEAR(m.PositionSeconds(v), 0.010, 1e-9);
  EXPECT_TRUE(m.IsPaused(v));
  m.SetPaused(v, false);
  EXPECT_NEAR(Mix(m, 1)[0], 0.5f, 1e-6f);
  m.Stop(v);
  EXPECT_FALSE(m.IsActive(v));
  EXPECT_FLOAT_EQ(Mix(m, 1)[0], 0.f);

  // A voice started paused sounds nothing until resumed, from its start position.
  AudioMixer::VoiceId held = m.Play(Constant(0.5f, 100), 1.f, false, 1.f, 0.02, true);
  EXPECT_TRUE(m.IsPaused(held));
  EXPECT_FLOAT_EQ(Mix(m, 10)[0], 0.f);
  EXPECT_NEAR(m.PositionSeconds(held), 0.020, 1e-9);
}

TEST(AudioMixer, AllPausedSilencesEverythingUntilResumed) {
  AudioMixer m(1000, 1);
  AudioMixer::VoiceId v = m.Play(Constant(0.5f, 100), 1.f, false);
  m.SetAllPaused(true);
  EXPECT_FLOAT_EQ(Mix(m, 20)[19], 0.f);
  EXPECT_DOUBLE_EQ(m.PositionSeconds(v), 0.0);
  m.SetAllPaused(false);
  EXPECT_NEAR(Mix(m, 1)[0], 0.5f, 1e-6f);
}

TEST(AudioMixer, ResamplesToTheOutputRateAndPitchScalesIt) {
  // A 500 Hz clip at a 1000 Hz output lasts twice as many output frames; pitch 2 undoes that.
  AudioMixer m(1000, 1);
  AudioMixer::VoiceId slow = m.Play(Constant(0.5f, 50, 1, 500), 1.f, false);
  AudioMixer::VoiceId fast = m.Play(Constant(0.5f, 50, 1, 500), 1.f, false, 2.f);
  Mix(m, 60);
  EXPECT_TRUE(m.IsActive(slow));
  EXPECT_FALSE(m.IsActive(fast));
  EXPECT_NEAR(m.PositionSeconds(slow), 0.060, 1e-9);
}

TEST(AudioMixer, InterpolatesBetweenSourceFrames) {
  auto s = std::make_shared<std::vector<float>>(std::vector<float>{0.f, 1.f, 0.f, 1.f});
  AudioMixer m(1000, 1);
  m.Play({s, 1, 500}, 1.f, false);
  std::vector<float> out = Mix(m, 4);
  EXPECT_NEAR(out[0], 0.f, 1e-6f);
  EXPECT_NEAR(out[1], 0.5f, 1e-6f);
  EXPECT_NEAR(out[2], 1.f, 1e-6f);
  EXPECT_NEAR(out[3], 0.5f, 1e-6f);
}

TEST(AudioMixer, RejectsEmptyBuffersAndKeepsValuesInRange) {
  AudioMixer m(1000, 1);
  EXPECT_EQ(m.Play({nullptr, 1, 1000}, 1.f, false), 0u);
  EXPECT_EQ(m.Play(Constant(0.5f, 0), 1.f, false), 0u);
  EXPECT_EQ(m.Play(Constant(0.5f, 10, 1, 0), 1.f, false), 0u);
  // Volumes are kept within 0..1 (NaN keeps the default) and the sum is clipped.
  m.Play(Constant(0.9f, 10), 5.f, false);
  AudioMixer::VoiceId v = m.Play(Constant(0.9f, 10), std::nanf(""), false);
  EXPECT_NE(v, 0u);
  std::vector<float> out = Mix(m, 1);
  EXPECT_FLOAT_EQ(out[0], 1.f);
}

TEST(AudioMixer, SeekMovesWithinTheBuffer) {
  AudioMixer m(1000, 1);
  AudioMixer::VoiceId loop = m.Play(Constant(0.5f, 100), 1.f, true);
  AudioMixer::VoiceId once = m.Play(Constant(0.5f, 100), 1.f, false, 1.f, 0.05);
  EXPECT_NEAR(m.PositionSeconds(once), 0.05, 1e-9);
  m.Seek(loop, 0.25);  // wraps in a 0.1 s loop
  EXPECT_NEAR(m.PositionSeconds(loop), 0.05, 1e-9);
  m.Seek(once, 1.0);  // clamps to the end: over at the next mix
  Mix(m, 1);
  EXPECT_FALSE(m.IsActive(once));
}

// The sink follows the engine's audio sources: a clip played starts a voice, a one-shot adds one
// beside it, and stopping the source stops them.
TEST(SdlAudioSinkTest, FollowsTheEngineVoices) {
  Engine engine;
  auto owned = SdlAudioSink::WithoutDevice(1000, 1);
  SdlAudioSink* sink = owned.get();
  engine.System<AudioSystem>().SetSink(std::move(owned));
  AudioClip loopClip("loop", 1, 1000, std::vector<float>(1000, 0.25f));
  AudioClip blip("blip", 1, 1000, std::vector<float>(100, 0.5f));

  auto* source = SceneObject::Create("speaker")->Add<AudioSource>();
  source->SetClip(&loopClip);
  source->SetLoop(true);
  source->SetVolume(0.5f);
  source->Play();
  engine.Step(1.f / 60.f);
  EXPECT_EQ(sink->mixer().activeVoices(), 1);
  source->PlayOneShot(&blip);
  engine.Step(1.f / 60.f);
  EXPECT_EQ(sink->mixer().activeVoices(), 2);
  std::vector<float> out(1);
  sink->mixer().Mix(out.data(), 1);
  EXPECT_NEAR(out[0], 0.25f * 0.5f + 0.5f * 0.5f, 1e-5f);

  source->Pause();
  engine.Step(1.f / 60.f);
  sink->mixer().Mix(out.data(), 1);
  EXPECT_FLOAT_EQ(out[0], 0.f);
  // AudioSource::SetTime reaches the device even for a jump within the drift tolerance.
  source->UnPause();
  engine.Step(1.f / 60.f);
  std::uint64_t loopVoice = engine.System<AudioSystem>().voices().front().id;
  source->SetTime(0.1f);
  engine.Step(1.f / 60.f);
  EXPECT_NEAR(sink->DevicePosition(loopVoice), source->time(), 1e-4);
  // Started and paused within one frame: the device's copy is paused from its first frame (the
  // device's thread may mix at any moment, so it must never be seen playing).
  source->Stop();
  source->Play();
  source->Pause();
  engine.Step(1.f / 60.f);
  EXPECT_EQ(sink->mixer().activeVoices(), 1);
  sink->mixer().Mix(out.data(), 1);
  EXPECT_FLOAT_EQ(out[0], 0.f);
  source->Stop();
  engine.Step(1.f / 60.f);
  EXPECT_EQ(sink->mixer().activeVoices(), 0);
}

// A device drifting away from the engine's clock is put back on it.
TEST(SdlAudioSinkTest, CorrectsLargeDriftOnly) {
  auto sink = SdlAudioSink::WithoutDevice(1000, 1);
  AudioClip clip("tone", 1, 1000, std::vector<float>(5000, 0.1f));
  AudioVoice v;
  v.id = 42;
  v.clip = &clip;
  v.position = 1.0;
  sink->SubmitVoices(&v, 1);
  EXPECT_NEAR(sink->DevicePosition(42), 1.0, 1e-9);
  std::vector<float> scratch(100);
  sink->mixer().Mix(scratch.data(), 100);  // the device is now 0.1 s ahead: within tolerance
  sink->SubmitVoices(&v, 1);
  EXPECT_NEAR(sink->DevicePosition(42), 1.1, 1e-9);
  v.position = 2.0;  // the engine is 0.9 s ahead of the device
  sink->SubmitVoices(&v, 1);
  EXPECT_NEAR(sink->DevicePosition(42), 2.0, 1e-9);
  v.position = 2.1;  // a seek by the game is followed exactly, however small
  ++v.seeks;
  sink->SubmitVoices(&v, 1);
  EXPECT_NEAR(sink->DevicePosition(42), 2.1, 1e-9);
  sink->SubmitVoices(nullptr, 0);  // no longer sounding
  EXPECT_EQ(sink->DevicePosition(42), -1.0);
  EXPECT_EQ(sink->mixer().activeVoices(), 0);
}

// Without a sound device the engine keeps its silent sink and says so once.
TEST(SdlAudioSinkTest, NoDeviceGivesNothingAndOneWarning) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Log::Clear();
  auto sink = SdlAudioSink::Open();
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(sink, nullptr);
  EXPECT_EQ(Log::Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(Log::Contains("without sound", LogLevel::Warning));
}

}  // namespace
