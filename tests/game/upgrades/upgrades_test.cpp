// Upgrade stations: buying levels with coins, the pop-up requests of a character walking in and out
// of a station's trigger, the activation from the second bought place of a level, the level-1 rule
// of the production upgrades, and what a purchase reports and plays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/events/analytics_manager_pelagon_games.h"
#include "core/events/events.h"
#include "core/pool/pooled_particles.h"
#include "core/pool/pools_manager.h"
#include "engine/analytics/analytics.h"
#include "engine/analytics/recording_analytics_sink.h"
#include "engine/object/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/log/log.h"
#include "engine/scene/transform.h"
#include "game/economy/upgrades/iupgradable.h"
#include "game/economy/upgrades/upgrades_manager.h"
#include "game/items/items_world.h"
#include "game/player/character.h"
#include "game/production/production_place.h"
#include "game/production/production_place_capacity_upgrade.h"
#include "game/production/production_place_power_upgrade.h"

namespace {

using Brightfold::IUpgradable;
using Brightfold::ProductionPlaceCapacityUpgrade;
using Brightfold::ProductionPlacePowerUpgrade;

// Notes the pop-up requests and save requests in order.
class Requests : public Corvo::Core::Base {
 public:
  // Several tests compare this whole list, order included, so a test that goes through several
  // phases clears it before a phase whose requests must stand alone.
  std::vector<std::string> seen;
  void Listen() {
    Corvo::Events::RequestUpgradeInfoShow += Corvo::Handler(this, &Requests::OnShow);
    Corvo::Events::RequestUpgradeInfoHide += Corvo::Handler(this, &Requests::OnHide);
    Corvo::Events::RequestSave += Corvo::Handler(this, &Requests::OnSave);
  }
  // The entry carries the upgrade's own name, so the two upgrades of one station can be told
  // apart, as in "show Capacity" and "show Speed".
  void OnShow(IUpgradable* u) { seen.push_back("show " + u->GetUpgradeNameInfo()); }
  void OnHide(IUpgradable* u) { seen.push_back("hide " + u->GetUpgradeNameInfo()); }
  void OnSave() { seen.push_back("save"); }
};

// Fixture with one station that carries both production upgrades, a coins manager and a listener.
// SetUp runs no frame: each test first adds what else it needs (a character, a manager, analytics)
// and then calls Step itself.
class Stations : public items_test::ItemsWorld {
 protected:
  void SetUp() override {
    ItemsWorld::SetUp();
    engine::Prefs::SetInt("level", 1);  // level 2 of the game: production upgrades are offered
    coins = AddCoinsManager();
    // The listener is attached before the station is spawned, so a request raised while the
    // station comes up would be recorded too.
    requests = engine::SceneObject::Create("Requests")->Add<Requests>();
    requests->Listen();
    station = Spawn("test_upgraded_producer");
    capacity = station->Get<ProductionPlaceCapacityUpgrade>();
    power = station->Get<ProductionPlacePowerUpgrade>();
  }
  // Writes the balance straight into the pref that the coins manager reports from. It replaces the
  // old balance instead of adding to it and raises no save request, so the lists in `seen` hold
  // only what the upgrades asked for.
  void SetBalance(int coinsCount) { engine::Prefs::SetInt("coins", coinsCount); }

  // A character body standing far from the station.
  engine::SceneObject* AddCharacter() {
    // Built inactive and switched on last, so the character first becomes active with its body and
    // collider complete and already at x = 20, outside the station's trigger.
    engine::SceneObject* c = engine::SceneObject::CreateInactive("Character");
    c->transform()->SetPosition({20, 0, 0});
    auto* body = c->Add<engine::Rigidbody>();
    // Kinematic and without gravity, the body neither falls nor gets pushed: it changes place only
    // when Walk sets its position.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    c->Add<engine::CapsuleCollider>();
    c->Add<Brightfold::Character>();
    c->SetActive(true);
    return c;
  }
  // Jumps to the target in one go, then runs three steps so that the trigger's enter or exit has
  // been delivered before the caller checks the requests.
  void Walk(engine::SceneObject* c, const engine::Vector3& to) {
    c->transform()->SetPosition(to);
    Step(3);
  }

