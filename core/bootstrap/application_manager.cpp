#include "core/bootstrap/application_manager.h"

#include "core/events/events.h"
#include "core/services/corvo_log_manager.h"
#include "engine/loop/engine.h"
#include "engine/object/game_object.h"

namespace Corvo::Core {

void ApplicationManager::Awake() {
  gameObject()->DontDestroyOnLoad();
  // The listener is dropped by the engine once this component is gone.
  engine::Engine::Current().AddSceneLoadedListener(id(), [] { Events::SceneLoaded.Call(); });
}

void ApplicationManager::OnApplicationFocus(bool focused) {
  if (focused) Events::ApplicationResumed.Call();
  else Events::ApplicationPaused.Call();
}

void ApplicationManager::OnApplicationPause(bool paused) {
  if (paused) Events::ApplicationPaused.Call();
  else Events::ApplicationResumed.Call();
}

void ApplicationManagerLoader::TypeInitializer() {
  engine::GameObject::Create("ApplicationManager")->AddComponent<ApplicationManager>();
}

void CorvoLogManagerLoader::TypeInitializer() {
  engine::GameObject::Create("CorvoLogManager")->AddComponent<Utils::CorvoLogManager>();
}

}  // namespace Corvo::Core
