#pragma once
// ParticleSystem: a headless particle simulation whose particles a renderer can draw as
// billboards. Settings are grouped as plain structs (main, emission, shape) with defaults.
//
// Playback: Play() starts a cycle of main.duration seconds (or resumes a paused system). While
// emitting, emission.burstCount particles appear at emission.burstTime of every cycle and
// emission.rateOverTime particles per second in between. A looping system starts the next cycle
// at once; a non-looping one stops emitting at the end of its cycle and stops playing once its
// last particle has died. Stop() ends emission at once (isPlaying() turns false) and lets living
// particles run out; Stop(StopEmittingAndClear) or Clear() also removes them. Deactivating the
// object stops and clears; with main.playOnAwake, enabling it plays.
//
// The simulation runs in the render world's frame step with scaled frame time (or unscaled with
// main.useUnscaledTime), uses its own random generator so it never disturbs the game's, and
// allocates nothing once its particle buffer is reserved (main.maxParticles, at the first Play).
#include <cstdint>
#include <vector>

#include "engine/math/math.h"
#include "engine/object/component.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };
enum class ParticleSystemShapeType { Cone, Sphere };

struct Particle {
  Vector3 position;  // in the simulation space
  Vector3 velocity;
  float age = 0.f;
  float lifetime = 1.f;
  float size = 1.f;
  Color color;
};

class ParticleSystem : public Behaviour {
 public:
  struct MainSettings {
    float duration = 5.f;
    bool loop = true;
    bool playOnAwake = true;
    float startDelay = 0.f;
    float startLifetime = 5.f;
    float startSpeed = 5.f;
    float startSize = 1.f;
    Color startColor = Color::white();
    float gravityModifier = 0.f;
    int maxParticles = 1000;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    bool useUnscaledTime = false;
    std::uint32_t randomSeed = 0;  // 0: derived from the component
  };
  struct EmissionSettings {
    bool enabled = true;
    float rateOverTime = 10.f;
    int burstCount = 0;
    float burstTime = 0.f;
  };
  struct ShapeSettings {
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float angle = 25.f;   // cone spread from the local +z axis, degrees
    float radius = 1.f;   // emission disc (cone) or ball (sphere) radius
  };

  ~ParticleSystem() override;
  void OnEnable() override;
  void OnDisable() override;

  MainSettings main;
  EmissionSettings emission;
  ShapeSettings shape;

  void Play();
  void Pause();
  void Stop(ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Clear();
  // Emits `count` particles now, whether playing or not.
  void Emit(int count);

  [[nodiscard]] bool isPlaying() const { return playing_ && !paused_; }
  [[nodiscard]] bool isPaused() const { return paused_; }
  [[nodiscard]] bool isEmitting() const { return playing_ && emitting_; }
  [[nodiscard]] bool isStopped() const { return !playing_ && particles_.empty(); }
  // Playing, or particles still alive.
  [[nodiscard]] bool IsAlive() const { return playing_ || !particles_.empty(); }
  // Seconds into the current cycle.
  [[nodiscard]] float time() const { return time_; }
  [[nodiscard]] int particleCount() const { return static_cast<int>(particles_.size()); }
  [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }

  // Advances the simulation by dt seconds; called by the render world each frame.
  void Simulate(float dt);

 private:
  void EmitOne(const Matrix4x4& toWorld, bool world);
  void EmitDuring(float from, float to);
  float NextFloat();  // [0, 1)

  std::vector<Particle> particles_;
  float time_ = 0.f;
  float delayLeft_ = 0.f;
  float emitCarry_ = 0.f;
  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = false;
  bool burstDone_ = false;
  std::uint64_t rng_ = 0;
};

}  // namespace engine
