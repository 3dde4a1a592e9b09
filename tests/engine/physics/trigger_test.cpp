// Trigger messages: enter / stay / exit timing, exits when the other side goes away, which pairs
// qualify, the layer matrix, who receives the messages and in which order, and handlers that
// change the scene while messages are being delivered.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "physics_fixture.h"

using namespace physics_test;

namespace {

class Triggers : public PhysicsFixture {};

TEST_F(Triggers, CapsuleCrossingATriggerGetsOneEnterAStayEveryStepInsideAndOneExit) {
  // Trigger spans x in [-1, 1]; the capsule (radius 0.5) overlaps it while |x| < 1.5. It moves
  // 0.1 per step from x0, so the boundary always falls half-way between two steps.
  auto* zone = MakeBox("zone", {0, 1, 0}, {2, 2, 2}, true);
  Listen(zone, "zone");
  auto* cap = MakeCapsule("cap", {-3.05f, 0, 0}, false);
  Listen(cap, "cap");
  cap->Get<Rigidbody>()->SetVelocity({5, 0, 0});
  const int frames = 60;
  Steps(frames);
  std::vector<std::string> expected;
  bool wasInside = false;
  for (int k = 1; k <= frames; ++k) {
    const float x = -3.05f + 0.1f * static_cast<float>(k);
    const bool inside = std::fabs(x) < 1.5f;
    const char* kind = inside ? (wasInside ? "stay" : "enter") : (wasInside ? "exit" : nullptr);
    if (kind) {
      expected.push_back(Entry(k, std::string("zone.") + kind + "(cap)"));
      expected.push_back(Entry(k, std::string("cap.") + kind + "(zone)"));
    }
    wasInside = inside;
  }
  ASSERT_GT(expected.size(), 20u);
  EXPECT_EQ(log, expected);
  EXPECT_EQ(world().triggerPairCount(), 0u);
}

TEST(TriggerExits, SurvivorGetsExitWhenTheOtherSideGoesAway) {
  struct Case {
    const char* name;
    std::function<void(SceneObject* zone, SceneObject* cap)> act;
    std::vector<std::string> after;  // "+n:entry": n frames after the action
  };
  const std::vector<Case> cases = {
      {"zone destroyed at once", [](SceneObject* z, SceneObject*) { Object::DestroyNow(z); }, {"+1:cap.exit(null)"}},
      {"zone destroyed at end of frame", [](SceneObject* z, SceneObject*) { Object::Destroy(z); },
       {"+1:zone.stay(cap)", "+1:cap.stay(zone)", "+2:cap.exit(null)"}},
      {"zone deactivated", [](SceneObject* z, SceneObject*) { z->SetActive(false); }, {"+1:cap.exit(zone)"}},
      {"zone collider disabled", [](SceneObject* z, SceneObject*) { z->Get<BoxCollider>()->SetEnabled(false); },
       {"+1:cap.exit(zone)"}},
      {"capsule destroyed at once", [](SceneObject*, SceneObject* c) { Object::DestroyNow(c); }, {"+1:zone.exit(null)"}},
      {"capsule deactivated", [](SceneObject*, SceneObject* c) { c->SetActive(false); }, {"+1:zone.exit(cap)"}},
      // Without its body the pair is two colliders without a body: it stops for both sides.
      {"capsule body disabled", [](SceneObject*, SceneObject* c) { c->Get<Rigidbody>()->SetEnabled(false); },
       {"+1:zone.exit(cap)", "+1:cap.exit(zone)"}},
      {"capsule teleported away", [](SceneObject*, SceneObject* c) { c->transform()->SetPosition({20, 0, 0}); },
       {"+1:zone.exit(cap)", "+1:cap.exit(zone)"}},
  };
  for (const Case& c : cases) {
    Engine engine;
    std::vector<std::string> log;
    auto* zone = MakeBox("zone", {0, 1, 0}, {2, 2, 2}, true);
    zone->Add<TriggerLog>(&log, "zone");
    auto* cap = MakeCapsule("cap", {0, 0, 0}, false);
    cap->Add<TriggerLog>(&log, "cap");
    Steps(engine, 2);
    ASSERT_EQ(log.size(), 4u) << c.name << ": enter and stay on both sides first";
    log.clear();
    const std::int64_t frame = Time::frameCount();
    c.act(zone, cap);
    Steps(engine, 3);
    std::vector<std::string> expected;
    for (const std::string& e : c.after) {
      const auto colon = e.find(':');
      expected.push_back(Entry(frame + std::stoi(e.substr(1, colon - 1)), e.substr(colon + 1)));
    }
    EXPECT_EQ(log, expected) << c.name;
    EXPECT_EQ(engine.System<PhysicsWorld>().triggerPairCount(), 0u) << c.name;
  }
}

TEST(TriggerPairs, OnlyPairsWithATriggerAndABodyReportOverlaps) {
  enum Kind { StaticTrigger, StaticCollider, BodyTrigger, BodyCollider, KinematicCollider };
  struct Case {
    const char* name;
    Kind a, b;
    bool reported;
  };
  const Case cases[] = {
      {"two triggers without bodies", StaticTrigger, StaticTrigger, false},
      {"trigger and collider without bodies", StaticTrigger, StaticCollider, false},
      {"static trigger and body collider", StaticTrigger, BodyCollider, true},
      {"static trigger and body trigger", StaticTrigger, BodyTrigger, true},
      {"two body triggers", BodyTrigger, BodyTrigger, true},
      {"body trigger and static collider", BodyTrigger, StaticCollider, true},
      {"static trigger and kinematic collider", StaticTrigger, KinematicCollider, true},
      {"two body colliders", BodyCollider, BodyCollider, false},
  };
  for (const Case& c : cases) {
    Engine engine;
    std::vector<std::string> log;
    auto make = [&](Kind k, const std::string& name, float x) {
      const bool trigger = k == StaticTrigger || k == BodyTrigger;
      auto* go = MakeBox(name, {x, 0, 0}, {1, 1, 1}, trigger);
      if (k == BodyTrigger || k == BodyCollider || k == KinematicCollider) {
        auto* rb = AddBody(go, false);
        rb->SetIsKinematic(k == KinematicCollider);
      }
      go->Add<TriggerLog>(&log, name);
    };
    make(c.a, "a", 0.f);
    make(c.b, "b", 0.5f);
    Steps(engine, 2);
    const std::vector<std::string> reported = {"1:a.enter(b)", "1:b.enter(a)", "2:a.stay(b)", "2:b.stay(a)"};
    EXPECT_EQ(log, c.reported ? reported : std::vector<std::string>{}) << c.name;
  }
}

TEST_F(Triggers, CollidersOfOneBodyDoNotTriggerEachOther) {
  auto* body = SceneObject::Create("body");
  AddBody(body, false);
  body->Add<BoxCollider>();
  auto* sensor = SceneObject::Create("sensor", body->transform());
  sensor->Add<SphereCollider>()->SetIsTrigger(true);
  Listen(body, "body");
  Listen(sensor, "sensor");
  Steps(3);
  EXPECT_TRUE(log.empty());
}

TEST_F(Triggers, LayerMatrixFiltersTriggerPairs) {
  auto* zone = MakeBox("zone", {0, 0, 0}, {2, 2, 2}, true, 9);
  Listen(zone, "zone");
  auto* ball = SceneObject::Create("ball");
  ball->SetLayer(8);
  ball->Add<SphereCollider>();
  AddBody(ball, false);
  Physics::IgnoreLayerCollision(8, 9);
  Steps(3);
  EXPECT_TRUE(log.empty());
  Physics::IgnoreLayerCollision(8, 9, false);
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"4:zone.enter(ball)"}));
  log.clear();
  Physics::IgnoreLayerCollision(9, 8);
  Steps(2);
  EXPECT_EQ(log, (std::vector<std::string>{"5:zone.exit(ball)"})) << "ignoring the layers ends the overlap";
  log.clear();
  Physics::IgnoreLayerCollision(9, 8, false);
  ball->SetLayer(10);  // a layer change is picked up by the next step as well
  Physics::IgnoreLayerCollision(9, 10);
  Steps(2);
  EXPECT_TRUE(log.empty());
}

