#pragma once
// MixerSink: the engine's audio sink in front of an AudioMixer, keeping the mixer's voices in
// step with the engine's. A sound device pulls the mixer (SDL's callback on the desktop, a Web
// Audio node in the browser).
//
// Each frame the audio system submits the voices that sound or are paused. A voice id seen for
// the first time starts a mixer voice at the voice's position; known ids update volume, pitch,
// loop and pause; ids no longer submitted stop. The device keeps its own clock between frames and
// is put back on the engine's position only when the two drift apart by more than kMaxDrift, or
// when the game moved the voice (AudioVoice::seeks changed).
#include <cstdint>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/platform/desktop/audio_mixer.h"

namespace engine::desktop {

class MixerSink : public AudioMixerSink {
 public:
  static constexpr double kMaxDrift = 0.25;  // seconds

  MixerSink(int rate, int channels);

  void SubmitVoices(const AudioVoice* voices, std::size_t count) override;
  // Holds all output (the application in the background) and resumes it.
  void SetPaused(bool paused) { mixer_.SetAllPaused(paused); }
  [[nodiscard]] AudioMixer& mixer() { return mixer_; }
  // Seconds into the clip of the device's copy of an engine voice; -1 when it has none.
  [[nodiscard]] double DevicePosition(std::uint64_t engineVoiceId) const;

 protected:
  AudioMixer mixer_;

 private:
  struct Mapping {
    std::uint64_t engineId;
    AudioMixer::VoiceId mixerId;
    bool seen;
    std::uint32_t seeks;
  };
  std::vector<Mapping> voices_;
};

}  // namespace engine::desktop
