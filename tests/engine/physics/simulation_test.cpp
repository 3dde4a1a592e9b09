// Bodies and contacts: resting, velocity-driven motion, walls, teleports, kinematic sweeps, forces,
// drag, constraints, compound bodies, the layer matrix and continuous collision detection.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "physics_fixture.h"

using namespace physics_test;

namespace {

// Scenes run for a counted number of 0.02 s steps and are then compared with positions or
// velocities worked out by hand. Velocity is updated before position, so a body falling from rest
// has dropped 9.81 × 0.02² × n(n+1)/2 after n steps. Where a test changes a body that is already
// simulated, it steps first so that the world knows the body. The Simulation cases use the
// fixture's engine; the plain tests at the end create an Engine of their own before any object,
// two of them to compare or reset state between engines.
class Simulation : public PhysicsFixture {};

TEST_F(Simulation, BodyFallingOntoGroundComesToRest) {
  struct Case {
    const char* name;
    void (*add)(SceneObject*);
    float restHeight;  // height of the object's origin when resting on y = 0
  };
  const Case cases[] = {
      {"sphere", [](SceneObject* g) { g->Add<SphereCollider>(); }, 0.5f},
      {"box", [](SceneObject* g) { g->Add<BoxCollider>()->SetSize({1, 0.6f, 1}); }, 0.3f},
      {"capsule", [](SceneObject* g) { g->Add<CapsuleCollider>(); }, 1.f},
  };
  MakeGround();
  std::vector<std::pair<const Case*, Rigidbody*>> bodies;
  float x = -6.f;
  for (const Case& c : cases) {
    auto* go = SceneObject::Create(c.name);
    go->transform()->SetPosition({x += 3.f, c.restHeight + 2.f, 0});
    c.add(go);
    auto* rb = AddBody(go);
    // Without this the capsule could tip over, and its origin would no longer rest at restHeight.
    rb->SetFreezeRotation(true);
    bodies.emplace_back(&c, rb);
  }
  // A fall of 2 units takes about 32 steps; the rest of the 3 seconds is for settling. The 25
  // further steps below catch a body that still creeps or jitters.
  Steps(150);
  std::vector<Vector3> settled;
  for (auto& [c, rb] : bodies) {
    const Vector3 p = rb->transform()->position();
    EXPECT_NEAR(p.y, c->restHeight, 0.02f) << c->name;
    EXPECT_LT(Vec3::Magnitude(rb->velocity()), 0.05f) << c->name;
    settled.push_back(p);
  }
  Steps(25);
  for (std::size_t i = 0; i < bodies.size(); ++i)
    EXPECT_LT(Vec3::Distance(bodies[i].second->transform()->position(), settled[i]), 1e-3f) << bodies[i].first->name;
}

TEST_F(Simulation, VelocitySetEveryFixedStepMovesTheBodyByVelocityTimesStep) {
  MakeGround();
  // Gravity off, hovering just above the ground: nothing but the velocity moves it.
  auto* go = MakeCapsule("walker", {1, 0.01f, -2}, false);
  auto* rb = go->Get<Rigidbody>();
  const Vector3 v{3.f, 0.f, -1.5f};
  go->Add<FixedDriver>([rb, v] { rb->SetVelocity(v); });
  engine.Step(0.f);  // starts the driver
  const Vector3 start = go->transform()->position();
  const int steps = 40;
  Steps(steps);
  // 40 steps of 0.02 s are 0.8 s, so the walker moves by (2.4, 0, -1.2), from {1, 0.01, -2} to
  // {3.4, 0.01, -3.2}.
  const Vector3 expected = start + v * (kStep * steps);
  EXPECT_TRUE(Vec3::Distance(go->transform()->position(), expected) < 1e-4f)
      << ToString(go->transform()->position()) << " vs " << ToString(expected);
}

TEST_F(Simulation, CapsuleStandsOnGroundAndIsStoppedByAWall) {
  MakeGround();
  MakeBox("wall", {3, 1.5f, 0}, {1, 3, 10});  // face at x = 2.5
  auto* go = MakeCapsule("character", {0, 0, 0});
  auto* rb = go->Get<Rigidbody>();
  // Walks like the character: horizontal speed set every step, vertical velocity kept.
  go->Add<FixedDriver>([rb] { rb->SetVelocity({4.f, rb->velocity().y, 0.f}); });
  // Unhindered, 4 units per second for 2 s would carry it to x = 8. The radius of 0.5 puts the
  // capsule's centre at x = 2 when it touches the wall, hence the p.x + 0.5 below.
  Steps(100);
  const Vector3 p = go->transform()->position();
  EXPECT_NEAR(p.x + 0.5f, 2.5f, 0.05f) << "stopped at the wall face";
  EXPECT_NEAR(p.y, 0.f, 0.05f) << "stands on the ground";
  EXPECT_NEAR(p.z, 0.f, 1e-3f);
}

TEST_F(Simulation, TransformMovedByCodeIsTakenOverAtTheNextStep) {
  MakeGround();
  auto* go = SceneObject::Create("ball");
  go->transform()->SetPosition({0, 0.5f, 0});
  go->Add<SphereCollider>();
  auto* rb = AddBody(go);
  Steps(20);
  go->transform()->SetPosition({5, 3, 0});
  // One step from rest drops the ball by 9.81 × 0.02², about 0.004, so y is near 2.996. Below 3
  // shows that it is falling, above 2.9 that it did not carry on from its old place.
  Steps(1);
  EXPECT_FLOAT_EQ(go->transform()->position().x, 5.f);
  EXPECT_LT(go->transform()->position().y, 3.f) << "falls from the new place";
  EXPECT_GT(go->transform()->position().y, 2.9f);
  EXPECT_FLOAT_EQ(rb->position().x, 5.f);
  Steps(100);
  EXPECT_NEAR(go->transform()->position().y, 0.5f, 0.02f);
  EXPECT_NEAR(go->transform()->position().x, 5.f, 1e-3f);
}

TEST_F(Simulation, KinematicMovePositionSweepsAndPushesBodiesInItsWay) {
  MakeGround();
  auto* crate = MakeBox("crate", {0, 0.5f, 0}, {1, 1, 1});
  AddBody(crate)->SetFreezeRotation(true);
  auto* pusher = MakeBox("pusher", {-2, 0.5f, 0}, {1, 1, 1});
  auto* kin = AddBody(pusher);
  kin->SetIsKinematic(true);
  Steps(5);
  float x = -2.f;
  for (int i = 0; i < 60; ++i) {
    // The target advances 0.05 per step, from -2 to 1. Both boxes are 1 wide, so a crate in
    // contact is 1 ahead of x; the check after the loop allows 0.1 of overlap.
    x += 0.05f;
    kin->MovePosition({x, 0.5f, 0});
    Steps(1);
    ASSERT_FLOAT_EQ(pusher->transform()->position().x, x) << "the transform reaches the target after the step";
  }
  EXPECT_GT(crate->transform()->position().x, x + 0.9f) << "pushed ahead of the pusher";
  EXPECT_NEAR(pusher->transform()->position().y, 0.5f, 1e-5f) << "a kinematic body does not fall";
}

TEST_F(Simulation, DisabledBodyStopsAndResumesWithItsVelocity) {
  auto* go = SceneObject::Create("ball");
  go->transform()->SetPosition({0, 10, 0});
  go->Add<SphereCollider>();
  auto* rb = AddBody(go);
  Steps(10);
  const Vector3 v = rb->velocity();
  ASSERT_LT(v.y, -1.f);
  rb->SetEnabled(false);
  const Vector3 held = go->transform()->position();
  Steps(10);
  EXPECT_EQ(go->transform()->position(), held);
  EXPECT_EQ(rb->velocity(), v);
  rb->SetEnabled(true);
  Steps(1);
  // Gravity is added to the kept velocity first and the result moves the body: (-1.962 - 0.196) ×
  // 0.02 is about -0.043. Had the velocity been lost while disabled, the drop would be only 0.004.
  EXPECT_NEAR(go->transform()->position().y, held.y + (v.y - 9.81f * kStep) * kStep, 1e-4f);
}

TEST_F(Simulation, AddForceModesChangeVelocityAsTheyShould) {
  struct Case {
    ForceMode mode;
    bool beforeFirstStep;  // the body is not simulated yet when the force is added
  };
  const float mass = 2.f;
  const Vector3 f{4.f, 0.f, -2.f};
  // With mass 2 and f.x = 4 the x velocity gained is 0.04 for Force, 0.08 for Acceleration, 2 for
  // Impulse and 4 for VelocityChange. The first two are scaled by the step time, and Force and
  // Impulse are divided by the mass.
  auto expectedDelta = [&](ForceMode m) {
    switch (m) {
      case ForceMode::Force: return f / mass * kStep;
      case ForceMode::Acceleration: return f * kStep;
      case ForceMode::Impulse: return f / mass;
      case ForceMode::VelocityChange: return f;
    }
    return Vector3(0);
  };
  float z = 0.f;
  for (bool before : {true, false})
    for (ForceMode mode : {ForceMode::Force, ForceMode::Acceleration, ForceMode::Impulse, ForceMode::VelocityChange}) {
      const Case c{mode, before};
      auto* go = SceneObject::Create(std::string(ToString(mode)));
      go->transform()->SetPosition({0, 0, z += 3.f});
      go->Add<SphereCollider>();
      auto* rb = AddBody(go, false);
      rb->SetMass(mass);
      if (!c.beforeFirstStep) Steps(1);
      rb->AddForce(f, c.mode);
      Steps(1);
      EXPECT_TRUE(Vec3::Distance(rb->velocity(), expectedDelta(c.mode)) < 1e-5f)
          << ToString(c.mode) << (c.beforeFirstStep ? " before" : " after") << " the first step: " << ToString(rb->velocity());
      // With gravity off, a second step must leave the velocity alone; a force still pending would
      // be added again.
      Steps(1);
      EXPECT_TRUE(Vec3::Distance(rb->velocity(), expectedDelta(c.mode)) < 1e-5f) << "applied once: " << ToString(c.mode);
    }
}

TEST_F(Simulation, DragScalesVelocityByOneOverOnePlusStepTimesDrag) {
  const float drags[] = {0.f, 0.5f, 2.f, 10.f};
  std::vector<Rigidbody*> bodies;
  float x = 0.f;
  for (float d : drags) {
    auto* go = SceneObject::Create("drag");
    go->transform()->SetPosition({x += 3.f, 0, 0});
    go->Add<SphereCollider>();
    auto* rb = AddBody(go, false);
    rb->SetDrag(d);
    rb->SetVelocity({0, 0, 10});
    bodies.push_back(rb);
  }
  Steps(3);
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    // Each step divides the velocity by 1 + 0.02 × drag, here three times. For drag 10 that is 10
    // / 1.2³, about 5.79; for drag 0 it stays 10.
    const float expected = 10.f / std::pow(1.f + kStep * drags[i], 3.f);
    EXPECT_NEAR(bodies[i]->velocity().z, expected, 1e-3f) << "drag " << drags[i];
  }
}