TEST_F(Triggers, MessagesReachTheColliderObjectThenTheBodyObjectInPairOrder) {
  // Pairs go in order of collider creation; per pair the older collider's side first; a side is
  // the collider's object, then the body's object.
  auto* zone = MakeBox("zone", {0, 1, 0}, {4, 2, 4}, true);
  Listen(zone, "zone");
  auto* second = MakeCapsule("second", {1, 0, 0}, false);  // created before "first" on purpose
  Listen(second, "second");
  auto* player = SceneObject::Create("player");
  player->transform()->SetPosition({-1, 0, 0});
  AddBody(player, false);
  Listen(player, "player");
  auto* feet = SceneObject::Create("feet", player->transform());
  feet->Add<SphereCollider>()->SetCenter({0, 0.5f, 0});
  Listen(feet, "feet");
  Steps(1);
  const std::vector<std::string> expected = {
      "1:zone.enter(second)", "1:second.enter(zone)",
      "1:zone.enter(feet)",   "1:feet.enter(zone)",   "1:player.enter(zone)",
  };
  EXPECT_EQ(log, expected);
}

TEST_F(Triggers, HandlersMayDestroyOrDeactivateObjectsWhileMessagesAreDelivered) {
  auto* zone = MakeBox("zone", {0, 1, 0}, {4, 2, 4}, true);
  auto* zoneLog = Listen(zone, "zone");
  auto* a = MakeCapsule("a", {-1, 0, 0}, false);
  Listen(a, "a");
  auto* b = MakeCapsule("b", {1, 0, 0}, false);
  Listen(b, "b");
  auto* c = MakeCapsule("c", {0, 0, 1}, false);
  Listen(c, "c");
  Ref<SceneObject> bRef(b), cRef(c);
  // On entering with "a", the zone destroys "b" at once and deactivates "c": both pairs were
  // found at this step but are not announced to anyone.
  zoneLog->onMessage = [&](const std::string& kind, Collider* other) {
    if (kind != "enter" || other->sceneObject()->name() != "a") return;
    Object::DestroyNow(bRef.Get());
    cRef->SetActive(false);
  };
  Steps(3);
  const std::vector<std::string> expected = {"1:zone.enter(a)", "1:a.enter(zone)", "2:zone.stay(a)", "2:a.stay(zone)",
                                             "3:zone.stay(a)", "3:a.stay(zone)"};
  EXPECT_EQ(log, expected);
  EXPECT_FALSE(bRef);
  EXPECT_EQ(world().triggerPairCount(), 1u);
}

