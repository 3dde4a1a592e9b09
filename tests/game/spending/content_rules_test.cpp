// Authored values the spending room divides by or indexes with: each is refused by content
// validation with a message naming its field, and the running game still guards the site.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/pool/pools_manager.h"
#include "engine/canvas/text.h"
#include "engine/content/content.h"
#include "game/items/pile_indexable_position.h"
#include "engine/loop/time.h"
#include "engine/object/scene_object.h"
#include "game/production/production_place.h"
#include "game/spending/vehicle1.h"
#include "game/spending/vehicle2.h"
#include "game/spending/vehicle_charger.h"
#include "game/spending/vehicle_charge_indicator.h"
#include "spending_test_world.h"

namespace {

using namespace Brightfold;
using engine::SceneObject;

// Each component carries values that must be refused, and its place in the array gives the number
// in the expected pointer: the charger is /components/0, the second vehicle kind /components/5.
// The run id in the folder name keeps separate runs apart.
TEST(SpendingContentRules, ValidateNamesEveryValueTheGameCannotRunWith) {
  spending_test::RegisterTypes();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("brightfold-spending-rules-" + test_files::RunId());
  // Clears whatever an earlier run may have left, since Load reads the whole folder and a stray
  // template could add errors to the count.
  std::filesystem::remove_all(dir);
  spending_test::WriteFile(dir / "bad.template.json", R"({"components": [
      {"type": "VehicleCharger", "fields": {"neededConsumablesCount": 0, "softRewardCount": -1}},
      {"type": "VehicleChargeIndicator", "fields": {"sticks": []}},
      {"type": "VehicleWheelsManager", "fields": {"radius": 0}},
      {"type": "VehicleCollisionChecker", "fields": {"checkCollisionLayerMask": ["Vehicle", "Vehicles"]}},
      {"type": "SpendPlaceCapacityUpgrade", "fields": {"settings": []}},
      {"type": "Vehicle2", "fields": {"firstAnimation": {"animationName": "a", "animationTime": 0},
        "meshes": [{"meshes": ["cube", "sphere"]}, {"meshes": ["cube"]}]}}]})");
  engine::ContentDatabase db;
  EXPECT_FALSE(db.Load(dir.string()));
  // The charger yields three errors from two written fields, because softRewardCapacity is left
  // out and is reported as 0. In the layer mask only entry 1 is refused; "Vehicle" at entry 0 is a
  // known layer. The mesh rule takes the first part's two variants as the measure for the second
  // part, which has one.
  const std::vector<std::string> expected = {
      "/components/0/fields/neededConsumablesCount: neededConsumablesCount must be at least 1 (the charge is divided by it)",
      "/components/0/fields/softRewardCount: softRewardCount must not be negative",
      "/components/0/fields/softRewardCapacity: softRewardCapacity is 0: the coin pile holds 1 to 1000 coins",
      "/components/1/fields/sticks: the indicator needs at least one stick",
      "/components/2/fields/radius: radius must be above 0",
      "/components/3/fields/checkCollisionLayerMask/1: no layer is named 'Vehicles'",
      "/components/4/fields/settings: the capacity track needs at least one level",
      "/components/5/fields/firstAnimation/animationTime: animationTime must be above 0",
      "/components/5/fields/meshes/1/meshes: every vehicle part needs the same number of mesh variants as the first "
      "(2), found 1",
  };
  for (const std::string& e : expected) {
    // The first ": " ends the pointer. The softRewardCapacity message contains another one, which
    // stays part of the message.
    const std::string pointer = e.substr(0, e.find(": "));
    const std::string message = e.substr(e.find(": ") + 2);
    EXPECT_TRUE(db.errors().Contains({"bad.template.json", pointer + ": " + message})) << "missing: " << e << "\n"
                                                                                  << db.errors().ToString();
  }
  // Contains alone would let extra errors pass; the equal size proves that the nine expected ones
  // are all there is.
  EXPECT_EQ(db.errors().size(), expected.size()) << db.errors().ToString();
  std::filesystem::remove_all(dir);
}

