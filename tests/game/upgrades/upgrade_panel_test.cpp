// The upgrade pop-up on the headless game: walking onto the carry-capacity station of level 2 shows
// its panel with the level and the price; a click on the panel's button through the pointer
// dispatch buys the next level, charges the coins, stores the carrying capacity level and gives
// the character the new capacity; at the top level the price gives way to the top mark; leaving
// fades the panel out, also when a purchase lands during the fade; a hiding panel taken by another
// station stays and fades in for it; with every panel taken a request is refused with an error and
// the frame goes on; a purchase at one capacity station moves every capacity station's level
// without refreshing the others' open pop-ups.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/events/events.h"
#include "engine/canvas/graphic.h"
#include "engine/canvas/text.h"
#include "engine/content/content.h"
#include "engine/content/template.h"
#include "engine/log/log.h"
#include "engine/scene/rect_transform.h"
#include "game/economy/upgrades/iupgradable.h"
#include "game/economy/upgrades/player_carryable_bag_capacity_upgrade_place.h"
#include "game/economy/upgrades/upgrade_info.h"
#include "game/production/production_place_capacity_upgrade.h"
#include "game/player/bag/character_carryable_bag_ability.h"
#include "support/game_fixture.h"
#include "ui/upgrade/upgrade.h"

namespace {

using namespace Brightfold;

class UpgradePanel : public game_test::GameFixture {
 protected:
  void StartOnLevel2(int coins) {
    engine::Prefs::SetInt("coins", coins);
    engine::Prefs::SetInt("level", 1);
    StartRun();
    Step();
    IUpgradable::SetUpgradeActivated(true);  // as after the level's second purchase
    station = SpawnedLevel()->transform()->Find("CapacityStation")->sceneObject()->Get<PlayerCarryableBagCapacityUpgradePlace>();
    ASSERT_NE(station, nullptr);
  }
  UpgradeInfo* Panel() {
    for (UpgradeInfo* i : Engine().FindAll<UpgradeInfo>())
      if (i->GetUpgradable() == station) return i;
    return nullptr;
  }
  static std::string TextOf(const engine::Ref<engine::Text>& t) { return t.Get() ? t->text() : "(none)"; }
  std::string Price() {
    return Panel()->priceText->GetText()->TextComponent()->text();
  }
  void ClickBuy() {
    Tap(Brightfold::ScreenCentre(*Panel()->button->rectTransform()));
    Step();
  }
  int Capacity() const { return PlayerManager::GetInstance()->GetCharacter()->GetCarryableBagAbility()->GetBagCapacity(); }