// An object switched off by a handler before its enter was delivered, and switched on again
// before the next step (an object pool reusing it), never heard of the pair: it gets no exit for it.
TEST(TriggerReuse, ObjectDeactivatedBeforeItsEnterAndReactivatedGetsNoStrayExit) {
  struct Case {
    const char* name;
    Vector3 backAt;
    std::vector<std::string> next;  // messages of the step after the reactivation
  };
  const Case cases[] = {
      {"back outside", {20, 0, 0}, {"2:zone.stay(a)", "2:a.stay(zone)"}},
      {"back inside", {0, 0, 1},
       {"2:zone.stay(a)", "2:a.stay(zone)", "2:zone.enter(c)", "2:c.enter(zone)"}},
  };
  for (const Case& tc : cases) {
    Engine engine;
    std::vector<std::string> log;
    auto* zone = MakeBox("zone", {0, 1, 0}, {4, 2, 4}, true);
    auto* zoneLog = zone->Add<TriggerLog>(&log, "zone");
    auto* a = MakeCapsule("a", {-1, 0, 0}, false);
    a->Add<TriggerLog>(&log, "a");
    auto* c = MakeCapsule("c", {0, 0, 1}, false);
    c->Add<TriggerLog>(&log, "c");
    Ref<SceneObject> cRef(c);
    zoneLog->onMessage = [&](const std::string& kind, Collider* other) {
      if (kind == "enter" && other->sceneObject()->name() == "a") cRef->SetActive(false);
    };
    Steps(engine, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"1:zone.enter(a)", "1:a.enter(zone)"})) << tc.name;
    log.clear();
    zoneLog->onMessage = nullptr;
    c->transform()->SetPosition(tc.backAt);
    c->SetActive(true);
    Steps(engine, 1);
    EXPECT_EQ(log, tc.next) << tc.name;
  }
}

