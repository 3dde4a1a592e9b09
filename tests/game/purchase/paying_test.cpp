// Paying for plots on the headless game: the character stands on a plot and pays in portions one
// purchase delay apart, walking pauses the payments, an empty balance pays nothing, and the
// finished payment turns the plot into its place, which pops in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas/text.h"
#include "engine/content/content.h"
#include "engine/content/template.h"
#include "engine/scene/transform.h"
#include "game/economy/coins/coins_manager.h"
#include "game/economy/purchase/purchasable_place.h"
#include "game/economy/purchase/purchasable_place_info.h"
#include "game/player/character_purchase_ability.h"
#include "game/production/producer_markers.h"
#include "support/full_disk.h"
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

}  // namespace
