// Constant-velocity rotators.
#include <gtest/gtest.h>

#include "core/utils/objects_rotator.h"
#include "core/utils/rotator.h"
#include "engine/engine.h"

using namespace engine;
using Corvo::Utils::ObjectsRotator;
using Corvo::Utils::Rotator;
using Corvo::Utils::UpdateType;

namespace {

// Runs the constant-velocity rotators on a real engine in frames of 0.02 s and compares the
// rotation reached with the one the angular velocity predicts. A test sets velocity, axes, phase
// or batches on objects of its own and runs a known time; the comparisons after a run mostly allow
// a small angle for accumulated rounding.
class Rotators : public ::testing::Test {
 protected:
  Engine engine;
};

// 50 frames of 0.02 s are one second, hence 90 degrees in the three automatic phases. With Manual
// the engine's frames leave the rotation alone.
TEST_F(Rotators, QuarterTurnPerSecondInEachUpdatePhase) {
  for (UpdateType phase : {UpdateType::Normal, UpdateType::Late, UpdateType::Fixed}) {
    auto* r = SceneObject::Create("r")->Add<Rotator>();
    r->angularVelocity = {0, 90, 0};
    r->updateType = phase;
    engine.Run(50, 0.02f);
    EXPECT_LT(Quat::Angle(r->transform()->localRotation(), Quat::Euler(0, 90, 0)), 0.05f) << static_cast<int>(phase);
    Object::DestroyNow(r->sceneObject());
  }
  auto* manual = SceneObject::Create("m")->Add<Rotator>();
  manual->angularVelocity = {0, 90, 0};
  manual->updateType = UpdateType::Manual;
  engine.Run(10, 0.02f);
  EXPECT_TRUE(Quat::Approximately(manual->transform()->localRotation(), Quat::identity));
}

TEST_F(Rotators, ReEnableStartsFromTheCreationRotationOnlyWithTheResetFlag) {
  for (bool reset : {true, false}) {
    auto* go = SceneObject::Create("r");
    // Set before the rotator is added, so 10 degrees is the creation rotation. The run adds 0.5 *
    // 90 = 45, and enabling again gives 10 with the flag or stays at 55 without it.
    go->transform()->SetLocalEulerAngles({0, 10, 0});
    auto* r = go->Add<Rotator>();
    r->resetRotationOnEnable = reset;
    r->angularVelocity = {0, 90, 0};
    engine.Run(25, 0.02f);  // +45
    const Quaternion stopped = go->transform()->localRotation();
    r->SetEnabled(false);
    r->SetEnabled(true);
    const Quaternion expected = reset ? Quat::Euler(0, 10, 0) : stopped;
    EXPECT_TRUE(Quat::Approximately(go->transform()->localRotation(), expected)) << reset;
    Object::DestroyNow(go);
  }
}

TEST_F(Rotators, LocalAndWorldAxesDiffer) {
  // Tilted 90 degrees about z: its own y axis is the world's -x.
  for (bool local : {true, false}) {
    auto* go = SceneObject::Create("r");
    go->transform()->SetLocalEulerAngles({0, 0, 90});
    auto* r = go->Add<Rotator>();
    r->isLocal = local;
    r->angularVelocity = {0, 90, 0};
    engine.Run(50, 0.02f);
    // A local turn is multiplied on the right of the starting rotation, a world turn on the left.
    const Quaternion expected =
        local ? Quat::Euler(0, 0, 90) * Quat::Euler(0, 90, 0) : Quat::Euler(0, 90, 0) * Quat::Euler(0, 0, 90);
    EXPECT_LT(Quat::Angle(go->transform()->localRotation(), expected), 0.05f) << local;
    Object::DestroyNow(go);
  }
}

// Collection goes depth first through the active descendants: a, a1, b, without root itself. The
// child of hidden is left out with its inactive parent although its own flag is set.
TEST_F(Rotators, BatchesTurnTheirObjectsAndChildrenCanBeCollected) {
  auto* root = SceneObject::Create("root");
  auto* a = SceneObject::Create("a", root->transform());
  auto* a1 = SceneObject::Create("a1", a->transform());
  auto* hidden = SceneObject::Create("hidden", root->transform());
  SceneObject::Create("hiddenChild", hidden->transform());
  auto* b = SceneObject::Create("b", root->transform());
  hidden->SetActive(false);

  auto* rot = root->Add<ObjectsRotator>();
  rot->AddAllChildrenToNewBatch();
  ASSERT_EQ(rot->batches.size(), 1u);
  // A reference into batches: it must not be used after the push_back below, which may move the
  // elements.
  const auto& objects = rot->batches[0].objects;
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0].Get(), a->transform());
  EXPECT_EQ(objects[1].Get(), a1->transform());
  EXPECT_EQ(objects[2].Get(), b->transform());
  EXPECT_EQ(rot->batches[0].angularVelocity, Vec3::zero);

  rot->batches[0].angularVelocity = {0, 0, 45};
  rot->batches.push_back({false, {90, 0, 0}, {root->transform()}});
  Object::DestroyNow(b);  // a batch member that is gone is skipped
  engine.Run(50, 0.02f);
  EXPECT_LT(Quat::Angle(a->transform()->localRotation(), Quat::Euler(0, 0, 45)), 0.05f);
  // a1 turns 45 degrees in its own local space, on top of following a.
  EXPECT_LT(Quat::Angle(a1->transform()->localRotation(), Quat::Euler(0, 0, 45)), 0.05f);
  EXPECT_LT(Quat::Angle(root->transform()->localRotation(), Quat::Euler(90, 0, 0)), 0.05f);
}

}  // namespace
