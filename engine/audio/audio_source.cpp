/*
 * Each source holds one main voice and a fixed set of one-shot voices, where id 0 marks a silent
 * slot. Enabling a source adds it to the audio system's list. The system then calls Advance to
 * move the positions and CollectVoices to append the live voices for the sink. One paused flag
 * holds the main voice and the one-shots together.
 */
#include "engine/audio/audio_source.h"

#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_system.h"
#include "engine/log/log.h"
#include "engine/object/scene_object.h"

namespace engine {
namespace {
void RemoveFromSystem(AudioSource* s) {
  if (Engine* e = Engine::TryCurrent())
    if (AudioSystem* a = e->FindSystem<AudioSystem>()) a->sources.Remove(s);
}
}  // namespace

AudioSource::~AudioSource() { RemoveFromSystem(this); }

void AudioSource::OnEnable() {
  if (AudioSystem* a = AudioSystem::Current()) a->sources.Add(this);
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
  Stop();
  RemoveFromSystem(this);
}

AudioClip* AudioSource::clip() const { return clip_.Get(); }

// Setting the clip already in place returns early, so playback is not interrupted. One-shots keep
// sounding through a real change.
void AudioSource::SetClip(AudioClip* clip) {
  if (clip_.Get() == clip) return;
  clip_ = clip;
  main_ = Voice{};
}

void AudioSource::SetVolume(float v) {
  if (std::isfinite(v)) volume_ = engine::Clamp01(v);
}
void AudioSource::SetPitch(float p) {
  if (std::isfinite(p)) pitch_ = engine::Clamp(p, 0.f, 3.f);
}
void AudioSource::SetSpatialBlend(float b) {
  if (std::isfinite(b)) spatialBlend_ = engine::Clamp01(b);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource.Play on a disabled source is ignored", sceneObject() ? sceneObject()->name() : "");
    return;
  }
  paused_ = false;
  AudioClip* c = clip_.Get();
  if (!c) {
    main_ = Voice{};
    return;
  }
  // A fresh id makes this a new voice to the device, so a repeated Play restarts from 0.
  main_ = Voice{AudioSystem::NextVoiceId(), c, 0.0, 1.f};
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource.PlayOneShot on a disabled source is ignored", sceneObject() ? sceneObject()->name() : "");
    return;
  }
  // Ids only grow, so the lowest one belongs to the oldest one-shot: with ids 40 to 55 filling the
  // slots, 40 is replaced.
  Voice* slot = &oneShots_[0];
  for (Voice& v : oneShots_) {
    if (v.id == 0) {
      slot = &v;
      break;
    }
    if (v.id < slot->id) slot = &v;
  }
  *slot = Voice{AudioSystem::NextVoiceId(), clip, 0.0, std::isfinite(volumeScale) ? std::max(volumeScale, 0.f) : 1.f};
}

void AudioSource::Stop() {
  main_ = Voice{};
  for (Voice& v : oneShots_) v = Voice{};
  paused_ = false;
}

void AudioSource::Pause() {
  if (isPlaying()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  if (main_.id != 0) return true;
  for (const Voice& v : oneShots_)
    if (v.id != 0) return true;
  return false;
}

void AudioSource::SetTime(float seconds) {
  AudioClip* c = clip_.Get();
  if (!c || !std::isfinite(seconds)) return;
  main_.position = engine::Clamp(seconds, 0.f, c->length());
  ++main_.seeks;
}

void AudioSource::AdvanceVoice(Voice& v, double dt, bool looping) {
  if (v.id == 0) return;
  AudioClip* c = v.clip.Get();
  if (!c) {
    v = Voice{};
    return;
  }
  const double length = c->length();
  v.position += dt;
  if (v.position < length) return;
  // The overshoot is kept: at 1.9 s of a 2 s clip, a step of 0.25 gives 2.15, which wraps to 0.15.
  // A zero-length clip goes silent even when looping, since fmod by 0 gives NaN.
  if (looping && length > 0.0) v.position = std::fmod(v.position, length);
  else v = Voice{};
}

void AudioSource::Advance(float dt) {
  if (paused_ || !(dt > 0.f)) return;
  const double step = static_cast<double>(dt) * pitch_;
  AdvanceVoice(main_, step, loop_);
  for (Voice& v : oneShots_) AdvanceVoice(v, step, false);
}

void AudioSource::CollectVoices(std::vector<AudioVoice>& out, float masterVolume) const {
  auto add = [&](const Voice& v, bool looping) {
    const AudioClip* c = v.clip.Get();
    if (v.id == 0 || !c) return;
    AudioVoice a;
    a.id = v.id;
    a.clip = c;
    a.position = v.position;
    // A muted voice is still submitted, at volume 0, so its position keeps moving. Volume 0.5,
    // scale 0.8 and master 0.5 give 0.2.
    a.volume = mute_ ? 0.f : volume_ * v.volumeScale * masterVolume;
    a.pitch = pitch_;
    a.loop = looping;
    a.paused = paused_;
    a.seeks = v.seeks;
    out.push_back(a);
  };
  add(main_, loop_);
  for (const Voice& v : oneShots_) add(v, false);
}

}  // namespace engine
