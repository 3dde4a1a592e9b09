/*
 * Two particle components: one plays its system and returns itself to the pool after a delay, the
 * other plays whenever it is enabled.
 */
#include "core/pool/pooled_particles.h"

#include "core/pool/pools_manager.h"
#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "engine/render/particle_system.h"

namespace Corvo::Core {

void AutoReturnablePoolableParticle::OnCreate() {
  particle = Get<engine::ParticleSystem>();
  if (!particle) engine::Log::Error("AutoReturnablePoolableParticle: no ParticleSystem on its object", sceneObject()->name());
}

void AutoReturnablePoolableParticle::Play() {
  engine::ParticleSystem* system = particle.Get();
  if (!system) throw NotImplementedError("Play: " + sceneObject()->name() + " has no ParticleSystem");
  system->Play();
  // The wait is the system's main duration, counted from this call.
  Sequence({Delay(system->main.duration), OnFinish([this] { Pool::PoolsManager::ReturnElement(this); })});
}

// The pending return is not cancelled here, so a stopped element still goes back when its delay
// ends.
void AutoReturnablePoolableParticle::Stop() {
  if (engine::ParticleSystem* system = particle.Get()) system->Stop();
}

void PlayOnEnableParticle::OnCreate() { particle = Get<engine::ParticleSystem>(); }

void PlayOnEnableParticle::OnEnable() {
  if (engine::ParticleSystem* system = particle.Get()) system->Play();
}

}  // namespace Corvo::Core
