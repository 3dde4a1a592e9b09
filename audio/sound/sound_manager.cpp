/*
 * Keeps the sound switch in the preference store and lets sounds through only while it is on. A
 * request event reaches a SoundManager handler, which passes its source to PlaySound, where the
 * switch and a missing source are checked. The switch is read from the store on each call, with no
 * copy held here.
 */
#include "audio/sound/sound_manager.h"

#include "audio/sound/audio_sources.h"
#include "core/events/events.h"
#include "core/pool/pools_manager.h"
#include "engine/content/field_visitor.h"
#include "engine/prefs/prefs.h"

namespace Corvo::Sound {

// A stored value other than 1, such as 2, counts as off.
bool ISoundManager::IsEnabled() const { return engine::Prefs::GetInt(SoundKey, defaultEnabled ? 1 : 0) == 1; }

void ISoundManager::ToogleSound() {
  // Stored before the event is raised, so a handler that asks IsEnabled gets the new state.
  engine::Prefs::SetInt(SoundKey, IsEnabled() ? 0 : 1);
  if (IsEnabled()) Events::SoundEnabled.Call();
  else Events::SoundDisabled.Call();
}

void ISoundManager::PlaySound(IAudioSource* source) {
  if (source && IsEnabled()) source->Play();
}

void ISoundManager::PlaySound(IPoolableAudioSource* source) {
  if (!source) return;
  // The pooled source returns itself only after playing, so when it is not played it must be
  // handed back here.
  if (IsEnabled()) source->Play();
  else Pool::PoolsManager::ReturnElement(source);
}

void ISoundManager::StopSound(IAudioSource* source) {
  if (source && IsEnabled()) source->Stop();
}

void ISoundManager::Fields(engine::FieldVisitor& v, ISoundManager& self) { v("defaultEnabled", self.defaultEnabled); }

void SoundManager::OnCreate() {
  ISoundManager::OnCreate();
  Events::RequestClickSound += Handler(this, &SoundManager::OnRequestClickSound);
  Events::RequestCoinCountChangedSound += Handler(this, &SoundManager::OnRequestCoinCountChangedSound);
  Events::RequestSuccessSound += Handler(this, &SoundManager::OnRequestSuccessSound);
}

void SoundManager::OnRequestClickSound() { PlaySound(click.Get()); }
void SoundManager::OnRequestCoinCountChangedSound() { PlaySound(coinsCountChanged.Get()); }
void SoundManager::OnRequestSuccessSound() { PlaySound(success.Get()); }

void SoundManager::Fields(engine::FieldVisitor& v, SoundManager& self) {
  v("click", self.click);
  v("coinsCountChanged", self.coinsCountChanged);
  v("success", self.success);
}

}  // namespace Corvo::Sound