TEST_F(Simulation, ConstraintsFreezeAxes) {
  auto* go = SceneObject::Create("frozenY");
  go->transform()->SetPosition({0, 5, 0});
  go->Add<BoxCollider>();
  auto* rb = AddBody(go);
  rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationY);
  rb->SetVelocity({1, 3, 0});
  // The y spin has to be suppressed and the z spin to survive. A turn about z leaves forward where
  // it was, so a change of forward would betray a turn about another axis.
  rb->SetAngularVelocity({0, 2, 2});
  Steps(10);
  const Vector3 p = go->transform()->position();
  EXPECT_FLOAT_EQ(p.y, 5.f) << "neither gravity nor velocity moves a frozen axis";
  EXPECT_NEAR(p.x, 10 * kStep, 1e-4f) << "free axes still move";
  EXPECT_FLOAT_EQ(rb->angularVelocity().y, 0.f);
  EXPECT_GT(std::fabs(rb->angularVelocity().z), 1.f);
  const Vector3 fwd = go->transform()->forward();
  EXPECT_NEAR(fwd.z, 1.f, 1e-4f) << "no turn about y or x: forward stays " << ToString(fwd);
}

TEST_F(Simulation, ChildCollidersFormOneBodyAndFollowWorldScale) {
  // Body origin at the parent; the only collider sits on a child one unit below (scaled with
  // the parent). Resting height of the parent: scale × (1 + 0.5).
  const float scales[] = {1.f, 2.f};
  float x = 0.f;
  std::vector<SceneObject*> parents;
  MakeGround();
  // Scale 1 puts the foot 1 below with half height 0.5, so the parent rests at 1.5. Scale 2
  // doubles both, to 2 and 1, and the parent rests at 3.
  for (float s : scales) {
    auto* parent = SceneObject::Create("parent");
    parent->transform()->SetPosition({x += 5.f, 6, 0});
    parent->transform()->SetLocalScale(Vector3(s));
    AddBody(parent)->SetFreezeRotation(true);
    auto* child = SceneObject::Create("foot", parent->transform());
    child->transform()->SetLocalPosition({0, -1, 0});
    child->Add<BoxCollider>();
    EXPECT_EQ(child->Get<BoxCollider>()->attachedRigidbody(), parent->Get<Rigidbody>());
    parents.push_back(parent);
  }
  Steps(200);
  for (std::size_t i = 0; i < parents.size(); ++i)
    EXPECT_NEAR(parents[i]->transform()->position().y, scales[i] * 1.5f, 0.02f) << "scale " << scales[i];
}

