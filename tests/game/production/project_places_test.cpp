// The project's nestable places as the game packages them (content/items): the solar producer with
// its two upgrades, the pre-filled battery pile, the Ferris-wheel ride and the mill models, spawned
// in the running headless game away from the level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pool/pools_manager.h"
#include "core/utils/rotator.h"
#include "engine/content/content.h"
#include "engine/prefs/prefs.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene/transform.h"
#include "game/items/battery_consumable.h"
#include "game/items/iconsumable.h"
#include "game/items/soft_currency_consumable.h"
#include "game/production/delay_production_place.h"
#include "game/production/ferris_wheel.h"
#include "game/production/producer_markers.h"
#include "game/production/production_place.h"
#include "game/production/production_place_capacity_upgrade.h"
#include "game/production/production_place_power_upgrade.h"
#include "game/spending/spend_place.h"
#include "support/game_fixture.h"

namespace {

using namespace Brightfold;
using Corvo::Pool::PoolsManager;

// Spawns packaged templates into a running headless game and checks that their authored values
// produce the intended behaviour. The tests start a run, instantiate a template far from the level
// and advance frames by hand, so production times are read from the engine clock and not from real
// time. The level keeps running alongside, which means that the coin balance and the item pools
// are shared with it: a test sets the balance or takes a baseline count before comparing.
class ProjectPlaces : public game_test::GameFixture {
 protected:
  engine::SceneObject* SpawnAway(const char* name, const engine::Vector3& at) {
    const engine::Template* t = engine::Content::GetTemplate(name);
    if (!t) {
      // ASSERT_* works only in functions returning void, so a missing template is recorded here
      // and null is returned; callers must stop on null themselves.
      ADD_FAILURE() << "the project has no template " << name;
      return nullptr;
    }
    return t->Instantiate(at, engine::Quat::identity);
  }
};

TEST_F(ProjectPlaces, SolarProducerFillsItsPileAndTakesItsUpgrades) {
  StartRun();
  engine::SceneObject* producer = SpawnAway("solar_producer", {200, 0, 200});
  ASSERT_NE(producer, nullptr);
  EXPECT_NE(producer->Get<SolarPanel>(), nullptr);
  auto* place = producer->Get<ProductionPlace>();
  const double spawnedAt = engine::Time::time();
  ASSERT_TRUE(StepUntil([&] { return place->GetConsumablesCount() == 4; }, 8.f)) << "4 batteries, 1.5 s apart";
  // Four waits of 1.5 s plus a 0.4 s flight give 6.4 s. The flights overlap the following waits,
  // so only the last one adds to the total.
  EXPECT_NEAR(engine::Time::time() - spawnedAt, 4 * 1.5 + 0.4, 0.1) << "the last one lands a flight after the fourth wait";
  EXPECT_TRUE(place->IsFull());

  engine::Prefs::SetInt("coins", 80);
  auto* capacity = producer->Get<ProductionPlaceCapacityUpgrade>();
  auto* power = producer->Get<ProductionPlacePowerUpgrade>();
  // Power goes first while the full pile holds production back. With capacity first, the next wait
  // could begin with the old 1.5 s delay.
  ASSERT_TRUE(power->TryUpgrade());     // 1 s from the next wait on
  ASSERT_TRUE(capacity->TryUpgrade());  // room again: that next wait starts now
  EXPECT_EQ(engine::Prefs::GetInt("coins"), 30);
  EXPECT_EQ(place->GetCapacity(), 8);
  EXPECT_FLOAT_EQ(producer->Get<DelayProductionPlace>()->GetProduceDelay(), 1.f);
  const double upgradedAt = engine::Time::time();
  // The reserved count includes an item still in flight: 4 stored plus 1 on its way is 5. This
  // measures the 1 s wait alone, without the flight.
  ASSERT_TRUE(StepUntil([&] { return place->GetReservedCount() == 5; }, 2.f));
  EXPECT_NEAR(engine::Time::time() - upgradedAt, 1.0, 2 * kFrame);
  engine::Transform* model = producer->transform()->Find("Model");
  ASSERT_EQ(model->childCount(), 1);
  // rfind with position 0 is a prefix test, so a suffix added to the instance name does not
  // matter.
  EXPECT_EQ(model->GetChild(0)->sceneObject()->name().rfind("SolarModel2", 0), 0u);
  EXPECT_EQ(model->GetChild(0)->childCount(), 2) << "two panel arrays";
}

TEST_F(ProjectPlaces, BatteryPileStartsFullAndGoesWhenEmptied) {
  StartRun();
  engine::SceneObject* pile = SpawnAway("battery_pile", {200, 0, 190});
  ASSERT_NE(pile, nullptr);
  Step();
  auto* place = pile->Get<ProductionPlace>();
  EXPECT_EQ(place->GetConsumablesCount(), 6);
  // The Ref turns false once the object is destroyed, so the check below never touches the raw
  // pointer.
  engine::Ref<engine::SceneObject> alive(pile);
  while (IConsumable* c = place->PopLastConsumable()) c->OnConsumed();
  Step();
  EXPECT_FALSE(alive);
}

TEST_F(ProjectPlaces, FerrisWheelRideTurnsAndPaysFiveCoinsPerThreeBatteries) {
  StartRun();
  Step();  // the level's own coins (its coin stack) are out now
  // This pool also serves the level, so only the difference from this baseline belongs to the
  // ride.
  const std::size_t levelCoins = PoolsManager::FindPool<SoftCurrencyConsumable>()->activeCount();
  engine::SceneObject* ride = SpawnAway("ferris_wheel_ride", {180, 0, 200});
  ASSERT_NE(ride, nullptr);
  auto* spend = ride->Get<SpendPlace>();
  auto* coinPile = ride->transform()->Find("CoinPile")->sceneObject()->Get<ProductionPlace>();
  EXPECT_EQ(coinPile->GetCapacity(), 9);
  ASSERT_TRUE(StepUntil([&] { return spend->IsAvailable(); }, 2.f));
  EXPECT_EQ(spend->GetCapacity(), 6);
  // Three batteries are half of the capacity of 6, so the payout cannot depend on a full place.
  for (int i = 0; i < 3; ++i) spend->AddConsumable(PoolsManager::RetrieveElement<BatteryConsumable>());
  ASSERT_TRUE(StepUntil([&] { return coinPile->GetConsumablesCount() == 5; }, 4.f));
  EXPECT_EQ(spend->GetConsumablesCount(), 0);
  EXPECT_NEAR(ride->transform()->Find("Wheel")->localEulerAngles().z, 60.f, 0.5f) << "3 x 360 / (6 x 3)";
  // An extra second gives any surplus coin time to appear; the count must still be exactly five
  // above the baseline.
  StepSeconds(1.f);
  EXPECT_EQ(PoolsManager::FindPool<SoftCurrencyConsumable>()->activeCount(), levelCoins + 5u);
}

}  // namespace

