/*
 * Hands the content registry the two analytics component classes, both under "Base", and the level
 * finish enumeration with a text name for each value.
 */
#include "analytics/analytics_content.h"

#include "analytics/events/analytics_manager_pelagon_games.h"
#include "analytics/places/place_purchased_analytics_manager.h"
#include "engine/content/content_registry.h"

namespace Brightfold {

void RegisterAnalyticsContent() {
  using Corvo::Analytics::AnalyticsManagerPelagonGames;
  using Corvo::Analytics::LevelFinishType;
  engine::ContentRegistry::RegisterComponent<AnalyticsManagerPelagonGames>("AnalyticsManagerPelagonGames", "Base");
  engine::ContentRegistry::RegisterComponent<Corvo::Analytics::PlacePurchasedAnalyticsManager>(
      "PlacePurchasedAnalyticsManager", "Base");
  // These four names repeat what ToString(LevelFinishType) returns, and nothing ties the two lists
  // together at compile time. A new enumerator therefore needs an entry in both.
  engine::ContentRegistry::RegisterEnum<LevelFinishType>("LevelFinishType", {{"lose", LevelFinishType::lose},
                                                                             {"win", LevelFinishType::win},
                                                                             {"leave", LevelFinishType::leave},
                                                                             {"restart", LevelFinishType::restart}});
}

}  // namespace Brightfold