// A handler may take the body away from the other side while its messages are being delivered:
// the side still hears the enter, and the pair ends at the next step for both.
TEST_F(Triggers, HandlerRemovingTheOtherSidesBodyEndsThePairAtTheNextStep) {
  auto* zone = MakeBox("zone", {0, 1, 0}, {4, 2, 4}, true);
  auto* zoneLog = Listen(zone, "zone");
  auto* player = SceneObject::Create("player");
  Ref<Rigidbody> body = AddBody(player, false);
  Listen(player, "player");
  auto* feet = SceneObject::Create("feet", player->transform());
  feet->Add<SphereCollider>()->SetCenter({0, 0.5f, 0});
  Listen(feet, "feet");
  zoneLog->onMessage = [&](const std::string& kind, Collider*) {
    if (kind == "enter") Object::DestroyNow(body.Get());
  };
  Steps(3);
  const std::vector<std::string> expected = {"1:zone.enter(feet)", "1:feet.enter(zone)", "2:zone.exit(feet)",
                                             "2:feet.exit(zone)"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(world().triggerPairCount(), 0u);
}

TEST_F(Triggers, HandlerDeactivatingItsOwnObjectStopsItsSide) {
  auto* zone = MakeBox("zone", {0, 1, 0}, {4, 2, 4}, true);
  auto* first = Listen(zone, "zone1");
  Listen(zone, "zone2");
  auto* cap = MakeCapsule("cap", {0, 0, 0}, false);
  Listen(cap, "cap");
  first->onMessage = [&](const std::string&, Collider*) { zone->SetActive(false); };
  Steps(2);
  // zone2 (after the deactivation) and the capsule's side get nothing: the zone left before
  // they were served, and the capsule never heard of it, so there is no exit either.
  EXPECT_EQ(log, (std::vector<std::string>{"1:zone1.enter(cap)"}));
  log.clear();
  zone->SetActive(true);
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"3:zone1.enter(cap)"}));
}

TEST_F(Triggers, ExceptionInAHandlerIsLoggedAndTheOtherReceiversStillGetTheirMessage) {
  struct Throwing : Behaviour {
    void OnTriggerEnter(Collider*) override { throw std::runtime_error("boom"); }
  };
  auto* zone = MakeBox("zone", {0, 1, 0}, {4, 2, 4}, true);
  zone->Add<Throwing>();
  Listen(zone, "zone");
  auto* cap = MakeCapsule("cap", {0, 0, 0}, false);
  Listen(cap, "cap");
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"1:zone.enter(cap)", "1:cap.enter(zone)"}));
  EXPECT_TRUE(Log::Contains("Exception in OnTriggerEnter: boom"));
}

TEST_F(Triggers, TriggerMovedByCodeBetweenStepsReportsAtItsNewPlace) {
  MakeGround();
  auto* ball = SceneObject::Create("ball");
  ball->transform()->SetPosition({6, 0.5f, 0});
  ball->Add<SphereCollider>();
  AddBody(ball);
  auto* zone = MakeBox("zone", {0, 0.5f, 0}, {1, 1, 1}, true);
  Listen(zone, "zone");
  Steps(60);  // the ball comes to rest (and may sleep) away from the zone
  ASSERT_TRUE(log.empty());
  zone->transform()->SetPosition({6, 0.5f, 0});
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"61:zone.enter(ball)"}));
}

}  // namespace
