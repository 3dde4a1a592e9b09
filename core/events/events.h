/*
 * Expands one macro list into the event objects, their count and, in the source file, the array of
 * addresses and the clearing loop, so a new entry needs just its own line in the list. The types
 * after a name become the event's template arguments, three at most, and fix which handlers it
 * accepts: a Handler deduced from a function taking int does not fit an Event carrying float. The
 * name also opens the log line, so CoinsCountIncreased.Call(5) logs "CoinsCountIncreased with
 * parameter 5 invoked."
 */
#pragma once
// The registry of the game's named events: one process-wide event per entry, named after it.
// Entries are never replaced; a fresh engine empties their subscriber lists, so every test starts
// with no subscribers.
#include <array>
#include <cstddef>

#include "core/events/event.h"
#include "engine/math/math.h"

namespace engine {
// Declaring an event needs only the name, because it carries a pointer. Code that raises the event
// needs the full class definition, since building the log text tests whether the type derives from
// Component or Object.
class Transform;
class SceneObject;
}  // namespace engine

namespace Brightfold {
// The same holds here: include the full definition wherever an upgrade info event is raised. A
// type that derives from neither engine base is logged by its address.
class IUpgradable;
}

// X(name, argument types...) for every entry, in registry order.
#define CORVO_EVENTS_REGISTRY(X)                                      \
  X(ApplicationPaused)                                                \
  X(ApplicationResumed)                                               \
  X(SceneLoaded)                                                      \
  X(PointerDown)                                                      \
  X(PointerUp)                                                        \
  X(PointerStay)                                                      \
  X(SoundEnabled)                                                     \
  X(SoundDisabled)                                                    \
  X(RequestDebugPanelShow)                                            \
  X(RequestDebugPanelHide)                                            \
  X(DebugPanelRequestPause)                                           \
  X(DebugPanelRequestResume)                                          \
  X(RequestCameraFly, engine::Vector3)                                \
  X(CoinsCountChanged)                                                \
  X(CoinsCountIncreased, int)                                         \
  X(RequestCoinPickUpAnimation, engine::Vector3, int)                 \
  X(RequestCoinsUpdateToActual, float)                                \
  X(RequestCoinsPickUpAnimationFrom, engine::Vector3)                 \
  X(RequestCoinsPickUpAnimationFromTo, engine::Vector3, engine::Vector3) \
  X(ResetAvailable)                                                   \
  X(RequestReset)                                                     \
  X(RequestSplash)                                                    \
  X(RequestForceReset)                                                \
  X(BeforeDataReinitializationReset)                                  \
  X(RequestLevelIncrease)                                             \
  X(BeforeGenerationReset)                                            \
  X(Generation)                                                       \
  X(AfterGenerationPreReset)                                          \
  X(AfterGenerationReset)                                             \
  X(AfterGenerationPostReset)                                         \
  X(GameStarted)                                                      \
  X(GameSucceed)                                                      \
  X(RequestPlayerSpawnPoint, engine::Transform*)                      \
  X(PlayerTeleported)                                                 \
  X(PlayerCapacityUpgraded)                                           \
  X(PlayerBatteryConsumablesCountChanged, int)                        \
  X(PlayerUnlockedFinish)                                             \
  X(PlayerReachedFinish)                                              \
  X(PlacePurchased, engine::SceneObject*)                              \
  X(PlaceOncePurchased, engine::SceneObject*)                          \
  X(RequestSave)                                                      \
  X(RequestSaveWithDelay)                                             \
  X(RequestTemporarySave)                                             \
  X(RequestSuccessSound)                                              \
  X(RequestClickSound)                                                \
  X(RequestCoinCountChangedSound)                                     \
  X(RequestSettingsPopUp)                                             \
  X(SettingsPopUpShown)                                               \
  X(SettingsPopUpHidden)                                              \
  X(RequestUpgradeInfoShow, Brightfold::IUpgradable*)                 \
  X(RequestUpgradeInfoHide, Brightfold::IUpgradable*)                 \
  X(RequestRigidVibration)                                            \
  X(RequestContiniousRigidVibration)                                  \
  X(RequestSuccessVibro)

namespace Corvo {

// Has static members only, so no instance is needed. IEvent deletes copying, so code that passes
// an entry around must take a reference or pointer.
struct Events {
// The string comes from the identifier, so renaming an entry also changes its log text.
// SceneLoaded has no types and becomes Event<>, while RequestCoinPickUpAnimation becomes
// Event<engine::Vector3, int>.
#define CORVO_DECLARE_EVENT(entry, ...) static inline Event<__VA_ARGS__> entry{#entry};
  // The count below comes from the same list, with each entry turned into +1: three entries would
  // give 0 +1 +1 +1 = 3. It sizes the array that All returns, so the two cannot drift apart.
  CORVO_EVENTS_REGISTRY(CORVO_DECLARE_EVENT)
#undef CORVO_DECLARE_EVENT

#define CORVO_COUNT_EVENT(entry, ...) +1
  static constexpr std::size_t kCount = 0 CORVO_EVENTS_REGISTRY(CORVO_COUNT_EVENT);
#undef CORVO_COUNT_EVENT

  // Every entry, in registry order.
  [[nodiscard]] static const std::array<const IEvent*, kCount>& All();
  // Empties every entry's subscriber list.
  static void ClearAllSubscribers();
};

}  // namespace Corvo
