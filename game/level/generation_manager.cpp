/*
 * Swaps the level object when the Generation phase is raised. It clears away the previous copy,
 * asks LevelsManager which template is due, and keeps references to the new root and its Level
 * component for GetSpawnedLevel. The level advance must come earlier in the reset, since the index
 * is read here.
 */
#include "game/level/generation_manager.h"

#include <string>

#include "core/events/events.h"
#include "engine/content/template.h"
#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "game/level/levels_manager.h"

namespace Brightfold {

using Corvo::Events;
using Corvo::Handler;

void GenerationManager::OnCreate() {
  BaseSingleton::OnCreate();
  settings = &GameSettings::Get();
  Events::Generation += Handler(this, &GenerationManager::OnGeneration);
}

void GenerationManager::OnDestroy() { Events::Generation -= Handler(this, &GenerationManager::OnGeneration); }

void GenerationManager::OnGeneration() {
  if (engine::SceneObject* old = spawnedObject.Get()) {
    old->SetActive(false);
    engine::Object::Destroy(old);
  }
  // Both references are emptied before the checks below, so an early return leaves GetSpawnedLevel
  // null rather than pointing at the old level.
  spawnedObject.Reset();
  spawnedLevel.Reset();

  const int index = LevelsManager::GetLevelIndex();
  const LevelSettings* levels = settings ? &settings->levelSettings : nullptr;
  const int count = levels ? static_cast<int>(levels->levels.size()) : 0;
  // Also covers missing settings, where count is 0, so levels is not dereferenced below.
  if (index < 0 || index >= count) {
    engine::Log::Error("GenerationManager: no level to generate (level " + std::to_string(LevelsManager::GetLevel()) +
                       ", template index " + std::to_string(index) + ", " + std::to_string(count) + " templates)");
    return;
  }
  const engine::Template* level = levels->levels[static_cast<std::size_t>(index)].Get();
  if (!level) {
    engine::Log::Error("GenerationManager: levels[" + std::to_string(index) + "] names no template");
    return;
  }
  engine::SceneObject* root = level->Instantiate(engine::Vector3{0.f, 0.f, 0.f}, engine::Quat::identity);
  // The root is remembered even if it has no Level, so the next Generation can still remove it.
  spawnedObject = root;
  spawnedLevel = root ? root->Get<Level>() : nullptr;
  if (root && !spawnedLevel)
    engine::Log::Error("GenerationManager: level template '" + level->name() + "' has no Level component at its root");
}

}  // namespace Brightfold
