// Vehicles: the drive along the clip by physics steps, the box-cast look ahead on the vehicles'
// layer (queueing behind another vehicle, volumes without checks, the check slots), matching mesh
// variants and the wheels.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/pool/pools_manager.h"
#include "engine/loop/time.h"
#include "engine/object/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene/transform.h"
#include "game/settings/game_layers.h"
#include "game/spending/ivehicle_collision_checker.h"
#include "game/spending/vehicle1.h"
#include "game/spending/vehicle2.h"
#include "game/spending/vehicle_collision_checker.h"
#include "game/spending/vehicle_wheels_manager.h"
#include "spending_test_world.h"

namespace {

using namespace Brightfold;
using Corvo::Pool::PoolsManager;
using engine::SceneObject;
using engine::Vector3;

class VehicleTest : public spending_test::World {
 protected:
  static Vehicle1* SpawnAt(const Vector3& at) {
    return PoolsManager::RetrieveElement<Vehicle1>([at](Vehicle1* v) { v->transform()->SetPosition(at); });
  }
  static VehicleCollisionChecker* CheckerOf(IVehicle* v) {
    return dynamic_cast<VehicleCollisionChecker*>(v->vehicleCollisionChecker.Get());
  }
  static engine::Transform* Body(IVehicle* v) { return v->transform()->Find("Body"); }
  // A box on a layer: an obstacle, or (as a trigger with the marker) a volume without checks.
  static SceneObject* Box(const Vector3& at, const Vector3& size, int layer, bool noCheckVolume = false) {
    SceneObject* box = SceneObject::Create(noCheckVolume ? "NoCheck" : "Obstacle");
    box->SetLayer(layer);
    box->transform()->SetPosition(at);
    auto* collider = box->Add<engine::BoxCollider>();
    collider->SetSize(size);
    if (noCheckVolume) {
      collider->SetIsTrigger(true);
      box->Add<VehicleNotCheckCollisionTrigger>();
    }
    return box;
  }
  // The answer after one full round of check slots.
  static bool AskRound(VehicleCollisionChecker* checker) {
    bool answer = false;
    for (int i = 0; i < VehicleCollisionChecker::CheckCollisionFramesCount; ++i) answer = checker->IsAnythingAhead();
    return answer;
  }
};

TEST_F(VehicleTest, DrivesThroughItsClipByPhysicsStepsAndReportsTheEnd) {
  Vehicle1* v = SpawnAt({0, 0, 0});
  int finished = 0;
  v->RunFirstAnimation([&finished] { ++finished; });
  EXPECT_FLOAT_EQ(v->GetProgress(), 0.f);
  Step(25);  // 25 physics steps of a 1 s drive
  EXPECT_NEAR(v->GetProgress(), 0.5f, 1e-4f);
  EXPECT_NEAR(Body(v)->localPosition().z, -5.f, 0.25f) << "the animator maps the progress onto the clip";
  Step(24);
  EXPECT_EQ(finished, 0);
  Step(1);
  EXPECT_EQ(finished, 1) << "the end is reported once the progress reaches 0.99";
  Step(10);
  EXPECT_EQ(finished, 1);
  EXPECT_NEAR(Body(v)->localPosition().z, 0.f, 0.15f);
}

TEST_F(VehicleTest, LookAheadSeesOtherVehiclesAndObstaclesOnItsLayersOnly) {
  const int vehicleLayer = GameLayers::kVehicleLayer;
  struct Case {
    const char* name;
    float obstacleZ;  // centre of a 1 × 1 × 1 box ahead of a vehicle whose front is at z = 1
    int layer;
    bool ahead;
  };
  const Case cases[] = {
      {"an obstacle on the Vehicle layer just ahead", 2.f, vehicleLayer, true},
      {"an obstacle at the end of the cast", 3.f, vehicleLayer, true},
      {"an obstacle beyond the cast's distance", 4.5f, vehicleLayer, false},
      {"an obstacle on another layer", 2.f, 0, false},
  };
  Vehicle1* v = SpawnAt({0, 0, 0});
  Body(v)->SetLocalPosition({0, 0, 0});
  VehicleCollisionChecker* checker = CheckerOf(v);
  engine::Physics::SyncTransforms();
  EXPECT_FALSE(AskRound(checker)) << "its own body is not an obstacle";
  for (const Case& k : cases) {
    SceneObject* box = Box({0, 0, k.obstacleZ}, {1, 1, 1}, k.layer);
    engine::Physics::SyncTransforms();
    EXPECT_EQ(AskRound(checker), k.ahead) << k.name;
    engine::Object::DestroyNow(box);
  }
}

TEST_F(VehicleTest, ASecondVehicleQueuesBehindTheFirstByBoxCast) {
  const int vehicleLayer = GameLayers::kVehicleLayer;
  struct Case {
    const char* name;
    bool noCheckVolume;  // the whole road lies in a volume without checks
    int blockerLayer;
    bool waits;
  };
  const Case cases[] = {
      {"a vehicle in the bay holds the next one back", false, vehicleLayer, true},
      {"inside a volume without checks it keeps its last answer and drives on", true, vehicleLayer, false},
      {"something on another layer is not in its way", false, 0, false},
  };
  for (const Case& k : cases) {
    SceneObject* volume = k.noCheckVolume ? Box({0, 0, -5}, {4, 4, 30}, 0, true) : nullptr;
    // The first vehicle stands in the bay (its body at z = 0, 2 long); the second drives in from
    // z = -10 behind it.
    Vehicle1* first = SpawnAt({0, 0, 0});
    first->sceneObject()->SetLayerRecursively(k.blockerLayer);
    first->RunFirstAnimation({});
    Step(55);
    ASSERT_NEAR(Body(first)->localPosition().z, 0.f, 0.15f) << k.name;
    Vehicle1* second = SpawnAt({0, 0, 0});
    int arrived = 0;
    second->RunFirstAnimation([&arrived] { ++arrived; });
    Step(60);
    if (k.waits) {
      EXPECT_EQ(arrived, 0) << k.name;
      const float stoodAt = second->GetProgress();
      EXPECT_LT(stoodAt, 0.75f) << k.name << ": it stops short of the first one";
      const float gap = -1.f - (Body(second)->localPosition().z + 1.f);  // first's back - second's front
      EXPECT_GT(gap, 0.f) << k.name << ": the two never touch";
      EXPECT_LT(gap, 1.5f + 0.2f + 0.05f) << k.name << ": it waits within the cast's reach";
      Step(30);
      EXPECT_FLOAT_EQ(second->GetProgress(), stoodAt) << k.name << ": it stands while the way is blocked";

      // The way clears: it goes on at the first call of its check slot, at most a round later.
      PoolsManager::ReturnElement(first);
      Step(VehicleCollisionChecker::CheckCollisionFramesCount);
      EXPECT_GT(second->GetProgress(), stoodAt) << k.name;
      Step(60);
    }
    EXPECT_EQ(arrived, 1) << k.name;
    PoolsManager::ReturnAllElements();
    if (volume) engine::Object::DestroyNow(volume);
    Step();
  }
}

TEST_F(VehicleTest, ChecksAreSpreadOverTheCheckersOwnCallsWhateverTheFrame) {
  // Mended: the slots were frame numbers, so a checker whose slot never met a frame with a physics
  // step (or that was asked several times in one frame) was starved or asked in bursts. Each
  // checker now counts its own calls: three calls within one frame give each checker one cast.
  std::vector<Vehicle1*> vehicles;
  std::set<int> slots;
  for (int i = 0; i < 3; ++i) {
    vehicles.push_back(SpawnAt({static_cast<float>(i) * 10.f, 0, 0}));
    Body(vehicles.back())->SetLocalPosition({0, 0, 0});
    slots.insert(CheckerOf(vehicles.back())->spawnIndex);
  }
  EXPECT_EQ(slots, (std::set<int>{0, 1, 2})) << "consecutive checkers take consecutive slots";
  for (Vehicle1* v : vehicles) Box(v->GetPosition() + Vector3(0, 0, 2), {1, 1, 1}, GameLayers::kVehicleLayer);
  engine::Physics::SyncTransforms();
  const std::int64_t frame = engine::Time::frameCount();
  for (Vehicle1* v : vehicles) {
    VehicleCollisionChecker* checker = CheckerOf(v);
    std::vector<bool> answers;
    for (int call = 0; call < 3; ++call) answers.push_back(checker->IsAnythingAhead());
    std::vector<bool> expected(3, false);
    for (int call = checker->spawnIndex; call < 3; ++call) expected[static_cast<std::size_t>(call)] = true;
    EXPECT_EQ(answers, expected) << "slot " << checker->spawnIndex << ": the cast comes at its own call";
  }
  EXPECT_EQ(engine::Time::frameCount(), frame) << "all in one frame";

  // Frames far shorter than a physics step (a physics step every third frame, so physics steps
  // always fall on frames of the same number modulo 3): every vehicle, whatever its slot, still
  // looks ahead and stops before the obstacle in its way.
  int arrived = 0;
  for (Vehicle1* v : vehicles) v->RunFirstAnimation([&arrived] { ++arrived; });
  for (int i = 0; i < 600; ++i) engine_->Step(0.02f / 3.f);
  EXPECT_EQ(arrived, 0);
  for (Vehicle1* v : vehicles) {
    const float front = Body(v)->localPosition().z + 1.f;
    EXPECT_GT(front, -1.f) << "slot " << CheckerOf(v)->spawnIndex << " drove on up to the obstacle";
    EXPECT_LT(front, 1.5f) << "slot " << CheckerOf(v)->spawnIndex << " stands before the obstacle";
  }
}

TEST_F(VehicleTest, Vehicle2ShowsOneMatchingVariantOnEveryPart) {
  std::set<const engine::Mesh*> seen;
  for (int i = 0; i < 20; ++i) {
    Vehicle2* v = PoolsManager::RetrieveElement<Vehicle2>();
    ASSERT_EQ(v->meshes.size(), 2u);
    const engine::Mesh* wheel = v->meshes[0].meshFilter->sharedMesh();
    const engine::Mesh* roof = v->meshes[1].meshFilter->sharedMesh();
    ASSERT_GE(v->GetVariantIndex(), 0);
    EXPECT_EQ(wheel, v->meshes[0].meshes[static_cast<std::size_t>(v->GetVariantIndex())].Get());
    EXPECT_EQ(wheel, roof) << "both parts list the same meshes, so a matching variant is the same mesh";
    seen.insert(wheel);
    PoolsManager::ReturnElement(v);
  }
  EXPECT_GT(seen.size(), 1u) << "the variant is drawn anew at each retrieval";
}

TEST_F(VehicleTest, WheelsTurnByTheDistanceDrivenAndSteerByTheTurn) {
  struct Case {
    const char* name;
    float radius;
    Vector3 move;   // from the origin, facing +z
    float yaw;      // the vehicle's turn in the same frame
    float wheelZ;   // the wheel's local z angle afterwards, in (-180, 180]
    float baseYaw;  // the wheel base's local yaw afterwards
  };
  const float quarter = 0.5f * 6.2831855f / 4.f;  // a quarter turn of a 0.5-radius wheel
  const Case cases[] = {
      {"forward a quarter turn", 0.5f, {0, 0, quarter}, 0.f, -90.f, 0.f},
      {"backwards a quarter turn", 0.5f, {0, 0, -quarter}, 0.f, 90.f, 0.f},
      {"a turn to the right steers the bases by the multiplier", 0.5f, {0, 0, 0}, 10.f, 0.f, -20.f},
      {"a zero radius turns nothing but still steers", 0.f, {0, 0, 1}, 10.f, 0.f, -20.f},
  };
  for (const Case& k : cases) {
    SceneObject* car = SceneObject::CreateInactive("Car");
    engine::Transform* wheel = SceneObject::Create("Wheel", car->transform())->transform();
    engine::Transform* base = SceneObject::Create("Base", car->transform())->transform();
    auto* wheels = car->Add<VehicleWheelsManager>();
    wheels->radius = k.radius;
    wheels->wheelsBaseMultiplayer = 2.f;
    wheels->wheels.emplace_back(wheel);
    wheels->wheelsBase.emplace_back(base);
    car->SetActive(true);
    Step();  // starts from where it stands
    car->transform()->SetPosition(k.move);
    car->transform()->SetRotation(engine::Quat::Euler(0.f, k.yaw, 0.f));
    Step();
    float z = wheel->localEulerAngles().z;
    if (z > 180.f) z -= 360.f;
    EXPECT_NEAR(z, k.wheelZ, 0.05f) << k.name;
    EXPECT_TRUE(std::isfinite(wheel->localRotation().x)) << k.name;
    float yaw = base->localEulerAngles().y;
    if (yaw > 180.f) yaw -= 360.f;
    EXPECT_NEAR(yaw, k.baseYaw, 0.05f) << k.name;
    engine::Object::DestroyNow(car);
  }
}

}  // namespace
