#pragma once
// SdlAudioSink: the engine's audio sink on an SDL sound device, mixing with an AudioMixer on the
// device's thread.
//
// Each frame the audio system submits the voices that sound or are paused. A voice id seen for
// the first time starts a mixer voice at the voice's position; known ids update volume, pitch,
// loop and pause; ids no longer submitted stop. The device keeps its own clock between frames and
// is put back on the engine's position only when the two drift apart by more than kMaxDrift, or
// when the game moved the voice (AudioVoice::seeks changed).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/platform/desktop/audio_mixer.h"

namespace engine::desktop {

class SdlAudioSink final : public AudioMixerSink {
 public:
  static constexpr double kMaxDrift = 0.25;  // seconds

  // Opens the default output; nullptr, with one warning logged, when there is no sound device
  // (the engine then keeps its silent sink and the game runs without sound).
  [[nodiscard]] static std::unique_ptr<SdlAudioSink> Open();
  ~SdlAudioSink() override;
  SdlAudioSink(const SdlAudioSink&) = delete;
  SdlAudioSink& operator=(const SdlAudioSink&) = delete;

  void SubmitVoices(const AudioVoice* voices, std::size_t count) override;
  // Holds all output (the application in the background) and resumes it.
  void SetPaused(bool paused) { mixer_.SetAllPaused(paused); }
  [[nodiscard]] AudioMixer& mixer() { return mixer_; }
  // Seconds into the clip of the device's copy of an engine voice; -1 when it has none.
  [[nodiscard]] double DevicePosition(std::uint64_t engineVoiceId) const;

  // The voice bookkeeping without a device, for tests: the mixer is then pulled by hand.
  [[nodiscard]] static std::unique_ptr<SdlAudioSink> WithoutDevice(int rate = 48000, int channels = 2);

 private:
  SdlAudioSink(int rate, int channels);
  static void Callback(void* self, unsigned char* stream, int bytes);

  struct Mapping {
    std::uint64_t engineId;
    AudioMixer::VoiceId mixerId;
    bool seen;
    std::uint32_t seeks;
  };
  AudioMixer mixer_;
  std::vector<Mapping> voices_;
  unsigned device_ = 0;
  bool subsystem_ = false;
};

}  // namespace engine::desktop
