// Saved progress across a restart, on the headless game with the project's levels: each record
// kind is played to a chosen moment, the engine is destroyed (the game closed), a new one starts
// on the same store, and the state that comes back is compared; then the records that cannot be
// restored as they stand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/events.h"
#include "engine/canvas/text.h"
#include "engine/content/content.h"
#include "engine/content/template.h"
#include "engine/log/log.h"
#include "engine/scene/transform.h"
#include "game/economy/coins/coins_manager.h"
#include "game/economy/purchase/purchasable_place.h"
#include "game/economy/upgrades/player_carryable_bag_capacity_upgrade_place.h"
#include "game/items/iconsumable.h"
#include "game/player/bag/character_carryable_bag_ability.h"
#include "game/player/player_save_manager.h"
#include "game/production/production_place.h"
#include "game/production/production_place_capacity_upgrade.h"
#include "game/production/production_place_power_upgrade.h"
#include "game/save/records/camera_saveables.h"
#include "game/save/records/place_saveables.h"
#include "game/save/save_manager.h"
#include "game/spending/spend_place.h"
#include "support/game_fixture.h"

namespace {

using namespace Brightfold;
using engine::Vector3;

class Restart : public game_test::GameFixture {
 protected:
  // A run on the level with that template index (levels completed), stopped before its first frame.
  void StartOn(int levelIndex) {
    engine::Prefs::SetInt("level", levelIndex);
    StartRun();
    ASSERT_NE(SpawnedLevel(), nullptr);
  }
  template <class T>
  T* In(const char* path) const {
    engine::Transform* t = SpawnedLevel()->transform()->Find(path);
    return t ? t->sceneObject()->Get<T>() : nullptr;
  }
  std::string PlotLabel(const char* plot) const {
    engine::Transform* t = SpawnedLevel()->transform()->Find(std::string(plot) + "/Label/Holder/Canvas/Price/Amount");
    return t ? t->sceneObject()->Get<engine::Text>()->text() : "(no plot)";
  }
  // Waits out a pending delayed save (saveDelay is 1 s).
  void LetTheDelayedSaveHappen() { StepSeconds(1.2f); }
  // Closes the game and opens it again on the same store; the new level has not run a frame.
  void Reopen() {
    EndRun();
    StartRun();
  }
  static int Saves(const std::vector<std::string>& raised) {
    int n = 0;
    for (const auto& r : raised) n += r == "RequestTemporarySave";
    return n;
  }
};

TEST_F(Restart, APartlyPaidPlotShowsWhatIsLeftAndAsksForADelayedSave) {
  StartOn(0);
  In<PurchasablePlace>("ChargerPlot")->price = 100;
  Step();
  In<PurchasablePlace>("ChargerPlot")->Purchase(40);
  LetTheDelayedSaveHappen();
  Reopen();
  In<PurchasablePlace>("ChargerPlot")->price = 100;
  ClearRaised();
  Step();
  EXPECT_EQ(In<PurchasablePlace>("ChargerPlot")->GetPaidAmount(), 40);
  EXPECT_EQ(PlotLabel("ChargerPlot"), "60");
  EXPECT_EQ(Count("PlacePurchased"), 0);
  EXPECT_GE(Count("RequestSaveWithDelay"), 1) << "the restore asks for a delayed save";
  EXPECT_EQ(Count("RequestTemporarySave"), 0);
  StepSeconds(0.9f);
  EXPECT_EQ(Count("RequestTemporarySave"), 0);
  StepSeconds(0.3f);
  EXPECT_EQ(Count("RequestTemporarySave"), 1) << "one save, saveDelay after the level's first frame";
}

TEST_F(Restart, ABoughtPlotComesBackAsItsPlaceWithoutPayingPoppingOrAnnouncingAPurchase) {
  engine::Prefs::SetInt("coins", 3);
  StartOn(0);
  Step();
  const Vector3 plotAt = In<PurchasablePlace>("ChargerPlot")->transform()->position();
  In<PurchasablePlace>("ChargerPlot")->Purchase(10);
  Step();
  ASSERT_EQ(In<PurchasablePlace>("ChargerPlot"), nullptr) << "the plot is gone";
  LetTheDelayedSaveHappen();  // the charger's own records join the save after the purchase
  Reopen();
  ClearRaised();
  Step();
  EXPECT_EQ(In<PurchasablePlace>("ChargerPlot"), nullptr);
  SpendPlace* spend = nullptr;
  for (SpendPlace* s : Engine().FindAll<SpendPlace>()) spend = s;
  ASSERT_NE(spend, nullptr) << "the charger stands again";
  EXPECT_TRUE(engine::Vec3::Approximately(spend->transform()->position(), plotAt));
  EXPECT_FLOAT_EQ(spend->transform()->localScale().x, 1.f) << "a restored place does not pop in";
  EXPECT_EQ(Count("PlacePurchased"), 1);
  EXPECT_EQ(Count("PlaceOncePurchased"), 0);
  EXPECT_EQ(StoredInt("coins"), 3) << "nothing paid again";
  EXPECT_EQ(Count("RequestTemporarySave"), 1) << "a save at once, at the end of the level's first frame";
  EXPECT_EQ(SaveManager::GetInstance()->PermanentSaveHashes(), std::vector<std::string>{".2"});
  // The coin pile inside the charger saves under the plot's hash.
  EXPECT_NE(StoredText("sh").find("\".2.0\""), std::string::npos) << StoredText("sh");
}

// Paid off by standing on it, the place's own records are stored within a frame or two, though
// the paying code asks for an immediate save right after the purchase.
TEST_F(Restart, APlacePaidOffByTheCharacterHasItsRecordsStoredBeforeTheSaveDelay) {
  StartOn(0);
  Step();
  PurchasablePlace* plot = In<PurchasablePlace>("ChargerPlot");
  ASSERT_NE(plot, nullptr);
  engine::Prefs::SetInt("coins", plot->GetPrice());
  const Vector3 plotAt = plot->transform()->position();
  ASSERT_TRUE(WalkTo(plotAt, 20.f));
  ASSERT_TRUE(StepUntil([&] { return In<PurchasablePlace>("ChargerPlot") == nullptr; }, 20.f)) << "never paid off";
  Step(2);
  const std::string hashes = StoredText("sh");
  EXPECT_NE(hashes.find("\".2.0\""), std::string::npos) << "the charger's records wait for another save: " << hashes;
  Reopen();  // a kill now
  Step();
  SpendPlace* spend = nullptr;
  for (SpendPlace* s : Engine().FindAll<SpendPlace>()) spend = s;
  ASSERT_NE(spend, nullptr);
  EXPECT_FLOAT_EQ(spend->transform()->localScale().x, 1.f) << "a restored place does not pop in as if just bought";
}

TEST_F(Restart, APileTakenDownHoldsWhatIsLeftAndAnEmptiedOneStaysGone) {
  StartOn(6);  // level 7: a battery pile of 8
  Step();
  auto* pile = In<ProductionPlace>("BatteryPile");
  ASSERT_NE(pile, nullptr);
  ASSERT_EQ(pile->GetConsumablesCount(), 8);
  for (int i = 0; i < 6; ++i) pile->PopLastConsumable()->OnConsumed();
  LetTheDelayedSaveHappen();
  Reopen();
  Step();
  pile = In<ProductionPlace>("BatteryPile");
  ASSERT_NE(pile, nullptr);
  EXPECT_EQ(pile->GetConsumablesCount(), 2);
  EXPECT_EQ(pile->GetCapacity(), 2);

  while (IConsumable* c = pile->PopLastConsumable()) c->OnConsumed();
  LetTheDelayedSaveHappen();
  EXPECT_EQ(In<ProductionPlace>("BatteryPile"), nullptr);
  for (int run = 0; run < 2; ++run) {
    Reopen();
    Step();
    EXPECT_EQ(In<ProductionPlace>("BatteryPile"), nullptr) << "run " << run;
    // A reset within the level (no win) loads the same records again.
    Corvo::Events::RequestForceReset.Call();
    Step(2);
    EXPECT_EQ(In<ProductionPlace>("BatteryPile"), nullptr) << "after a reset, run " << run;
  }
  EXPECT_NE(StoredText("sd").find(R"({\"a\":0})"), std::string::npos) << StoredText("sd");
}

TEST_F(Restart, CameraHintsFlyOnceInALevel) {
  StartOn(0);
  Step();
  EXPECT_EQ(Count("RequestCameraFly"), 1) << "the charger hint on the level's first appearance";
  Corvo::Events::RequestSave.Call();
  Reopen();
  Step(3);
  EXPECT_EQ(Count("RequestCameraFly"), 0);

  // The hint on earned coins: 50 needed, 30 then 30 fly once, on the second; then never again.
  EndRun();
  StartOn(1);
  auto* hint = In<CameraFlyRequestOnCoinsCount>("FinishHint");
  ASSERT_NE(hint, nullptr);
  hint->neededCoinsCount = 50;
  Step();
  ClearRaised();
  CoinsManager::GetInstance()->IncreaseCoins(30);
  EXPECT_EQ(Count("RequestCameraFly"), 0);
  CoinsManager::GetInstance()->IncreaseCoins(30);
  EXPECT_EQ(Count("RequestCameraFly"), 1);
  CoinsManager::GetInstance()->DecreaseCoins(40);
  CoinsManager::GetInstance()->IncreaseCoins(30);
  EXPECT_EQ(Count("RequestCameraFly"), 1);
  Corvo::Events::RequestSave.Call();
  Reopen();
  In<CameraFlyRequestOnCoinsCount>("FinishHint")->neededCoinsCount = 50;
  Step();
  EXPECT_EQ(In<CameraFlyRequestOnCoinsCount>("FinishHint")->currentCoinsCount, 90);
  CoinsManager::GetInstance()->IncreaseCoins(30);
  EXPECT_EQ(Count("RequestCameraFly"), 0);
}

// Level 2 of the carrying capacity, bought in two purchases at the level's station, is kept
// through the level advance and the restart that follow.
TEST_F(Restart, TheCarryingCapacityLevelSurvivesALevelAdvance) {
  const auto& table = GameSettings::Get().characterSettings.capacitySettings;
  ASSERT_GE(table.size(), 3u);
  engine::Prefs::SetInt("coins", table[1].price + table[2].price);
  StartOn(1);
  Step();
  auto* station = In<PlayerCarryableBagCapacityUpgradePlace>("CapacityStation");
  ASSERT_NE(station, nullptr) << "level 2 has a carry-capacity station";
  ASSERT_TRUE(station->TryUpgrade());
  ASSERT_TRUE(station->TryUpgrade());
  EXPECT_EQ(StoredInt("coins"), 0) << "both levels were paid for";
  EXPECT_EQ(StoredInt("pci"), 2);
  BuyFinish();
  ASSERT_TRUE(StepUntil([&] { return Count("RequestLevelIncrease") == 1; }, 10.f));
  Step(2);
  EXPECT_EQ(StoredInt("pci"), 2);
  Reopen();
  Step();
  EXPECT_EQ(PlayerManager::GetInstance()->GetCharacter()->GetCarryableBagAbility()->GetBagCapacity(), table[2].capacity);
  EXPECT_EQ(StoredInt("level"), 2);
}

// The exact stored texts of level 1 after 4 coins paid into its charger plot: every saveable's
// record, the newest subscriber first (none is permanent yet).
TEST_F(Restart, TheStoredTextsOfTheFirstLevel) {
  StartOn(0);
  Step();
  In<PurchasablePlace>("ChargerPlot")->Purchase(4);
  LetTheDelayedSaveHappen();
  EXPECT_EQ(StoredText("sh"), R"({"list":[".11",".10",".9",".8",".7",".6",".5",".4",".3",".2",".1",".0"]})");
  const std::string unpaid = R"("{\"p\":false,\"a\":0}",)";
  std::string eightUnpaid;
  for (int i = 0; i < 8; ++i) eightUnpaid += unpaid;
  EXPECT_EQ(StoredText("sd"), R"({"list":["{\"s\":true}",)" + eightUnpaid +
                                  R"("{\"p\":false,\"a\":4}","{\"c\":0,\"p\":0}","{\"a\":8}"]})");
}

