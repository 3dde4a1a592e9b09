/*
 * Tells the engine's content registry which C++ class stands behind each audio type name and which
 * parent type it extends. Where a parent is registered here too, its line comes before those of
 * its children, as with IAudioSource before SimpleAudioSource and DelayAudioSource.
 */
#include "audio/audio_content.h"

#include "audio/sound/audio_sources.h"
#include "audio/sound/sound_manager.h"
#include "audio/vibration/vibration_manager.h"
#include "engine/content/content_registry.h"

namespace Brightfold {

void RegisterAudioContent() {
  using engine::ContentRegistry;
  using namespace Corvo::Sound;
  ContentRegistry::RegisterAbstractComponent<ISoundManager>("ISoundManager", "Base");
  ContentRegistry::RegisterComponent<SoundManager>("SoundManager", "ISoundManager");
  ContentRegistry::RegisterAbstractComponent<IAudioSource>("IAudioSource", "Base");
  ContentRegistry::RegisterComponent<SimpleAudioSource>("SimpleAudioSource", "IAudioSource");
  ContentRegistry::RegisterComponent<DelayAudioSource>("DelayAudioSource", "IAudioSource");
  // Registered as abstract though it has no pure virtual method: its constructor is protected.
  ContentRegistry::RegisterAbstractComponent<IPoolableAudioSource>("IPoolableAudioSource", "PoolableElement");
  ContentRegistry::RegisterComponent<AmbientAudioSource>("AmbientAudioSource", "Behaviour");
  ContentRegistry::RegisterComponent<VibrationManager>("VibrationManager", "Base");
}

}  // namespace Brightfold
