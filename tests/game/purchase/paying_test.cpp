// Paying for plots on the headless game: the character stands on a plot and pays in portions one
// purchase delay apart, walking pauses the payments, an empty balance pays nothing, and the
// finished payment turns the plot into its place, which pops in. A kill at any moment of a
// payment leaves the coins and the plot's record agreeing, and the coins of a finished payment
// never come back.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/canvas/text.h"
#include "engine/content/content.h"
#include "engine/content/template.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/transform.h"
#include "game/economy/coins/coins_manager.h"
#include "game/economy/purchase/purchasable_place.h"
#include "game/economy/purchase/purchasable_place_info.h"
#include "game/player/character_purchase_ability.h"
#include "game/production/producer_markers.h"
#include "support/full_disk.h"
#include "game/save/records/place_saveables.h"
#include "support/game_fixture.h"

namespace {

using namespace Brightfold;
using engine::Vector3;

class Paying : public game_test::GameFixture {
 protected:
  // A plot of the project's template on free ground, priced for the test, turning into a solar
  // producer; its fields are set before its first frame, as content would set them.
  PurchasablePlace* PlaceAPlot(int price, int batch) {
    const engine::Template* t = engine::Content::GetTemplate("plot");
    EXPECT_NE(t, nullptr);
    engine::SceneObject* plot = t->Instantiate(kPlotAt, engine::Quat::identity, SpawnedLevel()->transform());
    auto* place = plot->Get<PurchasablePlace>();
    place->price = price;
    place->payBatchAmount = batch;
    place->onPurchasedTemplate = engine::Content::GetTemplate("solar_producer");
    plotObject = plot;
    return place;
  }
  std::string Label() const {
    engine::Transform* t = plotObject ? plotObject->transform()->Find("Label/Holder/Canvas/Price/Amount") : nullptr;
    return t ? t->sceneObject()->Get<engine::Text>()->text() : "(gone)";
  }
  CharacterPurchaseAbility* Ability() const { return PlayerManager::GetInstance()->GetCharacter()->Get<CharacterPurchaseAbility>(); }
  static float Delay() { return GameSettings::Get().characterSettings.purchaseDelay; }

