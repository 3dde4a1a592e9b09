// The registry: every entry exists once, is named after itself, carries the argument types of its
// table row, and starts without subscribers in every fresh engine.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "core/events/events.h"
#include "engine/engine.h"

using Corvo::Event;
using Corvo::Events;

namespace Brightfold {
// Pins the event registry at compile time and at run time. The assertions fix the argument types
// of selected entries, one test compares the complete ordered list of names with a written copy,
// and another looks at subscriber counts across two engines. Events are static members, so they
// outlive an engine object, and the last test replaces one engine with another to see that no
// subscription carries over. A forward declaration is enough here because the events carry only a
// pointer to the class.
class IUpgradable;
}

namespace {

// The declared type of each static member is compared exactly, so a changed argument list stops
// the build here instead of surfacing in some subscriber. Event<int> and Event<float> do not
// match, even though the values convert.
static_assert(std::is_same_v<decltype(Events::RequestCameraFly), Event<engine::Vector3>>);
static_assert(std::is_same_v<decltype(Events::CoinsCountIncreased), Event<int>>);
static_assert(std::is_same_v<decltype(Events::RequestCoinPickUpAnimation), Event<engine::Vector3, int>>);
static_assert(std::is_same_v<decltype(Events::RequestCoinsUpdateToActual), Event<float>>);
static_assert(std::is_same_v<decltype(Events::RequestCoinsPickUpAnimationFrom), Event<engine::Vector3>>);
static_assert(std::is_same_v<decltype(Events::RequestCoinsPickUpAnimationFromTo), Event<engine::Vector3, engine::Vector3>>);
static_assert(std::is_same_v<decltype(Events::RequestPlayerSpawnPoint), Event<engine::Transform*>>);
static_assert(std::is_same_v<decltype(Events::PlayerBatteryConsumablesCountChanged), Event<int>>);
static_assert(std::is_same_v<decltype(Events::PlacePurchased), Event<engine::SceneObject*>>);
static_assert(std::is_same_v<decltype(Events::PlaceOncePurchased), Event<engine::SceneObject*>>);
static_assert(std::is_same_v<decltype(Events::RequestUpgradeInfoShow), Event<Brightfold::IUpgradable*>>);
static_assert(std::is_same_v<decltype(Events::RequestUpgradeInfoHide), Event<Brightfold::IUpgradable*>>);
static_assert(std::is_same_v<decltype(Events::SceneLoaded), Event<>>);
static_assert(std::is_same_v<decltype(Events::RequestSuccessVibro), Event<>>);

// Vector equality makes the order part of the check. A new event has to be entered below at its
// registry position, and the count of 54 has to follow.
TEST(EventsRegistry, HoldsEveryEntryOnceNamedAfterItself) {
  const std::vector<std::string> expected = {
      "ApplicationPaused", "ApplicationResumed", "SceneLoaded", "PointerDown", "PointerUp", "PointerStay",
      "SoundEnabled", "SoundDisabled", "RequestDebugPanelShow", "RequestDebugPanelHide",
      "DebugPanelRequestPause", "DebugPanelRequestResume", "RequestCameraFly", "CoinsCountChanged",
      "CoinsCountIncreased", "RequestCoinPickUpAnimation", "RequestCoinsUpdateToActual",
      "RequestCoinsPickUpAnimationFrom", "RequestCoinsPickUpAnimationFromTo", "ResetAvailable", "RequestReset",
      "RequestSplash", "RequestForceReset", "BeforeDataReinitializationReset", "RequestLevelIncrease",
      "BeforeGenerationReset", "Generation", "AfterGenerationPreReset", "AfterGenerationReset",
      "AfterGenerationPostReset", "GameStarted", "GameSucceed", "RequestPlayerSpawnPoint", "PlayerTeleported",
      "PlayerCapacityUpgraded", "PlayerBatteryConsumablesCountChanged", "PlayerUnlockedFinish",
      "PlayerReachedFinish", "PlacePurchased", "PlaceOncePurchased", "RequestSave", "RequestSaveWithDelay",
      "RequestTemporarySave", "RequestSuccessSound", "RequestClickSound", "RequestCoinCountChangedSound",
      "RequestSettingsPopUp", "SettingsPopUpShown", "SettingsPopUpHidden", "RequestUpgradeInfoShow",
      "RequestUpgradeInfoHide", "RequestRigidVibration", "RequestContiniousRigidVibration", "RequestSuccessVibro",
  };
  std::vector<std::string> names;
  for (const Corvo::IEvent* e : Events::All()) names.push_back(e->Name());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(Events::kCount, 54u);
  EXPECT_EQ(Events::RequestSave.Name(), "RequestSave");
  // Comparing addresses rather than texts shows that entry 40, counted from zero, is the
  // RequestSave object itself and not a second event with the same name.
  EXPECT_EQ(&Events::All()[40]->Name(), &Events::RequestSave.Name());
}

void Nothing() {}

TEST(EventsRegistry, FreshEngineStartsWithoutSubscribers) {
  {
    engine::Engine first;
    Events::GameStarted += Corvo::Handler(&Nothing);
    Events::CoinsCountIncreased += Corvo::Handler(+[](int) {});
    // Without this check the zeros below would also pass if subscribing had silently done nothing.
    ASSERT_EQ(Events::GameStarted.SubscriberCount(), 1u);
  }
  // The first engine is already destroyed at the closing brace above, so the two never exist at
  // the same time.
  engine::Engine second;
  EXPECT_EQ(Events::GameStarted.SubscriberCount(), 0u);
  EXPECT_EQ(Events::CoinsCountIncreased.SubscriberCount(), 0u);
}

}  // namespace
