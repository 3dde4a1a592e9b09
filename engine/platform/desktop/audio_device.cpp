/*
 * Reconciles the engine's submitted voices with mixer voices through a list that pairs their ids.
 * SubmitVoices edits that list, while SDL calls Callback on its own thread and touches only the
 * mixer, whose mutex guards the playback state both sides share. Open brings up the audio
 * subsystem and then the device, and the destructor releases them in reverse.
 */
#include "engine/platform/desktop/audio_device.h"

#include <SDL.h>

#include <cmath>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/log/log.h"

namespace engine::desktop {

SdlAudioSink::SdlAudioSink(int rate, int channels) : mixer_(rate, channels) { voices_.reserve(64); }

std::unique_ptr<SdlAudioSink> SdlAudioSink::WithoutDevice(int rate, int channels) {
  return std::unique_ptr<SdlAudioSink>(new SdlAudioSink(rate, channels));
}

std::unique_ptr<SdlAudioSink> SdlAudioSink::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("no sound device (") + SDL_GetError() + "); the game runs without sound", "audio");
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioSink::Callback;
  // Must exist before the device is opened, because SDL hands its address back to Callback as
  // userdata.
  std::unique_ptr<SdlAudioSink> sink(new SdlAudioSink(want.freq, want.channels));
  // Set before the device is tried, so a failed open still quits the subsystem through the
  // destructor.
  sink->subsystem_ = true;
  want.userdata = sink.get();
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts from the format asked for to whatever the device takes.
  sink->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (sink->device_ == 0) {
    Log::Warning(std::string("no sound device (") + SDL_GetError() + "); the game runs without sound", "audio");
    return nullptr;
  }
  // SDL opens a device paused; Callback starts being called from here on.
  SDL_PauseAudioDevice(sink->device_, 0);
  return sink;
}

SdlAudioSink::~SdlAudioSink() {
  // Closing the device ends the callbacks, which must happen before mixer_ is destroyed.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioSink::Callback(void* self, unsigned char* stream, int bytes) {
  auto* sink = static_cast<SdlAudioSink*>(self);
  // A stereo frame is 8 bytes, so 8192 bytes ask for 1024 frames.
  std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(sink->mixer_.outputChannels());
  sink->mixer_.Mix(reinterpret_cast<float*>(stream), static_cast<int>(static_cast<std::size_t>(bytes) / frameBytes));
}

double SdlAudioSink::DevicePosition(std::uint64_t engineVoiceId) const {
  for (const Mapping& m : voices_)
    if (m.engineId == engineVoiceId && mixer_.IsActive(m.mixerId)) return mixer_.PositionSeconds(m.mixerId);
  return -1.0;
}

void SdlAudioSink::SubmitVoices(const AudioVoice* voices, std::size_t count) {
  for (Mapping& m : voices_) m.seen = false;
  for (std::size_t i = 0; i < count; ++i) {
    const AudioVoice& v = voices[i];
    if (!v.clip) continue;
    Mapping* known = nullptr;
    for (Mapping& m : voices_)
      if (m.engineId == v.id) known = &m;
    if (!known) {
      PcmBuffer pcm{v.clip->sharedSamples(), v.clip->channels(), v.clip->frequency()};
      // Paused from the start: set afterwards, the device's thread could mix it in between.
      AudioMixer::VoiceId id = mixer_.Play(std::move(pcm), v.volume, v.loop, v.pitch, v.position, v.paused);
      // The mixer refused the samples; with no mapping stored, the next submit tries again.
      if (id == 0) continue;
      voices_.push_back({v.id, id, true, v.seeks});
      continue;
    }
    known->seen = true;
    AudioMixer::VoiceId id = known->mixerId;
    mixer_.SetVolume(id, v.volume);
    mixer_.SetPitch(id, v.pitch);
    mixer_.SetLoop(id, v.loop);
    mixer_.SetPaused(id, v.paused);
    if (known->seeks != v.seeks) {
      known->seeks = v.seeks;
      mixer_.Seek(id, v.position);
      continue;
    }
    // The mapping stays while the engine submits the id, so a finished clip is not started anew.
    if (!mixer_.IsActive(id)) {
      // The device ran out of samples before the engine's clock did; nothing to correct.
      continue;
    }
    double drift = mixer_.PositionSeconds(id) - v.position;
    double length = v.clip->length();
    // Takes the short way round the loop: in a 10 s clip, 9.9 s against 0.1 s is a drift of -0.2
    // s, not 9.8 s, so no seek follows.
    if (v.loop && length > 0) drift = std::remainder(drift, length);
    if (std::fabs(drift) > kMaxDrift) mixer_.Seek(id, v.position);
  }
  // Voices the engine no longer sounds are stopped.
  for (std::size_t i = 0; i < voices_.size();) {
    if (voices_[i].seen) {
      ++i;
      continue;
    }
    mixer_.Stop(voices_[i].mixerId);
    // The last entry fills the gap, and i stays put so that entry is checked too.
    voices_[i] = voices_.back();
    voices_.pop_back();
  }
}

}  // namespace engine::desktop