  Brightfold::CoinsManager* coins = nullptr;
  Requests* requests = nullptr;
  engine::SceneObject* station = nullptr;
  ProductionPlaceCapacityUpgrade* capacity = nullptr;
  ProductionPlacePowerUpgrade* power = nullptr;
};

TEST_F(Stations, BuyingALevelTakesItsPriceAppliesItAndAsksForASave) {
  Step();
  // The rows run in order on the same upgrade: the balance is set anew for each, but the index
  // carries over. Row three starts at index 1 only because row two bought it, so rows can't be
  // reordered or removed on their own.
  struct Row {
    int balance;
    bool bought;
    int indexAfter;
    int balanceAfter;
    const char* priceTextAfter;
  };
  // Levels 3, 5, 8 slots for 0, 10, 20 coins.
  const std::vector<Row> rows = {
      {9, false, 0, 9, "10"},   // short of the price: nothing changes
      {10, true, 1, 0, "20"},   // a balance equal to the price buys the level
      {25, true, 2, 5, "-1"},   // the top level
      {100, false, 2, 100, "-1"}};  // nothing above the top
  // The price shown is that of the next level, not of the current one: at index 0 it is the 10
  // coins of the second entry.
  EXPECT_EQ(capacity->GetUpgradePriceInfo(), "10");
  int indexChanges = 0;
  struct Counter : Corvo::Core::Base {
    // The count lives in the test body and the component reaches it through this pointer, because
    // Add creates the component itself.
    int* n = nullptr;
    void On() { ++*n; }
  };
  auto* counter = engine::SceneObject::Create("Counter")->Add<Counter>();
  counter->n = &indexChanges;
  capacity->onUpgradeIndexChanged += Corvo::Handler(counter, &Counter::On);
  int expectedChanges = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE("balance " + std::to_string(r.balance));
    SetBalance(r.balance);
    requests->seen.clear();
    // Traced for row three: 25 coins at index 1 face a price of 20, so the index becomes 2, 5
    // coins stay, and the price text turns to "-1" because no level follows.
    EXPECT_EQ(capacity->TryUpgrade(), r.bought);
    EXPECT_EQ(capacity->GetUpgradeIndex(), r.indexAfter);
    EXPECT_EQ(coins->GetCoinsCount(), r.balanceAfter);
    EXPECT_EQ(capacity->GetUpgradePriceInfo(), r.priceTextAfter);
    EXPECT_EQ(capacity->HasUpgrade(), r.indexAfter != 2);
    // The count is compared after every row, refused ones included, so an event raised by a
    // refused purchase fails right there. It ends at 2.
    if (r.bought) ++expectedChanges;
    EXPECT_EQ(indexChanges, expectedChanges);
    // A purchase asks for exactly one save, a refusal for none.
    EXPECT_EQ(requests->seen, r.bought ? std::vector<std::string>{"save"} : std::vector<std::string>{});
  }
  // Read from the place itself: the level must have reached the production place, not just moved
  // the index.
  EXPECT_EQ(station->Get<Brightfold::ProductionPlace>()->GetCapacity(), 8);
}

TEST_F(Stations, NothingPastTheTableIsBought) {
  Step();
  SetBalance(1000);
  // The table has three entries, with indices 0 to 2, so index 5 lies well past its end.
  capacity->SetUpgradeIndex(5);  // a level restored beyond the table reads its last entry
  EXPECT_EQ(station->Get<Brightfold::ProductionPlace>()->GetCapacity(), 8);
  EXPECT_EQ(capacity->GetUpgradeLevelInfo(), "8");
  EXPECT_FALSE(capacity->HasUpgrade());
  EXPECT_EQ(capacity->GetUpgradePriceInfo(), "-1");
  EXPECT_FALSE(capacity->TryUpgrade());

  power->settings.clear();  // no levels at all: nothing to read, nothing to buy
  // Applying index 0 is the edge case here: with an empty table even the first entry doesn't
  // exist.
  power->SetUpgradeIndex(0);
  EXPECT_EQ(power->GetUpgradesCount(), 0);
  EXPECT_FALSE(power->HasUpgrade());
  EXPECT_FALSE(power->TryUpgrade());
  EXPECT_EQ(coins->GetCoinsCount(), 1000);
  // Neither the refusals nor the two SetUpgradeIndex calls ask for a save, so setting a level
  // directly differs from buying it.
  EXPECT_EQ(requests->seen, std::vector<std::string>{});
}