TEST_F(Simulation, LayerMatrixDecidesWhetherABodyCollides) {
  struct Case {
    bool ignore;
    bool restsOnGround;
  };
  const Case cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    // Both cases share one engine, so the setting is written in each pass and does not carry over
    // from the one before.
    Physics::IgnoreLayerCollision(8, 9, c.ignore);
    auto* ground = MakeGround(9);
    auto* ball = SceneObject::Create("ball");
    ball->SetLayer(8);
    ball->transform()->SetPosition({0, 1, 0});
    ball->Add<SphereCollider>();
    AddBody(ball);
    // 60 steps of free fall cover about 7.2 units, far more than the 2 needed to pass y = -1; a
    // ball that meets the ground stops after 0.5.
    Steps(60);
    const float y = ball->transform()->position().y;
    if (c.restsOnGround) EXPECT_NEAR(y, 0.5f, 0.02f);
    else EXPECT_LT(y, -1.f) << "falls through the ground";
    Object::DestroyNow(ball);
    Object::DestroyNow(ground);
  }
}

TEST_F(Simulation, ContinuousModesStopFastBodiesThatDiscreteLetsThrough) {
  const CollisionDetectionMode modes[] = {CollisionDetectionMode::Discrete, CollisionDetectionMode::Continuous,
                                          CollisionDetectionMode::ContinuousDynamic,
                                          CollisionDetectionMode::ContinuousSpeculative};
  MakeBox("wall", {0, 0, 0}, {0.2f, 40, 40});
  std::vector<Rigidbody*> bullets;
  float y = -16.f;
  for (auto mode : modes) {
    auto* go = SceneObject::Create(ToString(mode));
    go->transform()->SetPosition({-5, y += 6.f, 0});
    go->Add<SphereCollider>()->SetRadius(0.1f);
    auto* rb = AddBody(go, false);
    rb->SetCollisionDetectionMode(mode);
    rb->SetVelocity({150, 0, 0});  // 3 units per step, the wall is 0.2 thick
    bullets.push_back(rb);
  }
  // The discrete body stands at x = -5, -2, 1 and so on at the step ends and never overlaps the
  // wall between -0.1 and 0.1, so it ends near 10. The other modes have to notice the wall between
  // two such places.
  Steps(5);
  for (auto* rb : bullets) {
    const bool discrete = rb->collisionDetectionMode() == CollisionDetectionMode::Discrete;
    const float x = rb->transform()->position().x;
    if (discrete) EXPECT_GT(x, 1.f) << "tunnels through";
    else EXPECT_LT(x, 0.f) << ToString(rb->collisionDetectionMode()) << " stops in front of the wall";
  }
}

