// Place-purchase counting by what a bought object holds: several places of a kind in one object
// are numbered one after the other, a mixed object reports one event per kind, and an object with
// no counted place reports nothing and counts nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/events/analytics_manager_pelagon_games.h"
#include "analytics/places/place_purchased_analytics_manager.h"
#include "core/events/events.h"
#include "engine/analytics/analytics.h"
#include "engine/analytics/recording_analytics_sink.h"
#include "engine/engine.h"
#include "engine/object/scene_object.h"
#include "game/production/producer_markers.h"
#include "game/spending/vehicle_charger.h"

namespace {

using Corvo::Analytics::PlacePurchasedAnalyticsManager;
using Corvo::Events;

class PlaceCounts : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* managers = engine::SceneObject::Create("Managers");
    managers->Add<Corvo::Analytics::AnalyticsManagerPelagonGames>();
    manager = managers->Add<PlacePurchasedAnalyticsManager>();
  }
  // A bought object with `windmills` windmills and `chargers` chargers on children of its own.
  static engine::SceneObject* Bought(int windmills, int chargers) {
    auto* root = engine::SceneObject::Create("Bought");
    for (int i = 0; i < windmills; ++i) engine::SceneObject::Create("Mill", root->transform())->Add<Brightfold::Windmill>();
    for (int i = 0; i < chargers; ++i) engine::SceneObject::Create("Charger", root->transform())->Add<Brightfold::VehicleCharger>();
    return root;
  }
  static void BuyLive(engine::SceneObject* o) {
    Events::PlacePurchased.Call(o);
    Events::PlaceOncePurchased.Call(o);
  }
  // name:count of every reported event.
  std::vector<std::string> Reported() const {
    std::vector<std::string> out;
    for (const auto& e : sink->events()) {
      for (const auto& p : e.parameters)
        if (p.key == "count") out.push_back(e.name + ":" + std::to_string(std::get<int>(p.value)));
    }
    return out;
  }

  engine::Engine engine;
  std::shared_ptr<engine::RecordingAnalyticsSink> sink = std::make_shared<engine::RecordingAnalyticsSink>();
  engine::ScopedAnalyticsSink scope{sink};
  PlacePurchasedAnalyticsManager* manager = nullptr;
};

TEST_F(PlaceCounts, EveryPlaceOfABoughtObjectIsNumberedByItsKind) {
  BuyLive(Bought(2, 0));
  BuyLive(Bought(1, 1));
  BuyLive(Bought(0, 0));
  EXPECT_EQ(Reported(), (std::vector<std::string>{"production_purchased:1", "production_purchased:2",
                                                  "production_purchased:3", "business_purchased:1"}));
  EXPECT_EQ(manager->Production().GetCount(), 3);
  EXPECT_EQ(manager->Business().GetCount(), 1);
}

TEST_F(PlaceCounts, RestoredPlacesCountAndTheCountsRestartWithTheLevel) {
  // A level loaded with three bought chargers: the first bought afterwards is the fourth.
  for (int i = 0; i < 3; ++i) Events::PlacePurchased.Call(Bought(0, 1));
  EXPECT_TRUE(sink->events().empty()) << "a restore reports nothing";
  BuyLive(Bought(0, 1));
  EXPECT_EQ(Reported(), std::vector<std::string>{"business_purchased:4"});
  // A reload of the same level and a level advance both start the counts afresh.
  Events::BeforeGenerationReset.Call();
  EXPECT_EQ(manager->Business().GetCount(), 0);
  BuyLive(Bought(0, 1));
  Events::RequestLevelIncrease.Call();
  EXPECT_EQ(manager->Business().GetCount(), 0);
  EXPECT_EQ(Reported(), (std::vector<std::string>{"business_purchased:4", "business_purchased:1"}));
}

}  // namespace