// Records that cannot be restored as they stand: one error each, naming the hash; the place is
// corrected or starts from its defaults, and the game goes on saving.
TEST_F(Restart, RecordsThatCannotBeRestoredAreReportedAndCorrected) {
  engine::Prefs::SetString("sh", R"({"list":[".0",".1",".2",".10"]})");  // .10: the finish's plot
  engine::Prefs::SetString("sd", R"({"list":["{\"a\":99}","{\"c\":7,\"p\":-3}","{not json","{\"p\":false,\"a\":900}"]})");
  StartOn(0);
  Step();
  auto errorsNaming = [](const std::string& hash) {
    int n = 0;
    for (const auto& e : engine::Log::Entries())
      if (e.level == engine::LogLevel::Error && e.message.find("\"" + hash + "\"") != std::string::npos) ++n;
    return n;
  };
  // A pile above its start: held at the start (8).
  EXPECT_EQ(In<ProductionPlace>("CoinStack")->GetConsumablesCount(), 8);
  EXPECT_EQ(errorsNaming(".0"), 1);
  // Upgrade levels outside their tables: the nearest level of each.
  EXPECT_EQ(In<ProductionPlaceCapacityUpgrade>("SolarProducer")->GetUpgradeIndex(), 2);
  EXPECT_EQ(In<ProductionPlacePowerUpgrade>("SolarProducer")->GetUpgradeIndex(), 0);
  EXPECT_EQ(errorsNaming(".1"), 2);
  // Text that does not parse: no record; the plot starts unpaid.
  EXPECT_EQ(In<PurchasablePlace>("ChargerPlot")->GetPaidAmount(), 0);
  EXPECT_EQ(errorsNaming(".2"), 1);
  // A plot paid up to its price (which content lowered since) is bought.
  EXPECT_EQ(In<PurchasablePlace>("FinishPlot"), nullptr);
  EXPECT_EQ(Count("PlayerUnlockedFinish"), 1);
  // Every saveable still saves: the save that the restore asked for (the bought plot's, at the end
  // of the level's first frame) replaced the unreadable text.
  EXPECT_EQ(StoredText("sd").find("{not json"), std::string::npos);
  EXPECT_NE(StoredText("sd").find(R"({\"p\":false,\"a\":0})"), std::string::npos) << StoredText("sd");
  EXPECT_NE(StoredText("sh").find("\".2\""), std::string::npos);
}

// Every saveable of a bought object takes the plot's hash, inactive ones too, so none of them
// keeps the level's own numbering.
TEST_F(Restart, InactiveSaveablesOfABoughtObjectTakeThePlotsHash) {
  StartOn(0);
  Step();
  auto* plot = In<PurchasablePlaceSaveable>("ChargerPlot");
  ASSERT_NE(plot, nullptr);
  engine::SceneObject* bought = engine::SceneObject::Create("Bought", SpawnedLevel()->transform());
  engine::SceneObject* hidden = engine::SceneObject::Create("Hidden", bought->transform());
  hidden->SetActive(false);
  auto* inactive = hidden->Add<CameraFlyRequestSaveable>();
  inactive->saveHash = "0";
  auto* active = bought->Add<CameraFlyRequestSaveable>();
  active->saveHash = "1";
  plot->OnPurchased(bought);
  EXPECT_EQ(active->GetSaveHash(), ".2.1");
  EXPECT_EQ(inactive->GetSaveHash(), ".2.0");
}

}  // namespace