TEST(PhysicsDeterminism, TheSameSceneGivesTheSamePosesBitForBit) {
  // The engine is local to the lambda, so the first is gone before the second is made; the poses
  // are returned as plain vectors that outlive it.
  auto run = [] {
    Engine engine;
    MakeGround();
    for (int i = 0; i < 6; ++i) {
      auto* crate = MakeBox("crate", {0.1f * static_cast<float>(i), 0.5f + 1.05f * static_cast<float>(i), 0}, {1, 1, 1});
      AddBody(crate);
    }
    for (int i = 0; i < 4; ++i) {
      auto* ball = SceneObject::Create("ball");
      ball->transform()->SetPosition({-3.f + static_cast<float>(i), 4.f, 0.3f * static_cast<float>(i)});
      ball->Add<SphereCollider>();
      AddBody(ball)->SetVelocity({3.f, 0, -1.f});
    }
    Steps(engine, 120);
    std::vector<Vector3> poses;
    // Poses are compared by index, so FindAll must also list the bodies in the same order in both
    // runs.
    for (auto* c : engine.FindAll<Rigidbody>()) {
      poses.push_back(c->transform()->position());
      poses.push_back(c->transform()->eulerAngles());
    }
    return poses;
  };
  const auto first = run();
  const auto second = run();
  // 6 crates and 4 balls, each with a position and Euler angles, give 20.
  ASSERT_EQ(first.size(), 20u);
  for (std::size_t i = 0; i < first.size(); ++i)
    EXPECT_TRUE(first[i] == second[i]) << i << ": " << ToString(first[i]) << " vs " << ToString(second[i]);
}

