#pragma once
// The game's wrappers around the engine's audio source on their own object. Screens never hold a
// sound: they raise a request event, and the sound manager plays its source through these.
//
//   IAudioSource          a Base component: finds `audioSource` at creation and follows the sound
//                         switch (OnSoundEnabled / OnSoundDisabled, empty by default) from creation
//                         to destruction; Play / Pause / Stop are its kinds'.
//   SimpleAudioSource     Play / Pause / Stop go straight to the engine's source.
//   DelayAudioSource      plays at most once per `delay` seconds: Play starts the sequence "d" (one
//                         delay) and plays the source; while "d" runs further Play calls are
//                         ignored. Pause does nothing; Stop stops the source and keeps the throttle.
//   IPoolableAudioSource  a pooled one-shot: Play plays the source, then after the clip's length
//                         the element returns to its pool. Follows the switch like IAudioSource.
//   AmbientAudioSource    a background loop that follows the switch by itself: switched off it
//                         stops, switched on it plays from the start; on its first frame it plays
//                         when sound is on and stops otherwise.
// A missing engine source makes every operation do nothing.
#include <string_view>

#include "core/base/base.h"
#include "core/pool/poolable_element.h"
#include "engine/object/object.h"

namespace engine {
class AudioSource;
class FieldVisitor;
}  // namespace engine

namespace Corvo::Sound {

// What both source families share: the engine source on the same object, found at creation, and
// the sound switch followed from creation to destruction.
template <class BaseT>
class SoundSwitchFollower : public BaseT {
 public:
  engine::Ref<engine::AudioSource> audioSource;

  void OnCreate() override;
  void OnDestroy() override;
  virtual void OnSoundEnabled() {}
  virtual void OnSoundDisabled() {}

 protected:
  SoundSwitchFollower() = default;
};

class IAudioSource : public SoundSwitchFollower<Core::Base> {
 public:
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;

 protected:
  IAudioSource() = default;
};

class SimpleAudioSource : public IAudioSource {
 public:
  void Play() override;
  void Pause() override;
  void Stop() override;
};

class DelayAudioSource : public IAudioSource {
 public:
  static constexpr std::string_view DelayStringId = "d";
  float delay = 0.1f;  // seconds between two sounds at least

  void Play() override;
  void Pause() override {}
  void Stop() override;

  static void Fields(engine::FieldVisitor& v, DelayAudioSource& self);
};

class IPoolableAudioSource : public SoundSwitchFollower<Pool::PoolableElement> {
 public:
  // Plays the clip, then returns this element to its pool once the clip's length has passed.
  virtual void Play();

 protected:
  IPoolableAudioSource() = default;
};

class AmbientAudioSource : public engine::Behaviour {
 public:
  engine::Ref<engine::AudioSource> source;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;
  void OnSoundEnabled();
  void OnSoundDisabled();
};

}  // namespace Corvo::Sound
