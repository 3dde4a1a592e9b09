#pragma once
// GenerationManager: replaces the level object on every Generation phase of the reset.
//
// The old level is deactivated at once and destroyed at the end of the frame, so nothing of it
// (tweens, routines, frame hooks, trigger contacts) runs any more once the new level exists. The
// new one is the template levels[LevelsManager::GetLevelIndex()], instantiated at the world
// origin with no rotation. A missing template, an index outside the list or a template without a
// Level root is logged and leaves no level in the scene; the reset goes on.
#include "core/base/base_singleton.h"
#include "engine/object/object.h"
#include "game/settings/game_settings.h"
#include "game/settings/level.h"

namespace engine {
class SceneObject;
}

namespace Brightfold {

class GenerationManager : public Corvo::Utils::BaseSingleton<GenerationManager> {
 public:
  void OnCreate() override;
  void OnDestroy() override;

  [[nodiscard]] Level* GetSpawnedLevel() const { return spawnedLevel.Get(); }

  void OnGeneration();

 private:
  engine::Ref<Level> spawnedLevel;
  engine::Ref<engine::SceneObject> spawnedObject;  // the root of the generated copy
  engine::Ref<GameSettings> settings;  // its levelSettings section gives the templates
};

}  // namespace Brightfold
