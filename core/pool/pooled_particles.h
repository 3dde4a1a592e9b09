#pragma once
// Particle bursts: AutoReturnablePoolableParticle plays its particle system and returns itself to
// its pool once the system's main duration has passed; a reset that returns it earlier kills that
// timer (deactivation kills its sequences), so it is never returned twice. PlayOnEnableParticle,
// not pooled, plays its particle system every time it is enabled.
#include "core/base/base.h"
#include "core/pool/poolable_element.h"
#include "engine/object/object.h"

namespace engine {
class ParticleSystem;
}

namespace Corvo::Core {

class AutoReturnablePoolableParticle : public Pool::PoolableElement {
 public:
  // Creation hook: finds the particle system on its own object.
  void OnCreate() override;
  void Play();
  void Stop();
  [[nodiscard]] engine::ParticleSystem* GetParticle() const { return particle.Get(); }

 protected:
  engine::Ref<engine::ParticleSystem> particle;
};

class CapacityUpgradeParticle : public AutoReturnablePoolableParticle {};
class PowerUpgradeParticle : public AutoReturnablePoolableParticle {};

class PlayOnEnableParticle : public Base {
 public:
  void OnCreate() override;
  void OnEnable() override;

 private:
  engine::Ref<engine::ParticleSystem> particle;
};

}  // namespace Corvo::Core