  static constexpr Vector3 kPlotAt{9, 0, -9};
  engine::Ref<engine::SceneObject> plotObject;
};

struct Payment {
  int amount;
  float at;
};

TEST_F(Paying, PortionsOfTheBatchOnePurchaseDelayApartUntilThePlotTurnsIntoItsPlace) {
  engine::Prefs::SetInt("coins", 1000);
  StartRun();
  PurchasablePlace* place = PlaceAPlot(100, 30);
  Step();
  EXPECT_EQ(Label(), "100");
  ASSERT_TRUE(WalkTo(kPlotAt + Vector3(0, 0, 2.5f), 10.f));  // beside it first
  ClearRaised();
  Press(JoystickCentre());
  Step();
  MoveTo(JoystickCentre() + engine::Vector2(0, -120));  // towards the camera, onto the plot
  // Each payment is seen in the stored balance, and in the label while the plot stands.
  std::vector<Payment> payments;
  std::vector<std::string> labels;
  int balance = StoredInt("coins");
  engine::Ref<PurchasablePlace> alive(place);
  bool released = false;
  for (int i = 0; i < 300 && alive; ++i) {
    if (!released && engine::Vec3::Distance(CharacterTransform()->position(), kPlotAt) < 0.5f) {
      Release();
      released = true;
    }
    Step();
    if (StoredInt("coins") != balance) {
      payments.push_back({balance - StoredInt("coins"), static_cast<float>(engine::Time::time())});
      balance = StoredInt("coins");
      labels.push_back(Label());
    }
  }
  ASSERT_FALSE(alive) << "the plot is still there with " << balance << " coins left";
  ASSERT_EQ(payments.size(), 4u);
  const int amounts[] = {30, 30, 30, 10};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(payments[static_cast<std::size_t>(i)].amount, amounts[i]) << i;
  for (int i = 1; i < 3; ++i)
    EXPECT_NEAR(payments[static_cast<std::size_t>(i)].at - payments[static_cast<std::size_t>(i) - 1].at, Delay(), 1.5f * kFrame);
  EXPECT_EQ(labels[0], "70");
  EXPECT_EQ(labels[2], "10");
  EXPECT_EQ(labels[3], "(gone)") << "the last payment leaves no plot behind";
  EXPECT_EQ(StoredInt("coins"), 900);
  // A live purchase: PlacePurchased, then PlaceOncePurchased, both with the producer.
  EXPECT_EQ(RaisedNames({"PlacePurchased", "PlaceOncePurchased"}),
            (std::vector<std::string>{"PlacePurchased", "PlaceOncePurchased"}));
  SolarPanel* panel = nullptr;
  for (SolarPanel* p : Engine().FindAll<SolarPanel>())
    if (engine::Vec3::Distance(p->transform()->position(), kPlotAt) < 0.01f) panel = p;
  ASSERT_NE(panel, nullptr) << "the producer stands where the plot was";
  // It pops in from scale 0 on its first frame.
  Step();
  EXPECT_LT(panel->transform()->localScale().x, 0.5f);
  StepSeconds(0.5f);
  EXPECT_NEAR(panel->transform()->localScale().x, 1.f, 1e-4f);
}

TEST_F(Paying, ABalanceBelowTheBatchPaysWhatThereIsAndAnEmptyOneNothing) {
  engine::Prefs::SetInt("coins", 20);
  StartRun();
  PurchasablePlace* place = PlaceAPlot(100, 30);
  ASSERT_TRUE(WalkTo(kPlotAt, 10.f));
  StepSeconds(1.f);
  EXPECT_EQ(place->GetPaidAmount(), 20);
  EXPECT_EQ(Label(), "80");
  EXPECT_EQ(StoredInt("coins"), 0);
  // Standing on with nothing left: no payment and no cooldown either.
  EXPECT_FALSE(Ability()->IsTimeOutRunning());
  // Coins that arrive while standing there are paid in at the next step.
  CoinsManager::GetInstance()->IncreaseCoins(5);
  Step(2);
  EXPECT_EQ(place->GetPaidAmount(), 25);
  EXPECT_EQ(Label(), "75");
}

TEST_F(Paying, WalkingAcrossThePlotPaysNothing) {
  engine::Prefs::SetInt("coins", 100);
  StartRun();
  PurchasablePlace* place = PlaceAPlot(100, 30);
  // Straight through it without stopping, from one side to the other.
  ASSERT_TRUE(WalkTo(kPlotAt + Vector3(-3, 0, 0), 10.f));
  ASSERT_TRUE(WalkTo(kPlotAt + Vector3(3, 0, 0), 10.f, 0.5f));
  EXPECT_EQ(place->GetPaidAmount(), 0);
  EXPECT_EQ(StoredInt("coins"), 100);
}

TEST_F(Paying, AFailedStoreWritePaysNothing) {
  engine::Prefs::SetInt("coins", 50);
  StartRun();
  PurchasablePlace* place = PlaceAPlot(100, 30);
  ASSERT_TRUE(WalkTo(kPlotAt + Vector3(0, 0, 2.5f), 10.f));
  // The store goes away under the game: the balance cannot be written, so nothing is paid.
  engine::Prefs::Close();
  ASSERT_TRUE(WalkTo(kPlotAt, 10.f));
  StepSeconds(0.5f);
  EXPECT_EQ(place->GetPaidAmount(), 0);
  EXPECT_EQ(Label(), "100");
  engine::Prefs::Open(StorePath().string());
  EXPECT_EQ(StoredInt("coins"), 50);
}

// A full disk is not a closed store: the game plays on with the values in memory, pays the plot
// off, and everything reaches the file once there is space again.
TEST_F(Paying, AFullDiskStillPaysAndStoresEverythingOnceItFrees) {
  std::string records;
  {
    test_support::FullDisk disk;
    engine::Prefs::Open(StorePath().string());  // through the disk that can fill up
    engine::Prefs::SetInt("coins", 150);
    StartRun();
    PlaceAPlot(100, 30);
    ASSERT_TRUE(WalkTo(kPlotAt + Vector3(0, 0, 2.5f), 10.f));
    disk.Fill();
    CoinsManager::GetInstance()->IncreaseCoins(5);
    EXPECT_EQ(CoinsManager::GetInstance()->GetCoinsCount(), 155);
    ASSERT_TRUE(WalkTo(kPlotAt, 10.f));
    EXPECT_TRUE(StepUntil([&] { return !plotObject.Get(); }, 10.f)) << "the plot was never paid off";
    EXPECT_EQ(CoinsManager::GetInstance()->GetCoinsCount(), 55);
    EXPECT_GT(engine::Prefs::UnsavedCount(), 0u);
    disk.Free();
    CoinsManager::GetInstance()->IncreaseCoins(1);
    EXPECT_EQ(engine::Prefs::UnsavedCount(), 0u);
    records = engine::Prefs::GetString("sd");
    EndRun();
    engine::Prefs::Close();  // before the disk wrapper goes
  }
  engine::Prefs::Open(StorePath().string());
  EXPECT_EQ(StoredInt("coins"), 56);
  EXPECT_EQ(engine::Prefs::GetString("sd"), records);
  EXPECT_NE(records.find(R"(\"p\":true,\"a\":100)"), std::string::npos) << records;
}

// What a kill leaves: the store's files as they were after one of its commits, read back.
struct KilledStore {
  int coins = -1;
  std::string sh, sd;
};

std::string Value(sqlite3* db, const char* key) {
  sqlite3_stmt* st = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0)) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  sqlite3_finalize(st);
  return out;
}

