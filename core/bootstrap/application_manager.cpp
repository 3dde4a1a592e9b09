/*
 * Forwards engine callbacks to global events and keeps no state, so if the engine reports both a
 * focus change and a pause, each raises its event and listeners can hear the same one twice in a
 * row.
 */
#include "core/bootstrap/application_manager.h"

#include "core/events/events.h"
#include "core/services/corvo_log_manager.h"
#include "engine/loop/engine.h"
#include "engine/object/scene_object.h"

namespace Corvo::Core {

void ApplicationManager::OnCreate() {
  // Needed because the loader runs once per engine run and would not recreate this object after a
  // scene change.
  sceneObject()->KeepAcrossSceneLoads();
  // The listener is dropped by the engine once this component is gone.
  engine::Engine::Current().AddSceneLoadedListener(id(), [] { Events::SceneLoaded.Call(); });
}

void ApplicationManager::OnAppFocus(bool focused) {
  if (focused) Events::ApplicationResumed.Call();
  else Events::ApplicationPaused.Call();
}

void ApplicationManager::OnAppPause(bool paused) {
  if (paused) Events::ApplicationPaused.Call();
  else Events::ApplicationResumed.Call();
}

void ApplicationManagerLoader::TypeInitializer() {
  engine::SceneObject::Create("ApplicationManager")->Add<ApplicationManager>();
}

void CorvoLogManagerLoader::TypeInitializer() {
  engine::SceneObject::Create("CorvoLogManager")->Add<Utils::CorvoLogManager>();
}

}  // namespace Corvo::Core
