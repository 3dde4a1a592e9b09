// Particle system playback: duration, looping, stopping, emission and motion.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/render/particle_system.h"

using namespace engine;

namespace {

// Checks particle playback by stepping the engine in fixed frames of 0.05 s and comparing counts,
// times and positions. The fixture supplies a system that neither starts by itself nor emits, so a
// test turns on just the emission it needs and then calls Play. The first step after Play emits a
// burst without ageing it, and later steps move and age the particles. Playing, emitting and
// having live particles are separate conditions, and the tests on stopping follow how they end at
// different moments.
constexpr float kFrame = 0.05f;

class Particles : public ::testing::Test {
 protected:
  Engine engine;
  // Created inactive so that SetUp can turn off playOnAwake before the object is activated, the
  // moment at which a system with that flag starts playing.
  SceneObject* go = SceneObject::CreateInactive("fx");
  ParticleSystem* ps = go->Add<ParticleSystem>();
  void SetUp() override {
    ps->main.playOnAwake = false;
    ps->emission.rateOverTime = 0.f;
    go->SetActive(true);
  }
  // Steps until `seconds` have passed.
  void Run(float seconds) { engine.Run(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }
};

TEST_F(Particles, NonLoopingSystemStopsAfterItsDurationOnceItsParticlesHaveDied) {
  ps->main.loop = false;
  ps->main.duration = 1.f;
  ps->main.startLifetime = 0.5f;
  ps->emission.rateOverTime = 20.f;
  ps->Play();
  Run(0.5f);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_TRUE(ps->isEmitting());
  EXPECT_GT(ps->particleCount(), 0);
  Run(0.6f);  // 1.1 s: the cycle is over, the last particles still live
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  // The playback time is held at the duration while the last particles run out, and does not
  // follow the 1.1 s that have passed.
  EXPECT_FLOAT_EQ(ps->time(), 1.f);
  EXPECT_GT(ps->particleCount(), 0);
  Run(0.5f);  // 1.6 s: every particle has outlived its 0.5 s
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(Particles, EmptyNonLoopingSystemStopsAtItsDuration) {
  ps->main.loop = false;
  ps->main.duration = 0.3f;
  ps->Play();
  Run(0.25f);
  EXPECT_TRUE(ps->isPlaying());
  // Two more frames take the total from 0.25 s to 0.35 s, past the duration. With no particles to
  // wait for, the system stops straight away.
  Run(0.1f);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, LoopingSystemKeepsPlayingAndBurstsEveryCycle) {
  ps->main.duration = 1.f;
  ps->main.startLifetime = 0.3f;
  ps->emission.burstCount = 7;
  ps->Play();
  engine.Step(kFrame);
  EXPECT_EQ(ps->particleCount(), 7);
  Run(0.5f);
  EXPECT_EQ(ps->particleCount(), 0) << "the burst has died out";
  // This makes 21 frames, or 1.05 s, since Play. The second burst has just fired and is well
  // within its 0.3 s lifetime, so exactly 7 particles are alive.
  Run(0.5f);  // into the second cycle
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 7);
  Run(3.f);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_LT(ps->time(), 1.f);
}

TEST_F(Particles, RateOverTimeEmitsThatManyPerSecond) {
  ps->main.startLifetime = 10.f;
  ps->emission.rateOverTime = 30.f;
  ps->Play();
  Run(1.f);
  EXPECT_NEAR(ps->particleCount(), 30, 1);
  // The long lifetime means that none die in these two seconds. The rate alone would reach about
  // 60, so a count of 40 comes from the cap.
  ps->main.maxParticles = 40;
  Run(1.f);
  EXPECT_EQ(ps->particleCount(), 40) << "capped at maxParticles";
}

TEST_F(Particles, StopEndsEmissionAtOnceAndLetsParticlesRunOut) {
  ps->main.startLifetime = 0.4f;
  ps->emission.burstCount = 5;
  ps->Play();
  engine.Step(kFrame);
  // The plain Stop ends playback but keeps the five particles, so isPlaying is false while IsAlive
  // is still true.
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->IsAlive());
  EXPECT_EQ(ps->particleCount(), 5);
  Run(0.5f);
  EXPECT_FALSE(ps->IsAlive());

  ps->Play();
  engine.Step(kFrame);
  ps->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, PlayOnAwakePlaysOnEnableAndDeactivationClears) {
  ps->main.playOnAwake = true;
  ps->emission.burstCount = 3;
  // SetUp has already activated the object with the flag off, so it takes another round of
  // deactivating and activating for playOnAwake to act.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  engine.Step(kFrame);
  EXPECT_EQ(ps->particleCount(), 3);
  go->SetActive(false);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, ParticlesMoveAtStartSpeedAndFallWithGravity) {
  ps->main.startSpeed = 2.f;
  ps->main.startLifetime = 10.f;
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  // With no spread and no radius the particle starts exactly at the emitter and flies straight
  // along its forward axis, which makes its path predictable.
  ps->shape.angle = 0.f;
  ps->shape.radius = 0.f;
  go->transform()->SetPosition({10, 0, 0});
  go->transform()->SetEulerAngles({-90, 0, 0});  // local +z points up
  ps->emission.burstCount = 1;
  ps->Play();
  // This step is kept apart from the run so that the particle's age is 1 s at the checks: 2 units
  // per second then put it at height 2.
  engine.Step(kFrame);  // emitted at the emitter
  Run(1.f);
  ASSERT_EQ(ps->particleCount(), 1);
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(p.position.x, 10.f, 1e-4f);
  EXPECT_NEAR(p.position.y, 2.f, 1e-3f);
  EXPECT_NEAR(p.age, 1.f, 1e-4f);

  // Gravity bends the path down: starting straight up at 2 m/s, after 1 s it is 2 - 9.81 / 2 lower
  // (explicit steps land within half a frame's fall of the exact value).
  ps->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
  ps->main.gravityModifier = 1.f;
  ps->Play();
  engine.Step(kFrame);
  Run(1.f);
  ASSERT_EQ(ps->particleCount(), 1);
  // The expected height is 2 - 4.905 = -2.905, and the tolerance of 9.81 * 0.05, about 0.49,
  // allows for the error of stepping in frames.
  EXPECT_NEAR(ps->particles()[0].position.y, 2.f - 9.81f * 0.5f, 9.81f * kFrame);
}

TEST_F(Particles, ScaledTimeStopsWithTheTimeScaleUnlessUnscaled) {
  ps->main.startLifetime = 10.f;
  ps->emission.rateOverTime = 10.f;
  ps->Play();
  Time::SetTimeScale(0.f);
  Run(1.f);
  EXPECT_EQ(ps->particleCount(), 0);
  // The second spent at time scale 0 is not made up afterwards: one unscaled second at 10 per
  // second gives about 10 particles, not 20.
  ps->main.useUnscaledTime = true;
  Run(1.f);
  EXPECT_NEAR(ps->particleCount(), 10, 1);
}

}  // namespace