// The generated producer models, one per power level: each fits beside the producer without
// covering the plots around it, each level is taller or wider than the one before, and a mill's
// blades or wheel turn.
TEST_F(ProjectPlaces, ProducerModelsStayInTheirRoomGrowWithThePowerLevelAndMillsTurn) {
  StartRun();
  for (const char* kind : {"solar", "wind", "water"}) {
    // Reset for each kind, so level 1 is compared with 0 and sizes are never compared across
    // kinds.
    float lastSize = 0.f;
    for (int level = 1; level <= 3; ++level) {
      const std::string name = std::string(kind) + "_model_" + std::to_string(level);
      SCOPED_TRACE(name);
      engine::SceneObject* model = SpawnAway(name.c_str(), {300, 0, 300});
      ASSERT_NE(model, nullptr);
      std::vector<engine::MeshFilter*> filters;
      model->GetAllInChildren<engine::MeshFilter>(filters);
      ASSERT_FALSE(filters.empty());
      engine::Bounds box;
      bool first = true;
      for (engine::MeshFilter* f : filters) {
        const engine::Mesh* mesh = f->sharedMesh();
        ASSERT_NE(mesh, nullptr) << f->sceneObject()->name();
        const engine::Bounds& b = mesh->bounds();
        // Each bit of the index picks min or max on one axis: 5 is binary 101, which takes max x,
        // min y and max z. All eight corners are needed because a rotated part can have its
        // extreme at any of them.
        for (int corner = 0; corner < 8; ++corner) {
          const engine::Vector3 local(corner & 1 ? b.max().x : b.min().x, corner & 2 ? b.max().y : b.min().y,
                                      corner & 4 ? b.max().z : b.min().z);
          const engine::Vector3 p = f->transform()->TransformPoint(local) - engine::Vector3(300, 0, 300);
          // The box starts from the first corner, so the contents of a default Bounds never enter
          // the result.
          if (first) box = engine::Bounds::FromMinMax(p, p);
          else box.Encapsulate(p);
          first = false;
        }
      }
      EXPECT_LE(box.size().x, 2.6f);
      EXPECT_LE(box.size().z, 2.6f);
      EXPECT_LE(box.max().y, 4.05f);
      EXPECT_GE(box.min().y, -0.01f) << "nothing below the ground";
      // Width and height are summed, so a level may lose some of one if it gains more of the
      // other. Depth does not count.
      const float size = box.size().x + box.size().y;
      EXPECT_GT(size, lastSize) << "bigger than the level before";
      lastSize = size;

      if (std::string(kind) != "solar") {
        std::vector<Corvo::Utils::Rotator*> rotators;
        model->GetAllInChildren<Corvo::Utils::Rotator>(rotators);
        ASSERT_FALSE(rotators.empty()) << "blades or a wheel turn";
        // Held by value, so the steps below cannot change it.
        const engine::Quaternion before = rotators[0]->transform()->localRotation();
        Step(10);
        EXPECT_FALSE(engine::Quat::Approximately(rotators[0]->transform()->localRotation(), before));
      }
      // The models share one spawn point, so each is removed at once, before the next is spawned.
      engine::Object::DestroyNow(model);
    }
  }
}