// These tests set fields directly in code, so the values never pass through content validation and
// reach the components as they are.
class SpendingGuards : public spending_test::World {};

// With 0 needed, a progress worked out as consumed over needed would be 0 / 0, which is not a
// number. Both places where that would show are checked: the printed text and the progress field.
TEST_F(SpendingGuards, AChargerNeedingNoBatteryNeverChargesNorDividesByZero) {
  SceneObject* root = SceneObject::CreateInactive("Charger");
  SceneObject* indicatorObject = SceneObject::Create("Indicator", root->transform());
  auto* text = indicatorObject->Add<engine::Text>();
  auto* indicator = indicatorObject->Add<VehicleChargeIndicator>();
  indicator->progressText = engine::Ref<engine::Text>(text);
  auto* charger = root->Add<VehicleCharger>();
  charger->neededConsumablesCount = 0;
  charger->chargeIndicator = engine::Ref<VehicleChargeIndicator>(indicator);
  root->SetActive(true);
  EXPECT_TRUE(engine::Log::Contains("neededConsumablesCount is 0"));
  // This charger has no conveyor helper on its object, so the callback is called by hand.
  charger->OnNeededConsumeCountChanged();  // as if a battery had been consumed
  StepSeconds(2.f);
  EXPECT_EQ(text->text().find("nan"), std::string::npos) << text->text();
  EXPECT_TRUE(std::isfinite(indicator->progress));
}

// The finish callback has to run even when no coin is due, because whoever waits for the reward
// would otherwise wait forever.
TEST_F(SpendingGuards, ANegativeRewardCountDropsNoCoinAndStillFinishes) {
  // An endless loop (a loop count of -1) or a single loop for 0 would drop coins nobody earned.
  struct Case {
    int count;
    int drops;
  };
  const Case cases[] = {{-1, 0}, {0, 0}, {2, 2}};
  for (const Case& k : cases) {
    SceneObject* root = SceneObject::CreateInactive("Charger");
    SceneObject* pileObject = SceneObject::Create("Pile", root->transform());
    pileObject->Add<SoftProductionIndexablePosition>();
    auto* pile = pileObject->Add<ProductionPlace>();
    pile->consumableType = ConsumableType::soft;
    auto* charger = root->Add<VehicleCharger>();
    charger->softProduction = engine::Ref<ProductionPlace>(pile);
    charger->softRewardCapacity = 10;
    charger->softRewardCount = k.count;
    charger->softRewardDelay = 0.1f;
    charger->softRewardAfterDelay = 0.2f;
    root->SetActive(true);
    bool finished = false;
    // The callback writes to a local of this loop pass, so the reward has to end within it. The
    // longest row takes 0.2 + 2 · 0.1 = 0.4 s, well inside the second stepped below.
    charger->GiveReward([&finished] { finished = true; });
    StepSeconds(1.f);
    // Reserved slots count coins in the air as well as landed ones, so the result does not depend
    // on the flight time.
    EXPECT_EQ(pile->GetReservedCount(), k.drops) << "count " << k.count;
    EXPECT_TRUE(finished) << "count " << k.count;
    // Coins return to their pool before the pile they were dropped on is destroyed, and the next
    // row starts with none in use.
    Corvo::Pool::PoolsManager::ReturnAllElements();
    engine::Object::DestroyNow(root);
  }
}

// A duration of 0 cannot serve as a divisor for the progress. The move is expected to jump
// straight to 1 and report its end exactly once.
TEST_F(SpendingGuards, AZeroDriveTimeEndsTheMoveInOnePhysicsStep) {
  Vehicle1* v = Corvo::Pool::PoolsManager::RetrieveElement<Vehicle1>();
  v->firstAnimation.animationTime = 0.f;
  int finished = 0;
  v->RunFirstAnimation([&finished] { ++finished; });
  Step();
  EXPECT_EQ(finished, 1);
  EXPECT_FLOAT_EQ(v->GetProgress(), 1.f);
}

}  // namespace