TEST(PhysicsSettings, GravityIsSettableAndResetsWithTheEngine) {
  {
    Engine engine;
    EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
    Physics::SetGravity({0, -2, 0});
    auto* go = SceneObject::Create("ball");
    go->Add<SphereCollider>();
    auto* rb = AddBody(go);
    Steps(engine, 1);
    EXPECT_NEAR(rb->velocity().y, -2.f * kStep, 1e-6f);
    Physics::SetGravity({1, 0, 0});
    Steps(engine, 1);
    EXPECT_NEAR(rb->velocity().x, kStep, 1e-6f) << "a change reaches bodies already simulated";
    Physics::IgnoreLayerCollision(3, 4);
  }
  // The first engine ended with the block above, after gravity and the pair of layers 3 and 4 had
  // been changed; a new one must start from the defaults.
  Engine engine;
  EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
}

TEST(PhysicsSettings, LayerArgumentsOutOfRangeAreRejected) {
  Engine engine;
  // No fixture clears the log here, and the error count below has to start from 0.
  Log::Clear();
  const int bad[] = {-1, 32, 1000};
  for (int layer : bad) {
    Physics::IgnoreLayerCollision(layer, 0);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, layer));
    EXPECT_EQ(Physics::GetLayerCollisionMask(layer), 0u);
  }
  // Three calls for each of three layers, one error per call. The bad index is passed first to
  // IgnoreLayerCollision and second to GetIgnoreLayerCollision, so both positions are covered.
  EXPECT_EQ(Log::Count(LogLevel::Error), 9u);
  EXPECT_TRUE(Log::Contains("layer index out of range 0..31: 32"));
  // Layer 0 was the valid partner in the rejected calls, so a stray write would show in its mask.
  EXPECT_EQ(Physics::GetLayerCollisionMask(0), Physics::kAllLayers) << "nothing was changed";
}

}  // namespace
