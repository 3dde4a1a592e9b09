#pragma once
// The boundary to a sound device. Each frame the audio system hands the sink every voice that is
// sounding or paused; a voice keeps its id from start to end, so a device can keep mixing it
// sample-accurately from its own clock and use `position` to correct drift. The clip pointer is
// valid during the call; a device that mixes on another thread keeps clip->sharedSamples().
#include <cstddef>
#include <cstdint>

namespace engine {

class AudioClip;

struct AudioVoice {
  std::uint64_t id = 0;
  const AudioClip* clip = nullptr;
  double position = 0.0;  // seconds into the clip
  float volume = 1.f;     // effective: source volume x one-shot scale x master, 0 when muted
  float pitch = 1.f;
  bool loop = false;
  bool paused = false;
  // Counts the times the game moved the voice (AudioSource::SetTime): a device seeks to
  // `position` when it changes, however small the jump.
  std::uint32_t seeks = 0;
};

class AudioMixerSink {
 public:
  virtual ~AudioMixerSink() = default;
  virtual void SubmitVoices(const AudioVoice* voices, std::size_t count) = 0;
};

// The default: no device, nothing heard.
class SilentAudioSink final : public AudioMixerSink {
 public:
  void SubmitVoices(const AudioVoice*, std::size_t) override {}
};

}  // namespace engine
