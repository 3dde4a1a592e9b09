/*
 * Emits particles from a cone or sphere, then ages, moves and removes them as time advances.
 * Enabling registers the component with the current render world, and disabling or destroying it
 * removes it. Simulate() first updates living particles, then feeds the elapsed time, cut at cycle
 * ends, to EmitDuring(), which calls EmitOne() for each particle due. Living particles keep moving
 * after Stop(), because only emission depends on the playing state.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render_world.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {
constexpr float kGravity = -9.81f;
// Loop cycles handled per step at most, so a tiny duration cannot stall the frame.
constexpr int kMaxCyclesPerStep = 64;
}  // namespace

ParticleSystem::~ParticleSystem() { RemoveFromRenderWorld<ParticleSystem>(this, &RenderWorld::particleSystems); }

void ParticleSystem::OnEnable() {
  if (RenderWorld* w = RenderWorld::Current()) w->particleSystems.Add(this);
  if (main.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
  RemoveFromRenderWorld<ParticleSystem>(this, &RenderWorld::particleSystems);
}

float ParticleSystem::NextFloat() {
  // PCG-style 64-bit LCG with an xorshift output.
  rng_ = rng_ * 6364136223846793005ULL + 1442695040888963407ULL;
  std::uint32_t x = static_cast<std::uint32_t>((rng_ ^ (rng_ >> 22)) >> (22 + (rng_ >> 61)));
  // Keeps the top 24 bits, which a float holds exactly, so the largest result is 16777215 /
  // 16777216 and 1 is never returned.
  return static_cast<float>(x >> 8) * (1.f / 16777216.f);
}

void ParticleSystem::Play() {
  if (paused_) {
    paused_ = false;
    return;
  }
  if (playing_) return;
  // Zero marks an unseeded generator. The state survives Stop(), so a second Play() continues the
  // random sequence instead of repeating it.
  if (rng_ == 0) rng_ = main.randomSeed != 0 ? main.randomSeed : 0x9e3779b97f4a7c15ULL ^ serial();
  std::size_t cap = static_cast<std::size_t>(std::max(main.maxParticles, 0));
  if (particles_.capacity() < cap) particles_.reserve(cap);
  playing_ = true;
  emitting_ = true;
  time_ = 0.f;
  delayLeft_ = std::max(main.startDelay, 0.f);
  emitCarry_ = 0.f;
  burstDone_ = false;
}

void ParticleSystem::Pause() {
  if (playing_) paused_ = true;
}

void ParticleSystem::Stop(ParticleSystemStopBehavior behavior) {
  playing_ = false;
  paused_ = false;
  emitting_ = false;
  time_ = 0.f;
  if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) particles_.clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  if (rng_ == 0) rng_ = main.randomSeed != 0 ? main.randomSeed : 0x9e3779b97f4a7c15ULL ^ serial();
  Transform* t = transform();
  Matrix4x4 toWorld = t ? t->localToWorldMatrix() : Matrix4x4(1.f);
  bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
  for (int i = 0; i < count; ++i) EmitOne(toWorld, world);
}

void ParticleSystem::EmitOne(const Matrix4x4& toWorld, bool world) {
  // At the limit a particle is skipped without being queued, so no backlog bursts out when room
  // appears.
  if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
  Vector3 pos, dir;
  if (shape.shapeType == ParticleSystemShapeType::Sphere) {
    // Uniform direction, uniform position within the ball along it.
    float z = NextFloat() * 2.f - 1.f, a = NextFloat() * 6.2831853f;
    float r = std::sqrt(std::max(0.f, 1.f - z * z));
    dir = {r * std::cos(a), r * std::sin(a), z};
    // Volume grows with the cube of the radius, so the cube root keeps the density even: a draw of
    // 0.125 lands at half the radius.
    pos = dir * (shape.radius * std::cbrt(NextFloat()));
  } else {
    // The square root does the same for the disc's area: a draw of 0.25 gives d = 0.5, and with a
    // 25 degree angle a lean of 12.5.
    float a = NextFloat() * 6.2831853f, d = std::sqrt(NextFloat());
    Vector3 radial{std::cos(a), std::sin(a), 0.f};
    pos = radial * (shape.radius * d);
    // Particles from the rim lean out by the full cone angle, those from the centre go straight.
    float lean = shape.angle * kDeg2Rad * d;
    dir = Vector3(0, 0, std::cos(lean)) + radial * std::sin(lean);
  }
  Particle p;
  if (world) {
    p.position = Vector3(toWorld * Vector4(pos, 1.f));
    // A w of 0 leaves out the translation, and normalising afterwards keeps the object's scale
    // from changing the speed.
    p.velocity = Vec3::Normalized(Vector3(toWorld * Vector4(dir, 0.f))) * main.startSpeed;
  } else {
    p.position = pos;
    p.velocity = dir * main.startSpeed;
  }
  p.age = 0.f;
  p.lifetime = std::max(main.startLifetime, 1e-4f);
  p.size = main.startSize;
  p.color = main.startColor;
  particles_.push_back(p);
}

void ParticleSystem::EmitDuring(float from, float to) {
  if (!emission.enabled) return;
  Transform* t = transform();
  Matrix4x4 toWorld = t ? t->localToWorldMatrix() : Matrix4x4(1.f);
  bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
  // Both ends count, so a burst at time 0 or exactly at the cycle's end still fires; burstDone_
  // stops it firing twice when two steps share that boundary.
  if (!burstDone_ && emission.burstCount > 0 && emission.burstTime >= from && emission.burstTime <= to) {
    burstDone_ = true;
    for (int i = 0; i < emission.burstCount; ++i) EmitOne(toWorld, world);
  }
  if (emission.rateOverTime > 0.f) {
    // Fractions carry over between steps: at 10 per second and 0.016 s steps each adds 0.16, so
    // the seventh reaches 1.12, emits one and keeps 0.12.
    emitCarry_ += (to - from) * emission.rateOverTime;
    while (emitCarry_ >= 1.f) {
      emitCarry_ -= 1.f;
      EmitOne(toWorld, world);
    }
  }
}

void ParticleSystem::Simulate(float dt) {
  // Written as a negation so that NaN is rejected along with zero and negative steps.
  if (!(dt > 0.f) || paused_) return;

  // Age and move living particles (those emitted below start next step).
  if (!particles_.empty()) {
    Vector3 gravity{0, kGravity * main.gravityModifier, 0};
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local && transform())
      gravity = transform()->InverseTransformDirection(gravity);
    std::size_t i = 0;
    while (i < particles_.size()) {
      Particle& p = particles_[i];
      p.age += dt;
      if (p.age >= p.lifetime) {
        // The last particle fills the gap, which avoids shifting the rest but does not keep their
        // order. The index stays put because the moved particle has not been updated yet.
        p = particles_.back();
        particles_.pop_back();
        continue;
      }
      p.velocity += gravity * dt;
      p.position += p.velocity * dt;
      ++i;
    }
  }

  if (!playing_) return;
  float remaining = dt;
  if (delayLeft_ > 0.f) {
    // Only the delay is taken from the step: with 0.1 s left and a 0.25 s step, 0.15 s still goes
    // to emission. Looping does not start the delay again.
    float used = std::min(delayLeft_, remaining);
    delayLeft_ -= used;
    remaining -= used;
  }
  const float duration = std::max(main.duration, 1e-3f);
  for (int cycle = 0; remaining > 0.f && emitting_ && cycle < kMaxCyclesPerStep; ++cycle) {
    // Steps are cut at the cycle's end so each cycle gets its own burst: at 4.9 of 5 s, a 0.2 s
    // step becomes 0.1 s before the wrap and 0.1 s after.
    float step = std::min(remaining, duration - time_);
    float from = time_;
    time_ += step;
    remaining -= step;
    EmitDuring(from, time_);
    if (time_ >= duration) {
      if (main.loop) {
        time_ = 0.f;
        burstDone_ = false;
      } else {
        time_ = duration;
        emitting_ = false;
      }
    }
  }
  // A finished non-looping system counts as playing until its last particle is gone.
  if (!emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace engine