  PlayerCarryableBagCapacityUpgradePlace* station = nullptr;
};

TEST_F(UpgradePanel, ShowsTheStationAndBuysItsLevelsWithAClick) {
  StartOnLevel2(200);
  const auto& table = GameSettings::Get().characterSettings.capacitySettings;
  ASSERT_GE(table.size(), 3u);
  EXPECT_EQ(Capacity(), table[0].capacity);
  ASSERT_TRUE(WalkTo(station->transform()->position()));
  Step(20);  // the fade in
  UpgradeInfo* panel = Panel();
  ASSERT_NE(panel, nullptr) << "entering the station shows its panel";
  EXPECT_TRUE(panel->sceneObject()->IsActiveInTree());
  EXPECT_EQ(TextOf(panel->upgradeNameText), "Carry more");
  EXPECT_EQ(TextOf(panel->upgradeLevelText), std::to_string(table[0].capacity));
  EXPECT_EQ(Price(), std::to_string(table[1].price));
  EXPECT_TRUE(panel->priceHolder->IsActiveSelf());
  EXPECT_FALSE(panel->maxHolder->IsActiveSelf());

  // Each click buys one level until the top; then the price gives way to the top mark.
  int coins = 200;
  for (std::size_t level = 1; level < table.size(); ++level) {
    if (coins < table[level].price) break;
    ClickBuy();
    coins -= table[level].price;
    EXPECT_EQ(StoredInt("coins"), coins) << "level " << level;
    EXPECT_EQ(StoredInt("pci"), static_cast<int>(level));
    EXPECT_EQ(station->GetUpgradeIndex(), static_cast<int>(level));
    EXPECT_EQ(Capacity(), table[level].capacity);
    EXPECT_EQ(TextOf(panel->upgradeLevelText), std::to_string(table[level].capacity));
  }
  ASSERT_EQ(station->GetUpgradeIndex(), static_cast<int>(table.size()) - 1) << "200 coins buy every level";
  EXPECT_FALSE(panel->priceHolder->IsActiveSelf());
  EXPECT_TRUE(panel->maxHolder->IsActiveSelf());
  // At the top a click buys nothing and shakes the button.
  ClickBuy();
  EXPECT_EQ(StoredInt("coins"), coins);
  EXPECT_TRUE(panel->button->ContainsSequence(Corvo::UI::BaseButton::ShakeSequenceID));
}

TEST_F(UpgradePanel, LeavingFadesThePanelOutEvenWhenAPurchaseLandsDuringTheFade) {
  StartOnLevel2(100);
  ASSERT_TRUE(WalkTo(station->transform()->position()));
  Step(20);
  UpgradeInfo* panel = Panel();
  ASSERT_NE(panel, nullptr);
  // The character leaves: the panel starts hiding; a click lands during the fade.
  Corvo::Events::RequestUpgradeInfoHide.Call(station);
  ASSERT_TRUE(panel->IsHiding());
  const engine::Vector2 buy = Brightfold::ScreenCentre(*panel->button->rectTransform());
  Tap(buy);
  Step();
  EXPECT_EQ(station->GetUpgradeIndex(), 1) << "the click still buys";
  StepSeconds(0.4f);
  EXPECT_FALSE(panel->sceneObject()->IsActiveSelf()) << "and the panel still goes";
  EXPECT_EQ(panel->GetUpgradable(), nullptr);
}

// The panel of a station the character left is hiding when another station asks for a panel: the
// hiding one is taken, its hide is cancelled (it stays active past the fade's end) and it fades in
// again for the new station, whose labels it shows.
TEST_F(UpgradePanel, AHidingPanelTakenByAnotherStationStaysAndFadesInForIt) {
  StartOnLevel2(100);
  auto* screen = Find("Game/Canvas/Upgrade")->Get<UI::Upgrade>();
  ASSERT_NE(screen, nullptr);
  engine::Transform* producer = SpawnedLevel()->transform()->Find("SolarProducer");
  ASSERT_NE(producer, nullptr);
  IUpgradable* other = producer->sceneObject()->Get<ProductionPlaceCapacityUpgrade>();
  ASSERT_NE(other, nullptr);
  Corvo::Events::RequestUpgradeInfoShow.Call(station);
  StepSeconds(0.4f);  // fully shown
  UpgradeInfo* panel = Panel();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel, screen->infos.front().Get()) << "the first free panel takes the first request";
  auto alpha = [panel] { return panel->button->rectTransform()->sceneObject()->Get<engine::Graphic>()->color().a; };
  ASSERT_NEAR(alpha(), 1.f, 1e-4f);

  Corvo::Events::RequestUpgradeInfoHide.Call(station);
  StepSeconds(0.1f);
  ASSERT_TRUE(panel->IsHiding());
  const float midHide = alpha();
  EXPECT_LT(midHide, 1.f);
  Corvo::Events::RequestUpgradeInfoShow.Call(other);
  EXPECT_EQ(panel->GetUpgradable(), other) << "the hiding panel is the first free one";
  EXPECT_FALSE(panel->IsHiding()) << "its hide is cancelled";
  EXPECT_EQ(TextOf(panel->upgradeNameText), other->GetUpgradeNameInfo());
  StepSeconds(0.1f);
  EXPECT_TRUE(panel->sceneObject()->IsActiveSelf());
  EXPECT_GT(alpha(), 0.f) << "fading in";
  EXPECT_LT(alpha(), 1.f) << "fading in";
  StepSeconds(0.5f);  // past the end of the cancelled hide
  EXPECT_TRUE(panel->sceneObject()->IsActiveSelf()) << "the cancelled hide did not deactivate it";
  EXPECT_EQ(panel->GetUpgradable(), other) << "nor let the new station go";
  EXPECT_NEAR(alpha(), 1.f, 1e-4f);
}

