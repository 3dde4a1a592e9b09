/*
 * Counts the places bought on a level and reports each live purchase with its running number. The
 * manager passes each subscribed event on to both helpers, and each helper keeps its own count and
 * counter function. PlacePurchased has to arrive before PlaceOncePurchased for the same object,
 * because the second numbers its reports from the count the first has raised.
 */
#include "analytics/places/place_purchased_analytics_manager.h"

#include "analytics/events/analytics_manager_pelagon_games.h"
#include "core/events/events.h"
#include "engine/object/scene_object.h"
#include "game/production/ferris_wheel.h"
#include "game/production/producer_markers.h"
#include "game/spending/vehicle_charger.h"

namespace Corvo::Analytics {

namespace {

// Runs one search per listed class and sums the hits. The null pointers only carry the type into
// the lambda and are not dereferenced.
template <class... Ts>
int CountActive(engine::SceneObject* object) {
  int n = 0;
  auto add = [&](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    std::vector<T*> found;
    object->GetAllInChildren<T>(found, false);
    for (T* c : found) n += c->isActiveAndEnabled() ? 1 : 0;
  };
  (add(static_cast<Ts*>(nullptr)), ...);
  return n;
}

}  // namespace

void PlacePurchasedAnalyticsManager::PlaceAnalyticsHelper::OnPlaceOncePurchased(engine::SceneObject* created) {
  const int n = GetPlacesCount(created);
  AnalyticsManagerPelagonGames* reporter = AnalyticsManagerPelagonGames::GetInstance();
  if (!reporter) return;
  // Counts down so that the numbers go out in rising order: with count 5 and n 2, i = 1 reports 4
  // and i = 0 reports 5.
  for (int i = n - 1; i >= 0; --i) reporter->ReportPlacePurchasedEvent(eventName, count - i);
}

PlacePurchasedAnalyticsManager::PlacePurchasedAnalyticsManager() {
  using namespace Brightfold;
  // The order is fixed: Production() reads helpers[0] and Business() reads helpers[1].
  helpers.emplace_back("production_purchased", &CountActive<Windmill, SolarPanel, Watermill>);
  helpers.emplace_back("business_purchased", &CountActive<VehicleCharger, FerrisWheel>);
}

void PlacePurchasedAnalyticsManager::OnCreate() {
  BaseSingleton::OnCreate();
  Events::RequestLevelIncrease += Handler(this, &PlacePurchasedAnalyticsManager::OnRequestLevelIncrease);
  Events::BeforeGenerationReset += Handler(this, &PlacePurchasedAnalyticsManager::OnBeforeGenerationReset);
  Events::PlacePurchased += Handler(this, &PlacePurchasedAnalyticsManager::OnPlacePurchased);
  Events::PlaceOncePurchased += Handler(this, &PlacePurchasedAnalyticsManager::OnPlaceOncePurchased);
}

void PlacePurchasedAnalyticsManager::OnRequestLevelIncrease() {
  for (auto& h : helpers) h.OnReset();
}

void PlacePurchasedAnalyticsManager::OnBeforeGenerationReset() {
  // Both reset events may come for one level change; setting the counts to 0 twice does no harm.
  for (auto& h : helpers) h.OnReset();
}

void PlacePurchasedAnalyticsManager::OnPlacePurchased(engine::SceneObject* created) {
  for (auto& h : helpers) h.OnPlacePurchased(created);
}

void PlacePurchasedAnalyticsManager::OnPlaceOncePurchased(engine::SceneObject* created) {
  for (auto& h : helpers) h.OnPlaceOncePurchased(created);
}

}  // namespace Corvo::Analytics
