#include "game/scene/game_scene.h"

#include "engine/content/content.h"
#include "engine/content/template.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"

namespace Brightfold {

bool BuildGameScene() {
  engine::Template* scene = engine::Content::IsLoaded() ? engine::Content::GetTemplate(kGameSceneTemplate) : nullptr;
  if (!scene) {
    engine::Log::Error("the game scene template is not in the loaded content", kGameSceneTemplate);
    return false;
  }
  scene->Instantiate();
  return true;
}

bool LoadGameScene() {
  bool built = false;
  engine::Engine::Current().LoadScene(kGameSceneName, [&] { built = BuildGameScene(); });
  return built;
}

}  // namespace Brightfold
