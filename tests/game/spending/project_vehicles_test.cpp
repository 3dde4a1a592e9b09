// The project's pooled vehicles as the game packages them: both kinds drive into the bay along
// their clip with turning wheels, queue behind each other by their look ahead, and drive out.
#include <gtest/gtest.h>

#include "core/pool/pools_manager.h"
#include "engine/canvas/text.h"
#include "engine/content/content.h"
#include "game/items/battery_consumable.h"
#include "game/production/production_place.h"
#include "game/spending/conveyor_consume_spent_helper.h"
#include "game/spending/spend_place.h"
#include "game/spending/vehicle_charge_indicator.h"
#include "game/spending/vehicle_charger.h"
#include "engine/render/renderer.h"
#include "engine/scene/transform.h"
#include "game/spending/vehicle1.h"
#include "game/spending/vehicle2.h"
#include "support/game_fixture.h"

namespace {

using namespace Brightfold;
using Corvo::Pool::PoolsManager;
using engine::Vector3;

// The vehicle's root stays where it was spawned while its Body child travels along the clip.
// Body's local z is therefore the distance still to go to the bay, and Body's world position is
// the one to compare between vehicles.
class ProjectVehicles : public game_test::GameFixture {
 protected:
  template <class T>
  static T* SpawnAt(const Vector3& at) {
    // The position is captured by value and applied in the callback handed to the pool, not after
    // the vehicle has been returned to the caller.
    return PoolsManager::RetrieveElement<T>([at](T* v) { v->transform()->SetPosition(at); });
  }
  static engine::Transform* Body(IVehicle* v) { return v->transform()->Find("Body"); }
};

// Both kinds go through the same sequence at the same bay: the first arrives, the second queues
// behind it, the first leaves and the second moves up. The counters are captured by reference, so
// they have to outlive the animations that raise them.
TEST_F(ProjectVehicles, BothKindsDriveInQueueAndDriveOut) {
  StartRun();
  const Vector3 bay{200, 0, 200};  // away from the level
  for (int kind = 0; kind < 2; ++kind) {
    SCOPED_TRACE(kind == 0 ? "Vehicle1" : "Vehicle2");
    // The cast gives both branches a common type; pointers to the two vehicle classes do not
    // convert to each other.
    IVehicle* first = kind == 0 ? static_cast<IVehicle*>(SpawnAt<Vehicle1>(bay)) : SpawnAt<Vehicle2>(bay);
    int firstIn = 0;
    first->RunFirstAnimation([&firstIn] { ++firstIn; });
    engine::Transform* wheel = Body(first)->Find("RearLeftWheel");
    ASSERT_NE(wheel, nullptr);
    // A copy taken before any step, so the later reading can be compared with the rotation at the
    // start.
    const engine::Quaternion wheelAtStart = wheel->localRotation();
    ASSERT_TRUE(StepUntil([&] { return firstIn == 1; }, 5.f)) << "the first vehicle reaches the bay";
    EXPECT_NEAR(Body(first)->localPosition().z, 0.f, 0.2f);
    EXPECT_GT(engine::Quat::Angle(wheelAtStart, wheel->localRotation()), 1.f) << "the wheels turned on the way";

    // A second one of the same kind drives in behind it and waits at a distance.
    IVehicle* second = kind == 0 ? static_cast<IVehicle*>(SpawnAt<Vehicle1>(bay)) : SpawnAt<Vehicle2>(bay);
    // The bay is still occupied, so four seconds of stepping must not bring this callback. It
    // comes only after the first vehicle has been sent off.
    int secondIn = 0;
    second->RunFirstAnimation([&secondIn] { ++secondIn; });
    StepSeconds(4.f);
    EXPECT_EQ(secondIn, 0) << "it queues behind the vehicle in the bay";
    // Vehicles drive towards +z and are taken as 3 long, 1.5 to each side of Body. With the bodies
    // at z 200 and 195.5, the rear of the first is at 198.5 and the front of the second at 197, a
    // gap of 1.5.
    const float gap = (Body(first)->position().z - 1.5f) - (Body(second)->position().z + 1.5f);
    EXPECT_GT(gap, 0.f) << "they never touch";
    EXPECT_LT(gap, 2.5f) << "it waits close behind";

    // The first drives out; the second then reaches the bay and the first goes back to its pool.
    int firstOut = 0;
    // The vehicle goes back to its pool from its own finish callback, so it counts as driven out
    // and turns inactive in the same call.
    first->RunSecondAnimation([&firstOut, first] {
      ++firstOut;
      PoolsManager::ReturnElement(first);
    });
    ASSERT_TRUE(StepUntil([&] { return secondIn == 1; }, 6.f)) << "the way clears and it drives on";
    EXPECT_TRUE(StepUntil([&] { return firstOut == 1; }, 4.f));
    EXPECT_FALSE(first->sceneObject()->IsActiveSelf());
    // Only Vehicle2 has the mesh parts; for the other kind the cast gives null and the check is
    // skipped.
    if (auto* van = dynamic_cast<Vehicle2*>(second)) {
      ASSERT_EQ(van->meshes.size(), 2u);
      EXPECT_EQ(van->meshes[0].meshFilter->sharedMesh(), van->meshes[1].meshFilter->sharedMesh())
          << "cargo and roof show the same variant";
    }
    // Clears the bay, because the next kind spawns at the same spot and would otherwise queue
    // behind this vehicle.
    PoolsManager::ReturnElement(second);
  }
}

// Runs one full charge on the packaged template, so the numbers come from its authored values: a
// capacity of 6, four batteries, three coins and a pile of 12. The waits are upper limits rather
// than exact times, which leaves room to tune the durations.
TEST_F(ProjectVehicles, TheChargerStationTemplateChargesAVehicleAndPaysItsCoins) {
  StartRun();
  engine::Template* station = engine::Content::GetTemplate("vehicle_charger_station");
  ASSERT_NE(station, nullptr);
  engine::SceneObject* root = station->Instantiate({300, 0, 300}, engine::Quat::identity);
  auto* place = root->Get<SpendPlace>();
  auto* charger = root->Get<VehicleCharger>();
  auto* helper = root->Get<ConveyorConsumeSpentHelper>();
  auto* pile = root->transform()->Find("CoinPile")->sceneObject()->Get<ProductionPlace>();
  auto* label = root->transform()->Find("Label/Holder/Canvas/Count")->sceneObject()->Get<engine::Text>();
  auto* percent = root->transform()->Find("Indicator/Canvas/Percent")->sceneObject()->Get<engine::Text>();
  // The components are used without further checks below, so a renamed child or a removed
  // component should stop the test here.
  ASSERT_TRUE(place && charger && helper && pile && label && percent);
  Step();
  EXPECT_EQ(place->GetCapacity(), 6) << "the helper's start capacity";
  EXPECT_EQ(label->text(), "0/6");
  EXPECT_FALSE(place->IsAvailable()) << "for its first second";
  EXPECT_EQ(pile->GetCapacity(), 12);
  IVehicle* first = charger->GetVehicle();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(StepUntil([&] { return helper->GetNeededConsumeCount() == 4; }, 5.f)) << "the car drives in";
  EXPECT_TRUE(place->IsAvailable());

  // Four batteries are exactly one charge. The label can read 4/6 only while all of them have
  // landed and none has been consumed yet.
  for (int i = 0; i < 4; ++i) place->AddConsumable(PoolsManager::RetrieveElement<BatteryConsumable>());
  EXPECT_TRUE(StepUntil([&] { return label->text() == "4/6"; }, 2.f)) << label->text();
  ASSERT_TRUE(StepUntil([&] { return helper->GetNeededConsumeCount() == 0; }, 5.f)) << "one belt step per battery";
  // Gives the percentage text time to finish its 0.2 s tween after the last battery.
  StepSeconds(0.25f);
  EXPECT_EQ(percent->text(), "100%");
  EXPECT_EQ(label->text(), "0/6");
  ASSERT_TRUE(StepUntil([&] { return pile->GetConsumablesCount() == 3; }, 3.f)) << "three coins on the pile";
  EXPECT_TRUE(StepUntil([&] { return charger->GetVehicle() != first; }, 3.f)) << "the vehicles are swapped";
  EXPECT_TRUE(StepUntil([&] { return helper->GetNeededConsumeCount() == 4; }, 6.f)) << "and the next one waits to charge";
  // Still three: neither the swap nor the start of the next charge pays coins.
  EXPECT_EQ(pile->GetConsumablesCount(), 3);
}

}  // namespace
