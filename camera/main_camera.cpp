/*
 * Adds a settings lookup and three level-cycle subscriptions to the base camera's creation, and
 * drops the subscriptions again on destruction.
 */
#include "camera/main_camera.h"

#include "core/bootstrap/scriptable_manager.h"
#include "core/events/events.h"
#include "game/settings/main_camera_settings.h"

namespace Brightfold {

using Corvo::Events;
using Corvo::Handler;

void MainCamera::OnCreate() {
  // The base step must be kept: it finds the engine camera and publishes it for Camera(), and
  // without it camera_ would stay empty.
  StateMachineCamera::OnCreate();
  Events::AfterGenerationReset += Handler(this, &MainCamera::OnAfterGenerationReset);
  Events::GameStarted += Handler(this, &MainCamera::OnGameStarted);
  Events::GameSucceed += Handler(this, &MainCamera::OnGameSucceed);
  settings = engine::Ref<MainCameraSettings>(Corvo::Scriptable::ScriptableManager::GetSettingsAsset<MainCameraSettings>());
}

void MainCamera::OnDestroy() {
  // Each removal pairs with an addition in OnCreate; change both lists together.
  Events::AfterGenerationReset -= Handler(this, &MainCamera::OnAfterGenerationReset);
  Events::GameStarted -= Handler(this, &MainCamera::OnGameStarted);
  Events::GameSucceed -= Handler(this, &MainCamera::OnGameSucceed);
}

// The cycle's phases leave the pose alone; see the header.
void MainCamera::OnAfterGenerationReset() {}
void MainCamera::OnGameStarted() {}
void MainCamera::OnGameSucceed() {}

}  // namespace Brightfold
