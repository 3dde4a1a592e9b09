/*
 * Plays, pauses and stops the engine's audio source that sits on the same object, and ties these
 * components to the global sound switch. At creation a component looks up its source and
 * subscribes to both switch events; at destruction it unsubscribes, so that no event reaches a
 * dead object. The lookup result is shared by the later calls, which test it for null each time.
 */
#include "audio/sound/audio_sources.h"

#include "audio/sound/sound_manager.h"
#include "core/events/events.h"
#include "core/pool/pools_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/field_visitor.h"

namespace Corvo::Sound {

namespace {
// Calls made through these member pointers are still virtual, so an override in a derived source
// gets the event although the base subscribed.
template <class Source>
void SubscribeToSwitch(Source* s) {
  Events::SoundEnabled += Handler(s, &Source::OnSoundEnabled);
  Events::SoundDisabled += Handler(s, &Source::OnSoundDisabled);
}
template <class Source>
void UnsubscribeFromSwitch(Source* s) {
  Events::SoundEnabled -= Handler(s, &Source::OnSoundEnabled);
  Events::SoundDisabled -= Handler(s, &Source::OnSoundDisabled);
}
}  // namespace

template <class BaseT>
void SoundSwitchFollower<BaseT>::OnCreate() {
  audioSource = this->template Get<engine::AudioSource>();
  SubscribeToSwitch(this);
}

template <class BaseT>
void SoundSwitchFollower<BaseT>::OnDestroy() {
  UnsubscribeFromSwitch(this);
}

// The member bodies are visible only here, so a follower over a third base type needs its own
// line.
template class SoundSwitchFollower<Core::Base>;
template class SoundSwitchFollower<Pool::PoolableElement>;

void SimpleAudioSource::Play() {
  if (engine::AudioSource* s = audioSource.Get()) s->Play();
}
void SimpleAudioSource::Pause() {
  if (engine::AudioSource* s = audioSource.Get()) s->Pause();
}
void SimpleAudioSource::Stop() {
  if (engine::AudioSource* s = audioSource.Get()) s->Stop();
}

// With a delay of 0.1, calls at 0, 0.05 and 0.12 seconds play, get ignored and play again.
void DelayAudioSource::Play() {
  if (ContainsSequence(DelayStringId)) return;
  Sequence({Delay(delay)}).Id(DelayStringId);
  if (engine::AudioSource* s = audioSource.Get()) s->Play();
}

void DelayAudioSource::Stop() {
  if (engine::AudioSource* s = audioSource.Get()) s->Stop();
}

void DelayAudioSource::Fields(engine::FieldVisitor& v, DelayAudioSource& self) { v("delay", self.delay); }

void IPoolableAudioSource::Play() {
  engine::AudioSource* s = audioSource.Get();
  if (s) s->Play();
  // With no source or no clip the wait is 0, so the element still goes back to its pool.
  const engine::AudioClip* clip = s ? s->clip() : nullptr;
  Sequence({Delay(clip ? clip->length() : 0.f), OnFinish([this] { Pool::PoolsManager::ReturnElement(this); })});
}

void AmbientAudioSource::OnCreate() {
  source = Get<engine::AudioSource>();
  SubscribeToSwitch(this);
}

void AmbientAudioSource::OnFirstFrame() {
  // The events report only changes, so the starting state has to be asked for. No manager counts
  // as off.
  const ISoundManager* manager = ISoundManager::GetInstance();
  if (manager && manager->IsEnabled()) OnSoundEnabled();
  else OnSoundDisabled();
}

void AmbientAudioSource::OnDestroy() { UnsubscribeFromSwitch(this); }

void AmbientAudioSource::OnSoundEnabled() {
  if (engine::AudioSource* s = source.Get()) s->Play();
}

void AmbientAudioSource::OnSoundDisabled() {
  if (engine::AudioSource* s = source.Get()) s->Stop();
}

}  // namespace Corvo::Sound
