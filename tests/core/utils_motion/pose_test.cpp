// Pose snapshots, parent restore and the 2D ragdoll switches.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/utils/child_follower.h"
#include "core/utils/flip_counter.h"
#include "core/utils/parent_restore.h"
#include "core/utils/ragdoll_restore_2d.h"
#include "core/utils/ragdoll_restore_3d.h"
#include "core/utils/transform_state_saver.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigidbody_2d.h"

using namespace engine;
using Corvo::Utils::ChildFollower;
using Corvo::Utils::FlipCounter;
using Corvo::Utils::ParentRestore;
using Corvo::Utils::UpdateType;
using Corvo::Utils::RagdollRestore2D;
using Corvo::Utils::RagdollRestore3D;
using Corvo::Utils::TransformStateSaver;

namespace {

// Checks components that record a pose, a set of bodies or a count and act on it later: savers and
// restorers, ragdoll switches, a follower that moves a parent after its child, and a flip counter.
// The base fixture builds transforms in a fresh engine, and the derived ones add a three-part
// ragdoll or a flipper. Pose tests save, disturb, restore and compare without an engine step,
// mostly in local space, while the flip counter is driven by steps.
class Pose : public ::testing::Test {
 protected:
  Transform* Make(const char* name, Transform* parent, Vector3 pos, Vector3 euler, Vector3 scale = Vec3::one) {
    Transform* t = SceneObject::Create(name, parent)->transform();
    t->SetLocalPosition(pos);
    t->SetLocalEulerAngles(euler);
    t->SetLocalScale(scale);
    return t;
  }
  Engine engine;
};

// The two parents differ in rotation and scale, so a saver that kept world values or forgot the
// parent would end with other local values.
TEST_F(Pose, StateSaverRoundTripAcrossParents) {
  Transform* a = Make("A", nullptr, {1, 2, 3}, {0, 45, 0}, {2, 2, 2});
  Transform* b = Make("B", nullptr, {-5, 0, 1}, {30, 0, 10}, {0.5f, 1, 1});
  Transform* item = Make("item", a, {0.5f, 1, -1}, {10, 20, 30}, {1, 3, 1});
  const Vector3 pos = item->localPosition(), scale = item->localScale();
  const Quaternion rot = item->localRotation();

  TransformStateSaver saver(item);
  saver.Save();
  // Keeping the world pose rewrites the local values under b, and the calls after it overwrite
  // them again, so none of the saved pose survives by chance.
  item->SetParent(b, true);
  item->SetLocalScale({4, 4, 4});
  item->SetLocalPosition({9, 9, 9});
  item->SetLocalEulerAngles({0, 0, 90});
  saver.Restore();

  EXPECT_EQ(item->parent(), a);
  EXPECT_TRUE(Vec3::Approximately(item->localPosition(), pos));
  EXPECT_TRUE(Quat::Approximately(item->localRotation(), rot));
  EXPECT_TRUE(Vec3::Approximately(item->localScale(), scale));

  // Saved at the root: restoring detaches it again.
  TransformStateSaver rootSaver(b);
  // A null parent is part of the saved state, not a sign that nothing was saved.
  rootSaver.Save();
  b->SetParent(a, true);
  rootSaver.Restore();
  EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(Pose, ParentRestoreReattachesWithTheSavedLocalPose) {
  Transform* parent = Make("parent", nullptr, {3, 0, 0}, {0, 90, 0});
  Transform* child = Make("child", parent, {1, 2, 0}, {0, 30, 0});
  auto* pr = child->sceneObject()->Add<ParentRestore>();
  pr->Save();
  const Vector3 world = child->position();
  pr->Unparent();
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_TRUE(Vec3::Approximately(child->position(), world));
  // This move happens while detached, and Restore must ignore it: the child returns to its saved
  // local (1, 2, 0) under the parent, not to a pose derived from x = 100.
  child->SetPosition({100, 0, 0});
  pr->Restore();
  EXPECT_EQ(child->parent(), parent);
  EXPECT_TRUE(Vec3::Approximately(child->localPosition(), Vector3(1, 2, 0)));
  EXPECT_NEAR(child->localEulerAngles().y, 30.f, 1e-3f);
}

// root (body, box) -> arm (body, circle) -> hand (body, box)
class Ragdoll2D : public Pose {
 protected:
  // Without rootBody the root has a collider but no body. Calling this again overwrites the
  // pointers, so the previous tree has to be destroyed first.
  void Build(bool rootBody) {
    root = Make("root", nullptr, {0, 0, 0}, {0, 0, 0});
    arm = Make("arm", root, {1, 0, 0}, {0, 0, 15});
    hand = Make("hand", arm, {0.5f, 0, 0}, {0, 0, 5});
    if (rootBody) root->sceneObject()->Add<Rigidbody2D>();
    root->sceneObject()->Add<BoxCollider2D>();
    arm->sceneObject()->Add<Rigidbody2D>();
    arm->sceneObject()->Add<CircleCollider2D>();
    hand->sceneObject()->Add<Rigidbody2D>();
    hand->sceneObject()->Add<BoxCollider2D>();
    rag = root->sceneObject()->Add<RagdollRestore2D>();
  }
  // Sets 77 degrees, an angle none of the parts starts with (0, 15 and 5), and shifts the local
  // positions, so a missed restore shows in both.
  void Scramble() {
    for (Transform* t : {root, arm, hand}) {
      t->SetLocalPosition(t->localPosition() + Vector3(3, -2, 0));
      t->SetLocalEulerAngles({0, 0, 77});
    }
  }
  Transform *root = nullptr, *arm = nullptr, *hand = nullptr;
  RagdollRestore2D* rag = nullptr;
};

TEST_F(Ragdoll2D, RestoreWithAndWithoutRoot) {
  Build(true);
  rag->Save();
  ASSERT_EQ(rag->bodies().size(), 3u);
  const Vector3 armPos = arm->localPosition(), handPos = hand->localPosition();
  const Quaternion armRot = arm->localRotation();

  Scramble();
  // Taken after the scramble: (3, -2, 0) is where the root has to stay when it is left out.
  const Vector3 movedRoot = root->localPosition();
  rag->RestoreWithoutRoot();
  EXPECT_TRUE(Vec3::Approximately(root->localPosition(), movedRoot));
  EXPECT_TRUE(Vec3::Approximately(arm->localPosition(), armPos));
  EXPECT_TRUE(Vec3::Approximately(hand->localPosition(), handPos));
  EXPECT_TRUE(Quat::Approximately(arm->localRotation(), armRot));

  rag->RestoreWithRoot();
  EXPECT_TRUE(Vec3::Approximately(root->localPosition(), Vec3::zero));
  EXPECT_TRUE(Quat::Approximately(root->localRotation(), Quat::identity));
}

// Save fetches the list of bodies and later calls reuse it. The body added afterwards is therefore
// neither moved from (7, 7, 0) nor made kinematic, and the count stays at 3.
TEST_F(Ragdoll2D, ABodyAddedAfterTheFirstFetchIsNotPartOfIt) {
  Build(true);
  rag->Save();
  Transform* late = Make("late", hand, {2, 0, 0}, {0, 0, 0});
  late->sceneObject()->Add<Rigidbody2D>();
  late->SetLocalPosition({7, 7, 0});
  rag->RestoreWithRoot();
  rag->SetKinematicWithRoot(true);
  EXPECT_EQ(rag->bodies().size(), 3u);
  EXPECT_TRUE(Vec3::Approximately(late->localPosition(), Vector3(7, 7, 0)));
  EXPECT_FALSE(late->sceneObject()->Get<Rigidbody2D>()->isKinematic());
}

// One row of a test table: apply calls the variant with or without the root, and switched reads
// the result back from one object.
struct Switch {
  const char* name;
  std::function<void(RagdollRestore2D&, bool withRoot)> apply;
  std::function<bool(SceneObject&)> switched;  // whether the switch reached this object
};

TEST_F(Ragdoll2D, SwitchesReachEveryBodyAndSkipTheRootOnlyWhenAsked) {
  const Switch switches[] = {
      {"kinematic", [](RagdollRestore2D& r, bool w) { w ? r.SetKinematicWithRoot(true) : r.SetKinematicWithoutRoot(true); },
       [](SceneObject& g) { return g.Get<Rigidbody2D>()->isKinematic(); }},
      {"velocity",
       [](RagdollRestore2D& r, bool w) { w ? r.ResetVelocityWithRoot() : r.ResetVelocityWithoutRoot(); },
       [](SceneObject& g) {
         auto* b = g.Get<Rigidbody2D>();
         return b->velocity() == Vector2(0, 0) && b->angularVelocity() == 0.f;
       }},
      {"layer", [](RagdollRestore2D& r, bool w) { w ? r.SetLayerWithRoot(7) : r.SetLayerWithoutRoot(7); },
       [](SceneObject& g) { return g.layer() == 7; }},
      {"trigger", [](RagdollRestore2D& r, bool w) { w ? r.SetIsTriggerWithRoot(true) : r.SetIsTriggerWithoutRoot(true); },
       [](SceneObject& g) { return g.Get<Collider2D>()->isTrigger(); }},
  };
  for (const Switch& s : switches)
    for (bool withRoot : {true, false}) {
      // A fresh tree for each combination keeps the effect of one switch from passing for that of
      // another.
      Build(true);
      for (Transform* t : {root, arm, hand}) {
        auto* b = t->sceneObject()->Get<Rigidbody2D>();
        // Without a starting speed the velocity row would read the skipped root as reset, since
        // zero is what it tests for.
        b->SetVelocity({1, 2});
        b->SetAngularVelocity(30);
      }
      s.apply(*rag, withRoot);
      EXPECT_EQ(s.switched(*root->sceneObject()), withRoot) << s.name << " withRoot=" << withRoot;
      EXPECT_TRUE(s.switched(*arm->sceneObject())) << s.name << " withRoot=" << withRoot;
      EXPECT_TRUE(s.switched(*hand->sceneObject())) << s.name << " withRoot=" << withRoot;
      Object::DestroyNow(root->sceneObject());
    }
}

// With no body on the root, the variant without the root must still reach the other two; dropping
// the first list entry by position would miss one.
TEST_F(Ragdoll2D, WithoutARootBodyNothingIsSkipped) {
  Build(false);
  rag->SetKinematicWithoutRoot(true);
  EXPECT_EQ(rag->rootBody(), nullptr);
  EXPECT_EQ(rag->bodies().size(), 2u);
  EXPECT_TRUE(arm->sceneObject()->Get<Rigidbody2D>()->isKinematic());
  EXPECT_TRUE(hand->sceneObject()->Get<Rigidbody2D>()->isKinematic());
}

// The child starts at world (2, 1, 3) and drifts to (3, 1, 3). Restore passes the drift of (1, 0,
// 0) to the parent, which ends at (3, 0, 1), and gives the child its local (0, 1, 2) back, so the
// child stays put in the world.
TEST_F(Pose, ChildFollowerMovesTheParentByTheChildsDrift) {
  Transform* parent = Make("parent", nullptr, {2, 0, 1}, {0, 0, 0});
  Transform* child = Make("child", parent, {0, 1, 2}, {0, 0, 0});
  auto* follower = parent->sceneObject()->Add<ChildFollower>();
  follower->SetChild(child);
  follower->Save();
  child->SetPosition(child->position() + Vector3(1, 0, 0));
  follower->Restore();
  EXPECT_TRUE(Vec3::Approximately(parent->position(), Vector3(3, 0, 1)));
  EXPECT_TRUE(Vec3::Approximately(child->localPosition(), Vector3(0, 1, 2)));
  EXPECT_TRUE(Quat::Approximately(parent->rotation(), Quat::identity));
}

// Once the child has turned, shifting the parent is not enough. The parent needs the rotation
// childWorld * inverse(savedLocal) and a position that brings the saved local offset onto the
// child's world position.
TEST_F(Pose, ChildFollowerKeepsTheChildsWorldPoseAfterATurnedDrift) {
  Transform* parent = Make("parent", nullptr, {2, -1, 1}, {0, 30, 0});
  Transform* child = Make("child", parent, {0.5f, 1, 2}, {20, 40, 10});
  auto* follower = parent->sceneObject()->Add<ChildFollower>();
  follower->SetChild(child);
  follower->Save();
  const Vector3 savedPos = child->localPosition();
  const Quaternion savedRot = child->localRotation();
  child->SetPositionAndRotation(child->position() + Vector3(1, 2, -3), Quat::Euler(5, 100, 60) * child->rotation());
  // Read after the drift, since this is the pose that Restore has to keep.
  const Vector3 worldPos = child->position();
  const Quaternion worldRot = child->rotation();
  follower->Restore();
  EXPECT_LT(Vec3::Distance(child->position(), worldPos), 1e-4f);
  EXPECT_LT(Quat::Angle(child->rotation(), worldRot), 0.05f);
  EXPECT_TRUE(Vec3::Approximately(child->localPosition(), savedPos));
  EXPECT_TRUE(Quat::Approximately(child->localRotation(), savedRot));
}

class Flips : public Pose {
 protected:
  // Hides Pose::Make within this fixture. The phase is set before the tests call StartCount, and
  // the callback counts notifications in the fixture.
  FlipCounter* Make(UpdateType phase) {
    auto* go = SceneObject::Create("flipper");
    auto* f = go->Add<FlipCounter>();
    f->updateType = phase;
    f->SetFlipDirectionChecker({0, 1, 0});
    f->onFlipCountChanged = [this] { ++notified; };
    return f;
  }
  // Sets an absolute angle, so the angles of a path do not add up: 185 is the same pose as -175.
  void Tilt(FlipCounter* f, float degreesAboutX) { f->root()->SetRotation(Quat::Euler(degreesAboutX, 0, 0)); }
  int notified = 0;
};

// A semi flip counts on reaching the end opposite to the last one counted. Going 0, 90, 170 gives
// 1; turning back through 90 changes nothing until 10 gives 2; -150 is not yet upside down, but
// -179 is and gives 3. Three semi flips hold 3 / 2 = 1 full flip, with one notification for each
// semi flip.
TEST_F(Flips, UprightUpsideDownUprightIsOneFullFlip) {
  for (UpdateType phase : {UpdateType::Normal, UpdateType::Fixed}) {
    // The fixture outlives one pass of the loop, so the count starts again by hand.
    notified = 0;
    FlipCounter* f = Make(phase);
    f->StartCount();
    const struct {
      float angle;
      int semi;
    } path[] = {{0, 0}, {15, 0}, {90, 0}, {170, 1}, {185, 1}, {90, 1}, {10, 2}, {0, 2}, {-150, 2}, {-179, 3}};
    for (const auto& p : path) {
      Tilt(f, p.angle);
      // A frame of 0.02 s holds one physics step, so both phases sample each tilt.
      engine.Step(0.02f);
      EXPECT_EQ(f->GetSemiFlipsCount(), p.semi) << "phase " << static_cast<int>(phase) << " at " << p.angle;
    }
    EXPECT_EQ(f->GetFullFlipsCount(), 1);
    EXPECT_EQ(notified, 3);
    f->ResetCounter();
    EXPECT_EQ(f->GetSemiFlipsCount(), 0);
    Object::DestroyNow(f->sceneObject());
  }
}

TEST_F(Flips, FixedPhaseLooksOnlyAtPhysicsStepsAndStopCountStops) {
  FlipCounter* f = Make(UpdateType::Fixed);
  f->StartCount();
  Tilt(f, 90);
  engine.Step(0.02f);
  // Turned upside down before a frame too short for a physics step, so the count stays 0 until the
  // second 0.01 s completes one and gives 1.
  Tilt(f, 180);
  engine.Step(0.01f);  // no physics step in this frame
  EXPECT_EQ(f->GetSemiFlipsCount(), 0);
  engine.Step(0.01f);
  EXPECT_EQ(f->GetSemiFlipsCount(), 1);
  f->StopCount();
  // Going through 90 back to 0 would be the second semi flip if counting were still on.
  Tilt(f, 90);
  engine.Step(0.02f);
  Tilt(f, 0);
  engine.Step(0.02f);
  EXPECT_EQ(f->GetSemiFlipsCount(), 1);
}

// The same ragdoll with 3D bodies and colliders: root -> arm -> hand, a body and a box on each.
class Ragdoll3D : public Pose {
 protected:
  // The root starts at height 5, so a restore to the saved position differs from one to the
  // origin, and the speeds give the velocity switch something to clear.
  void Build() {
    root = Make("root", nullptr, {0, 5, 0}, {0, 0, 0});
    arm = Make("arm", root, {1, 0, 0}, {0, 0, 15});
    hand = Make("hand", arm, {0.5f, 0, 0}, {0, 0, 5});
    for (Transform* t : {root, arm, hand}) {
      auto* b = t->sceneObject()->Add<Rigidbody>();
      b->SetUseGravity(false);
      b->SetVelocity({1, 2, 3});
      b->SetAngularVelocity({0, 1, 0});
      t->sceneObject()->Add<BoxCollider>();
    }
    rag = root->sceneObject()->Add<RagdollRestore3D>();
  }
  Transform *root = nullptr, *arm = nullptr, *hand = nullptr;
  RagdollRestore3D* rag = nullptr;
};

// Arm and hand are compared in local space because their world poses follow the root, which stays
// at (4, 4, 4) until the restore that includes it.
TEST_F(Ragdoll3D, RestoreWithoutRootLeavesTheMovedRoot) {
  Build();
  rag->Save();
  const Vector3 handPos = hand->localPosition();
  const Quaternion armRot = arm->localRotation();
  root->SetPosition({4, 4, 4});
  arm->SetLocalEulerAngles({40, 0, 0});
  hand->SetLocalPosition({0, 3, 0});
  rag->RestoreWithoutRoot();
  EXPECT_TRUE(Vec3::Approximately(root->position(), Vector3(4, 4, 4)));
  EXPECT_TRUE(Quat::Approximately(arm->localRotation(), armRot));
  EXPECT_TRUE(Vec3::Approximately(hand->localPosition(), handPos));
  rag->RestoreWithRoot();
  EXPECT_TRUE(Vec3::Approximately(root->position(), Vector3(0, 5, 0)));
}

// Works like the 2D table, with one more row for activity. That row reads the object's own flag,
// because an inactive root makes its descendants inactive in the tree even if the switch did not
// reach them.
TEST_F(Ragdoll3D, SwitchesReachEveryBodyAndSkipTheRootOnlyWhenAsked) {
  struct Switch3D {
    const char* name;
    std::function<void(RagdollRestore3D&, bool)> apply;
    std::function<bool(SceneObject&)> switched;
  };
  const Switch3D switches[] = {
      {"kinematic", [](RagdollRestore3D& r, bool w) { w ? r.SetKinematicWithRoot(true) : r.SetKinematicWithoutRoot(true); },
       [](SceneObject& g) { return g.Get<Rigidbody>()->isKinematic(); }},
      {"velocity", [](RagdollRestore3D& r, bool w) { w ? r.ResetVelocityWithRoot() : r.ResetVelocityWithoutRoot(); },
       [](SceneObject& g) {
         auto* b = g.Get<Rigidbody>();
         return Vec3::Approximately(b->velocity(), Vec3::zero) && Vec3::Approximately(b->angularVelocity(), Vec3::zero);
       }},
      {"layer", [](RagdollRestore3D& r, bool w) { w ? r.SetLayerWithRoot(9) : r.SetLayerWithoutRoot(9); },
       [](SceneObject& g) { return g.layer() == 9; }},
      {"trigger", [](RagdollRestore3D& r, bool w) { w ? r.SetIsTriggerWithRoot(true) : r.SetIsTriggerWithoutRoot(true); },
       [](SceneObject& g) { return g.Get<Collider>()->isTrigger(); }},
      {"active", [](RagdollRestore3D& r, bool w) { w ? r.SetActiveWithRoot(false) : r.SetActiveWithoutRoot(false); },
       [](SceneObject& g) { return !g.IsActiveSelf(); }},
  };
  for (const Switch3D& s : switches)
    for (bool withRoot : {true, false}) {
      Build();
      s.apply(*rag, withRoot);
      EXPECT_EQ(s.switched(*root->sceneObject()), withRoot) << s.name << " withRoot=" << withRoot;
      EXPECT_TRUE(s.switched(*arm->sceneObject())) << s.name << " withRoot=" << withRoot;
      EXPECT_TRUE(s.switched(*hand->sceneObject())) << s.name << " withRoot=" << withRoot;
      Object::DestroyNow(root->sceneObject());
    }
}

TEST_F(Ragdoll3D, DeactivatedBodiesComeBackThroughTheCachedList) {
  Build();
  // As the first use of the component, this call fetches the list while the bodies are still
  // active.
  rag->SetActiveWithoutRoot(false);
  EXPECT_FALSE(arm->sceneObject()->IsActiveInTree());
  rag->SetActiveWithoutRoot(true);  // found again although inactive now: the list was fetched once
  EXPECT_TRUE(arm->sceneObject()->IsActiveInTree());
  EXPECT_TRUE(hand->sceneObject()->IsActiveInTree());
}

}  // namespace
