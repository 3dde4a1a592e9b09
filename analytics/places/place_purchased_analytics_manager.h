#pragma once
// PlacePurchasedAnalyticsManager: one analytics event per production place or business newly
// bought on a level, carrying the running number of that place among the level's places of its
// kind (restored places included):
//
//   "production_purchased"   Windmill, SolarPanel, Watermill
//   "business_purchased"     VehicleCharger, FerrisWheel
//
// PlacePurchased adds the places found on the created object (active components of the counted
// classes on it and below); PlaceOncePurchased (a live purchase only) then reports one event per
// such place, numbered count - n + 1 .. count. The counts restart at RequestLevelIncrease and at
// BeforeGenerationReset, so a reload of the same level counts its restored places afresh instead
// of on top of the earlier count.
#include <functional>
#include <string>
#include <vector>

#include "core/base/base_singleton.h"

namespace engine {
class SceneObject;
}

namespace Corvo::Analytics {

class PlacePurchasedAnalyticsManager : public Utils::BaseSingleton<PlacePurchasedAnalyticsManager> {
 public:
  class PlaceAnalyticsHelper {
   public:
    // How many active places of the counted classes an object holds, itself and below.
    using Counter = std::function<int(engine::SceneObject*)>;
    PlaceAnalyticsHelper(std::string eventName, Counter types) : eventName(std::move(eventName)), types(std::move(types)) {}

    void OnReset() { count = 0; }
    void OnPlacePurchased(engine::SceneObject* created) { count += GetPlacesCount(created); }
    [[nodiscard]] int GetPlacesCount(engine::SceneObject* created) const { return created ? types(created) : 0; }
    void OnPlaceOncePurchased(engine::SceneObject* created);
    [[nodiscard]] int GetCount() const { return count; }
    [[nodiscard]] const std::string& GetEventName() const { return eventName; }

   private:
    int count = 0;
    std::string eventName;
    Counter types;
  };

  PlacePurchasedAnalyticsManager();
  void OnCreate() override;

  void OnRequestLevelIncrease();
  void OnBeforeGenerationReset();
  void OnPlacePurchased(engine::SceneObject* created);
  void OnPlaceOncePurchased(engine::SceneObject* created);

  [[nodiscard]] const PlaceAnalyticsHelper& Production() const { return helpers[0]; }
  [[nodiscard]] const PlaceAnalyticsHelper& Business() const { return helpers[1]; }

 private:
  std::vector<PlaceAnalyticsHelper> helpers;
};

}  // namespace Corvo::Analytics