KilledStore ReadKilled(const std::filesystem::path& file) {
  KilledStore k;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    const std::string coins = Value(db, "coins");
    k.coins = coins.empty() ? 0 : std::stoi(coins);
    k.sh = Value(db, "sh");
    k.sd = Value(db, "sd");
  }
  sqlite3_close(db);
  return k;
}

// The record stored under `hash` in a store's "sh" / "sd" lists, or null when there is none.
nlohmann::json RecordOf(const KilledStore& k, const std::string& hash) {
  if (k.sh.empty() || k.sd.empty()) return nullptr;
  const auto hashes = nlohmann::json::parse(k.sh)["list"], records = nlohmann::json::parse(k.sd)["list"];
  for (std::size_t i = 0; i < hashes.size() && i < records.size(); ++i)
    if (hashes[i] == hash) return nlohmann::json::parse(records[i].get<std::string>());
  return nullptr;
}

// The first level's charger plot paid for by standing on it, with the store copied after every
// commit (each copy is what a kill at that moment would leave): in every copy the coins and the
// paid amount of the plot's record add up to the balance the level started with, and from the copy
// that first holds the plot as bought on, it stays bought and the coins of that finished payment
// never come back into the balance.
TEST_F(Paying, AKillAtAnyMomentNeverGivesBackTheCoinsOfAFinishedPayment) {
  constexpr int kStart = 500;
  engine::Prefs::SetInt("coins", kStart);
  engine::Prefs::SetInt("level", 0);
  StartRun();
  Step();
  engine::Transform* plotTransform = SpawnedLevel()->transform()->Find("ChargerPlot");
  ASSERT_NE(plotTransform, nullptr);
  auto* plot = plotTransform->sceneObject()->Get<PurchasablePlace>();
  auto* record = plotTransform->sceneObject()->Get<PurchasablePlaceSaveable>();
  ASSERT_NE(plot, nullptr);
  ASSERT_NE(record, nullptr);
  const int price = plot->GetPrice();
  const std::string hash = record->GetSaveHash();
  ASSERT_LT(price, kStart);

  const std::filesystem::path kills = dir_ / "kills";
  std::filesystem::create_directories(kills);
  int commits = 0;
  engine::PrefsStore::SetChangeListener([&](const std::string& path) {
    const std::filesystem::path to = kills / std::to_string(commits++);
    std::filesystem::create_directories(to);
    for (const char* suffix : {"", "-wal"}) {
      std::error_code ec;
      if (std::filesystem::exists(path + suffix))
        std::filesystem::copy_file(path + suffix, to / ("prefs.sqlite3" + std::string(suffix)), ec);
    }
  });
  // The character is set down on the plot (no coins lie in its way) and stands there until the
  // plot has turned into its place, then a while longer for the saves that follow.
  CharacterTransform()->SetPosition(plotTransform->position());
  engine::Ref<PurchasablePlace> alive(plot);
  StepUntil([&] { return !alive; }, 30.f);
  StepSeconds(2.f);
  engine::PrefsStore::SetChangeListener({});
  ASSERT_FALSE(alive) << "the plot was not bought";
  ASSERT_EQ(StoredInt("coins"), kStart - price);
  ASSERT_GT(commits, 3) << "a payment in several portions";

  int boughtFrom = -1, payments = 0, lastCoins = kStart;
  for (int i = 0; i < commits; ++i) {
    const KilledStore k = ReadKilled(kills / std::to_string(i) / "prefs.sqlite3");
    ASSERT_GE(k.coins, 0) << "copy " << i;
    const nlohmann::json r = RecordOf(k, hash);
    const bool bought = r.is_object() && r.value("p", false);
    const int paid = bought ? price : r.is_object() ? r.value("a", 0) : 0;
    EXPECT_EQ(k.coins + paid, kStart) << "copy " << i << ": coins " << k.coins << ", record " << r.dump();
    if (k.coins < lastCoins) ++payments;
    EXPECT_LE(k.coins, lastCoins) << "copy " << i << ": coins came back";
    lastCoins = k.coins;
    if (bought && boughtFrom < 0) boughtFrom = i;
    if (boughtFrom >= 0) {
      EXPECT_TRUE(bought) << "copy " << i << " lost the purchase of copy " << boughtFrom;
      EXPECT_EQ(k.coins, kStart - price) << "copy " << i;
    }
  }
  EXPECT_GE(boughtFrom, 0) << "no copy holds the plot as bought";
  EXPECT_GE(payments, 2);
}

}  // namespace