// Two capacity stations share the stored level: buying at one moves the other's level too (it
// reads the stored level again), while the other's open pop-up keeps what it showed; the buying
// station's own pop-up follows its purchase.
TEST_F(UpgradePanel, OneStationsPurchaseMovesEveryCapacityStationButNotTheirOpenPopUps) {
  StartOnLevel2(200);
  const engine::Template* stationTemplate = engine::Content::GetTemplate("capacity_station");
  ASSERT_NE(stationTemplate, nullptr);
  engine::SceneObject* second = stationTemplate->Instantiate({300, 0, 300}, engine::Quat::identity, SpawnedLevel()->transform());
  auto* other = second->Get<PlayerCarryableBagCapacityUpgradePlace>();
  ASSERT_NE(other, nullptr);
  Step();  // both have read the stored level on their first frame
  ASSERT_EQ(station->GetUpgradeIndex(), 0);
  ASSERT_EQ(other->GetUpgradeIndex(), 0);
  Corvo::Events::RequestUpgradeInfoShow.Call(station);
  Corvo::Events::RequestUpgradeInfoShow.Call(other);
  StepSeconds(0.4f);
  UpgradeInfo* mine = Panel();
  UpgradeInfo* theirs = nullptr;
  for (UpgradeInfo* i : Engine().FindAll<UpgradeInfo>())
    if (i->GetUpgradable() == other) theirs = i;
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(theirs, nullptr);
  const auto& table = GameSettings::Get().characterSettings.capacitySettings;
  const std::string theirLevel = TextOf(theirs->upgradeLevelText), theirPrice = theirs->priceText->GetText()->TextComponent()->text();
  ASSERT_EQ(theirLevel, std::to_string(table[0].capacity));

  ClickBuy();
  EXPECT_EQ(station->GetUpgradeIndex(), 1);
  EXPECT_EQ(StoredInt("pci"), 1);
  EXPECT_EQ(other->GetUpgradeIndex(), 1) << "every capacity station reads the stored level again";
  EXPECT_EQ(other->GetNextUpgradePrice(), table[2].price) << "so the other sells the next level";
  EXPECT_EQ(TextOf(mine->upgradeLevelText), std::to_string(table[1].capacity)) << "the buying station's pop-up follows";
  Step(5);
  EXPECT_EQ(TextOf(theirs->upgradeLevelText), theirLevel) << "the other's open pop-up is not refreshed";
  EXPECT_EQ(theirs->priceText->GetText()->TextComponent()->text(), theirPrice);
}

TEST_F(UpgradePanel, WithEveryPanelTakenARequestIsRefusedAndTheFrameGoesOn) {
  StartOnLevel2(0);
  auto* screen = Find("Game/Canvas/Upgrade")->Get<UI::Upgrade>();
  ASSERT_NE(screen, nullptr);
  const std::size_t panels = screen->infos.size();
  ASSERT_GE(panels, 3u) << "room for a producer's two upgrades and a capacity station at once";
  for (std::size_t i = 0; i < panels; ++i) Corvo::Events::RequestUpgradeInfoShow.Call(station);
  std::vector<IUpgradable*> shown;
  for (auto& info : screen->infos) shown.push_back(info->GetUpgradable());
  engine::Log::Clear();
  Corvo::Events::RequestUpgradeInfoShow.Call(station);
  EXPECT_TRUE(engine::Log::Contains("Something wrong with upgrade info."));
  for (std::size_t i = 0; i < panels; ++i) EXPECT_EQ(screen->infos[i]->GetUpgradable(), shown[i]);
  Step(5);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1u);
}