TEST_F(Stations, PopUpOnlyFromTheSecondBoughtPlaceOfTheLevel) {
  engine::SceneObject* manager = engine::SceneObject::Create("Managers");
  manager->Add<Brightfold::UpgradesManager>();
  engine::SceneObject* character = AddCharacter();
  Step();
  // The activation flag is static and starts out on, so the level reset has to be raised before
  // the "off" state can be tested.
  Corvo::Events::AfterGenerationReset.Call();
  EXPECT_FALSE(IUpgradable::IsUpgradeActivated()) << "a fresh level starts with upgrades off";

  Walk(character, {0, 0, 0});
  Walk(character, {20, 0, 0});
  EXPECT_EQ(requests->seen, std::vector<std::string>{}) << "no pop-up before any purchase, and no hide without a show";

  Corvo::Events::PlacePurchased.Call(manager);
  EXPECT_FALSE(IUpgradable::IsUpgradeActivated()) << "one bought place";
  Walk(character, {0, 0, 0});
  Walk(character, {20, 0, 0});
  EXPECT_EQ(requests->seen, std::vector<std::string>{});

  Corvo::Events::PlacePurchased.Call(manager);
  EXPECT_TRUE(IUpgradable::IsUpgradeActivated()) << "the second bought place";
  // The count starts from the reset, so both purchases above are in it and the second one reaches
  // the limit.
  EXPECT_EQ(Brightfold::UpgradesManager::GetInstance()->GetPurchasesCount(), 2);
  Walk(character, {0, 0, 0});
  // One entry into the trigger makes both upgrades ask, capacity first.
  EXPECT_EQ(requests->seen, (std::vector<std::string>{"show Capacity", "show Speed"}));
  EXPECT_TRUE(capacity->IsRequestedShow());
  Walk(character, {20, 0, 0});
  // The list wasn't cleared after the entry, so it holds the whole visit: two shows, then a hide
  // for each of them.
  EXPECT_EQ(requests->seen, (std::vector<std::string>{"show Capacity", "show Speed", "hide Capacity", "hide Speed"}));

  // A character already inside when upgrades come on sees nothing until it enters again.
  Corvo::Events::AfterGenerationReset.Call();
  EXPECT_FALSE(IUpgradable::IsUpgradeActivated());
  requests->seen.clear();
  Walk(character, {0, 0, 0});
  Corvo::Events::PlacePurchased.Call(manager);
  Corvo::Events::PlacePurchased.Call(manager);
  // The character stands still inside the trigger during these steps, so there is no new entry
  // that could ask for the pop-up.
  Step(3);
  EXPECT_EQ(requests->seen, std::vector<std::string>{});
  Walk(character, {20, 0, 0});
  EXPECT_EQ(requests->seen, std::vector<std::string>{}) << "never shown, so nothing to hide";
}

TEST_F(Stations, ProductionUpgradesAreNotOfferedOnTheFirstLevel) {
  engine::SceneObject* character = AddCharacter();
  Step();
  // This test raises no level reset, so the flag stays on and the level number is the only thing
  // that can hold the pop-ups back.
  EXPECT_TRUE(IUpgradable::IsUpgradeActivated()) << "on at process start";
  engine::Prefs::SetInt("level", 0);
  EXPECT_FALSE(capacity->IsNeedToShowUpgradePopUp());
  EXPECT_FALSE(power->IsNeedToShowUpgradePopUp());
  Walk(character, {0, 0, 0});
  Walk(character, {20, 0, 0});
  EXPECT_EQ(requests->seen, std::vector<std::string>{});
  // No step runs between this change and the checks: the level is read when the question is asked,
  // not stored at start.
  engine::Prefs::SetInt("level", 1);
  EXPECT_TRUE(capacity->IsNeedToShowUpgradePopUp());
  EXPECT_TRUE(power->IsNeedToShowUpgradePopUp());
}

