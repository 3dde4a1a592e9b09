#include "core/pool/pooled_particles.h"

#include "core/pool/pools_manager.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/render/particle_system.h"

namespace Corvo::Core {

void AutoReturnablePoolableParticle::Awake() {
  particle = GetComponent<engine::ParticleSystem>();
  if (!particle) engine::Log::Error("AutoReturnablePoolableParticle: no ParticleSystem on its object", gameObject()->name());
}

void AutoReturnablePoolableParticle::Play() {
  engine::ParticleSystem* system = particle.Get();
  if (!system) throw NotImplementedError("Play: " + gameObject()->name() + " has no ParticleSystem");
  system->Play();
  Sequence({Delay(system->main.duration), OnFinish([this] { Pool::PoolsManager::ReturnElement(this); })});
}

void AutoReturnablePoolableParticle::Stop() {
  if (engine::ParticleSystem* system = particle.Get()) system->Stop();
}

void PlayOnEnableParticle::Awake() { particle = GetComponent<engine::ParticleSystem>(); }

void PlayOnEnableParticle::OnEnable() {
  if (engine::ParticleSystem* system = particle.Get()) system->Play();
}

}  // namespace Corvo::Core