// A producer offers two upgrades: their panels stand side by side, both wholly on the screen, and
// a holder far off to the side still leaves its panel on the screen, moved in from the edge.
TEST_F(UpgradePanel, AProducersTwoPanelsStandSideBySideWithinTheScreen) {
  StartOnLevel2(200);
  engine::Transform* producer = SpawnedLevel()->transform()->Find("SolarProducer");
  ASSERT_NE(producer, nullptr);
  ASSERT_TRUE(WalkTo(producer->position()));
  Step(20);  // the fade in
  std::vector<UpgradeInfo*> panels;
  for (UpgradeInfo* i : Engine().FindAll<UpgradeInfo>())
    if (i->GetUpgradable() && i->GetUpgradable()->sceneObject() == producer->sceneObject()) panels.push_back(i);
  ASSERT_EQ(panels.size(), 2u) << "capacity and speed";
  engine::Vector3 screen[4];
  Find("Game/Canvas/Upgrade")->Get<engine::RectTransform>()->GetWorldCorners(screen);
  auto span = [](const UpgradeInfo* panel) {
    engine::Vector3 c[4];
    panel->rectTransform()->GetWorldCorners(c);
    return std::pair<float, float>(c[0].x, c[2].x);
  };
  for (UpgradeInfo* panel : panels) {
    EXPECT_GE(span(panel).first, screen[0].x - 0.5f);
    EXPECT_LE(span(panel).second, screen[2].x + 0.5f);
  }
  const auto a = span(panels[0]), b = span(panels[1]);
  EXPECT_TRUE(a.second <= b.first + 0.5f || b.second <= a.first + 0.5f)
      << "[" << a.first << ", " << a.second << "] and [" << b.first << ", " << b.second << "]";

  engine::SceneObject* far = engine::SceneObject::Create("FarHolder", producer);
  far->transform()->SetLocalPosition({12, 2.6f, 0});
  panels[1]->GetUpgradable()->holder = far->transform();
  Step();
  const auto* upgradeScreen = Find("Game/Canvas/Upgrade")->Get<UI::Upgrade>();
  const float margin = upgradeScreen->margin * Find("Game/Canvas")->transform()->localScale().x;
  EXPECT_GT(margin, 0.f);
  EXPECT_NEAR(span(panels[1]).second, screen[2].x - margin, 1.f) << "a margin inside the right edge";
  panels[1]->GetUpgradable()->holder = producer;
  far->transform()->SetLocalPosition({-12, 2.6f, 0});
  panels[0]->GetUpgradable()->holder = far->transform();
  Step();
  EXPECT_NEAR(span(panels[0]).first, screen[0].x + margin, 1.f) << "a margin inside the left edge";
}

// A price above the balance: the button is greyed and the price red, a click still shakes the
// button and buys nothing; once the balance reaches the price the panel's own colours come back.
TEST_F(UpgradePanel, APriceAboveTheBalanceLooksUnaffordableAndStillShakes) {
  StartOnLevel2(0);
  ASSERT_TRUE(WalkTo(station->transform()->position()));
  Step(20);
  UpgradeInfo* panel = Panel();
  ASSERT_NE(panel, nullptr);
  engine::Image* button = panel->button->image();
  engine::Text* price = panel->priceText->GetText()->TextComponent();
  auto same = [](const engine::Color& a, const engine::Color& b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
  };
  EXPECT_TRUE(panel->ShowsUnaffordable());
  EXPECT_TRUE(same(button->color(), panel->unaffordableButtonColor)) << "greyed";
  EXPECT_TRUE(same(price->color(), panel->unaffordablePriceColor)) << "red";
  EXPECT_NEAR(button->color().a, 1.f, 1e-3f) << "the fade's alpha is kept";
  ClickBuy();
  EXPECT_EQ(station->GetUpgradeIndex(), 0);
  EXPECT_TRUE(panel->button->ContainsSequence(Corvo::UI::BaseButton::ShakeSequenceID)) << "the refusal still shakes";

  // Coins picked up change the balance without a notification: the look follows on the next frame.
  const int needed = station->GetNextUpgradePrice();
  engine::Prefs::SetInt("coins", needed);
  Step();
  EXPECT_FALSE(panel->ShowsUnaffordable());
  EXPECT_FALSE(same(button->color(), panel->unaffordableButtonColor));
  EXPECT_FALSE(same(price->color(), panel->unaffordablePriceColor));
  ClickBuy();
  EXPECT_EQ(station->GetUpgradeIndex(), 1);
}

}  // namespace
