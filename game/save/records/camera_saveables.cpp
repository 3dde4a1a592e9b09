/*
 * Two camera hints whose records decide whether a flight is still due. The first flies during its
 * restore, when there is no record or the record says not shown; the second adds up coin increases
 * and flies on the one that crosses the threshold. Both send the target's position through
 * Events::RequestCameraFly, and without a target no flight is requested.
 */
#include "game/save/records/camera_saveables.h"

#include <cstdint>

#include "core/events/events.h"
#include "engine/content/content_registry.h"
#include "engine/json/json_record.h"
#include "engine/scene/transform.h"
#include "game/economy/coins/coins_manager.h"

namespace Brightfold {

using Corvo::Events;
using Corvo::Handler;
namespace Json = engine::Json;

void CameraFlyRequestSaveable::Fly() {
  if (engine::Transform* t = target.Get()) Events::RequestCameraFly.Call(t->position());
}

void CameraFlyRequestSaveable::WriteSaveData(std::string& out) { Json::ToJson(SaveDataWrapper{isShown}, out); }

void CameraFlyRequestSaveable::OnApplyLoadedData(const std::string& data) {
  const auto record = Json::FromJson<SaveDataWrapper>(data);
  isShown = true;
  if (!record.s) Fly();
}

void CameraFlyRequestSaveable::OnNoLoadedDataFound() {
  isShown = true;
  Fly();
}

void CameraFlyRequestOnCoinsCount::CheckContent(const CameraFlyRequestOnCoinsCount& self, engine::ContentCheck& check) {
  // With 0 needed, a count starting at 0 is never below the threshold, so the crossing that starts
  // the flight would not happen.
  if (self.neededCoinsCount <= 0) check.Error("neededCoinsCount", "must be above 0: the hint waits for earned coins");
}

void CameraFlyRequestOnCoinsCount::OnCreate() {
  Events::CoinsCountIncreased += Handler(this, &CameraFlyRequestOnCoinsCount::OnCoinsCountIncreased);
}

void CameraFlyRequestOnCoinsCount::OnDestroy() {
  Events::CoinsCountIncreased -= Handler(this, &CameraFlyRequestOnCoinsCount::OnCoinsCountIncreased);
  ISaveable::OnDestroy();
}

void CameraFlyRequestOnCoinsCount::OnCoinsCountIncreased(int count) {
  const int before = currentCoinsCount;
  // The sum is made in 64 bits so that it cannot overflow before Saturate. Only the crossing
  // flies: with 100 needed, 90 + 20 gives 110 and flies, while the next 20 starts from 110 and
  // does not.
  currentCoinsCount = CoinsManager::Saturate(std::int64_t{before} + count);
  if (before < neededCoinsCount && currentCoinsCount >= neededCoinsCount)
    if (engine::Transform* t = target.Get()) Events::RequestCameraFly.Call(t->position());
}

void CameraFlyRequestOnCoinsCount::WriteSaveData(std::string& out) { Json::ToJson(SaveDataWrapper{currentCoinsCount}, out); }

void CameraFlyRequestOnCoinsCount::OnApplyLoadedData(const std::string& data) {
  // Sets the count without the crossing test, so a level restored at or past the threshold does
  // not fly again.
  currentCoinsCount = Json::FromJson<SaveDataWrapper>(data).c;
}

}  // namespace Brightfold