TEST_F(Stations, PurchaseReportsTheLevelReachedAndPlaysItsParticle) {
  // The test shares ownership of the sink with the scope that installs it, so it can read the
  // recorded events afterwards.
  auto sink = std::make_shared<engine::RecordingAnalyticsSink>();
  engine::ScopedAnalyticsSink installed(sink);
  engine::SceneObject::Create("Analytics")->Add<Corvo::Analytics::AnalyticsManagerPelagonGames>();
  station->transform()->SetPosition({2, 0, 3});
  Step();
  // Each first upgrade costs 10, so 30 coins pay for both and leave the 10 checked below.
  SetBalance(30);
  ASSERT_TRUE(capacity->TryUpgrade());
  ASSERT_TRUE(power->TryUpgrade());
  const auto events = sink->Named("production_upgrade");
  // The size is asserted first because both entries are indexed right after.
  ASSERT_EQ(events.size(), 2u);
  // Only the first two parameters are compared, so an event may carry more after them. The count
  // is the index reached, 1 after the first purchase.
  const std::vector<engine::AnalyticsParameter> capacityHead(events[0].parameters.begin(), events[0].parameters.begin() + 2);
  const std::vector<engine::AnalyticsParameter> speedHead(events[1].parameters.begin(), events[1].parameters.begin() + 2);
  EXPECT_EQ(capacityHead, (std::vector<engine::AnalyticsParameter>{{"upgrade_type", std::string("capacity")}, {"count", 1}}));
  EXPECT_EQ(speedHead, (std::vector<engine::AnalyticsParameter>{{"upgrade_type", std::string("speed")}, {"count", 1}}));
  EXPECT_EQ(coins->GetCoinsCount(), 10);

  // Each upgrade has its own particle type and pool, so one active burst in each shows that
  // neither purchase played the other's effect.
  auto* capacityBurst = Corvo::Pool::PoolsManager::FindPool<Corvo::Core::CapacityUpgradeParticle>();
  auto* powerBurst = Corvo::Pool::PoolsManager::FindPool<Corvo::Core::PowerUpgradeParticle>();
  ASSERT_NE(capacityBurst, nullptr);
  ASSERT_NE(powerBurst, nullptr);
  EXPECT_EQ(capacityBurst->activeCount(), 1u);
  EXPECT_EQ(powerBurst->activeCount(), 1u);
  StepSeconds(1.5f);
  EXPECT_EQ(capacityBurst->activeCount(), 0u) << "a burst returns itself after its duration";
  EXPECT_EQ(powerBurst->activeCount(), 0u);
}

}  // namespace

namespace {

// A level priced below 0 (refused by validate) is not bought in a game that runs such content
// anyway: paying it would have added coins.
TEST_F(Stations, ANegativePriceBuysNothingAndAddsNoCoins) {
  Step();
  SetBalance(5);
  // Entry 1 is the next one to buy from index 0. A bare comparison would let 5 coins pay -30 and
  // leave 35.
  capacity->settings[1].price = -30;
  power->settings[1].price = -30;
  // The casts give the braced list one element type, so both upgrades go through the same checks
  // by way of the interface.
  for (IUpgradable* u : {static_cast<IUpgradable*>(capacity), static_cast<IUpgradable*>(power)}) {
    SCOPED_TRACE(u->GetUpgradeNameInfo());
    EXPECT_FALSE(u->TryUpgrade());
    EXPECT_EQ(u->GetUpgradeIndex(), 0);
    EXPECT_EQ(coins->GetCoinsCount(), 5);
  }
  // The refusal is also logged with the price, so bad content shows up in the log instead of
  // failing silently.
  EXPECT_TRUE(engine::Log::Contains("has a negative price (-30)"));
  EXPECT_EQ(requests->seen, std::vector<std::string>{});
}

}  // namespace
