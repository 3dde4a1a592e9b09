#pragma once
// AudioSource: plays an AudioClip (and any number of one-shot clips) on its object.
//
// Playback time follows unscaled frame time times pitch (audio ignores the game's time scale);
// the audio system advances it each frame. Play() starts the clip from the beginning (also when
// already playing); a non-looping clip stops after its length, a looping one wraps. PlayOneShot
// plays another clip once alongside, at volume x volumeScale, without touching the main clip.
// Stop() ends everything and rewinds; Pause() / UnPause() hold and resume everything.
// isPlaying() is true while the main clip or a one-shot sounds and the source is not paused.
// Disabling the source (or deactivating its object) stops it; enabling it plays the clip when
// playOnAwake is set. Up to 16 one-shots sound at once; a newer one replaces the oldest.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/object/component.h"

namespace engine {

class AudioClip;
struct AudioVoice;

class AudioSource : public Behaviour {
 public:
  static constexpr int kMaxOneShots = 16;

  ~AudioSource() override;
  void OnEnable() override;
  void OnDisable() override;

  [[nodiscard]] AudioClip* clip() const;
  // Changing the clip stops the main clip.
  void SetClip(AudioClip* clip);
  [[nodiscard]] float volume() const { return volume_; }
  void SetVolume(float v);  // kept within 0..1
  [[nodiscard]] float pitch() const { return pitch_; }
  void SetPitch(float p);   // kept within 0..3
  [[nodiscard]] bool loop() const { return loop_; }
  void SetLoop(bool on) { loop_ = on; }
  [[nodiscard]] bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
  [[nodiscard]] bool mute() const { return mute_; }
  void SetMute(bool on) { mute_ = on; }
  // 0 plain stereo .. 1 fully positioned in 3D (for the device).
  [[nodiscard]] float spatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float b);

  void Play();
  void PlayOneShot(AudioClip* clip, float volumeScale = 1.f);
  void Stop();
  void Pause();
  void UnPause();
  [[nodiscard]] bool isPlaying() const;
  [[nodiscard]] bool isPaused() const { return paused_; }
  // Seconds into the main clip (0 when stopped); setting it seeks within the clip.
  [[nodiscard]] float time() const { return static_cast<float>(main_.position); }
  void SetTime(float seconds);

  // Advances playback by dt seconds of real time; called by the audio system.
  void Advance(float dt);
  // Appends this source's sounding and paused voices.
  void CollectVoices(std::vector<AudioVoice>& out, float masterVolume) const;

 private:
  struct Voice {
    std::uint64_t id = 0;  // 0: silent slot
    Ref<AudioClip> clip;
    double position = 0.0;
    float volumeScale = 1.f;
    std::uint32_t seeks = 0;
  };
  void AdvanceVoice(Voice& v, double dt, bool looping);

  Ref<AudioClip> clip_;
  float volume_ = 1.f;
  float pitch_ = 1.f;
  bool loop_ = false;
  bool playOnAwake_ = true;
  bool mute_ = false;
  float spatialBlend_ = 0.f;
  bool paused_ = false;
  Voice main_;
  std::array<Voice, kMaxOneShots> oneShots_{};
};

}  // namespace engine
