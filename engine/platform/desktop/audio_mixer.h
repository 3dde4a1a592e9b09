#pragma once
// AudioMixer: mixes any number of voices into interleaved float frames for the sound device.
//
// A voice plays one PCM buffer (shared, so freeing the clip that made it never pulls the samples
// from under the mixer) once or looping, at its own volume and pitch, resampled linearly to the
// output rate. Voices can be paused, resumed and stopped; a one-shot voice ends by itself after
// its last frame. The whole mixer can be paused (the application going to the background).
// Every call is thread-safe: the device's thread calls Mix while the game thread changes voices.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine::desktop {

// Interleaved samples in -1..1, shared with the clip they come from.
struct PcmBuffer {
  std::shared_ptr<const std::vector<float>> samples;
  int channels = 1;
  int sampleRate = 44100;
  [[nodiscard]] std::size_t frames() const {
    return samples && channels > 0 ? samples->size() / static_cast<std::size_t>(channels) : 0;
  }
};

class AudioMixer {
 public:
  using VoiceId = std::uint32_t;  // 0 is never a voice

  explicit AudioMixer(int outputRate = 48000, int outputChannels = 2);

  // Starts a voice `startSeconds` into the buffer (held from its first frame when `paused`); 0
  // when the buffer is empty or malformed.
  VoiceId Play(PcmBuffer pcm, float volume, bool loop, float pitch = 1.f, double startSeconds = 0.0, bool paused = false);
  // Moves a voice to `seconds` into its buffer (wrapped for looping voices).
  void Seek(VoiceId voice, double seconds);
  void Stop(VoiceId voice);
  void StopAll();
  void SetPaused(VoiceId voice, bool paused);
  void SetVolume(VoiceId voice, float volume);
  void SetPitch(VoiceId voice, float pitch);
  void SetLoop(VoiceId voice, bool loop);
  // Playing, or paused without being stopped; false once a one-shot voice has finished.
  [[nodiscard]] bool IsActive(VoiceId voice) const;
  [[nodiscard]] bool IsPaused(VoiceId voice) const;
  // Seconds into the voice's buffer; 0 for voices that are gone.
  [[nodiscard]] double PositionSeconds(VoiceId voice) const;
  [[nodiscard]] int activeVoices() const;

  void SetMasterVolume(float volume);
  void SetAllPaused(bool paused);

  // Fills `frames` output frames (interleaved, outputChannels each), overwriting `out`.
  void Mix(float* out, int frames);

  [[nodiscard]] int outputRate() const { return outputRate_; }
  [[nodiscard]] int outputChannels() const { return outputChannels_; }

 private:
  struct Voice {
    VoiceId id = 0;
    PcmBuffer pcm;
    double position = 0;  // in source frames
    float volume = 1.f;
    float pitch = 1.f;
    bool loop = false;
    bool paused = false;
  };
  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;
  int outputRate_;
  int outputChannels_;
  float master_ = 1.f;
  bool allPaused_ = false;
};

}  // namespace engine::desktop
