/*
 * Stores the new finish as the instance before announcing it, so handlers can already fetch it.
 */
#include "game/level/level_finish.h"

#include "core/events/events.h"
#include "engine/loop/engine.h"

namespace Brightfold {

void LevelFinish::OnCreate() {
  engine::Engine::AddResetHook(&ResetInstance);
  instance = this;
  Corvo::Events::PlayerUnlockedFinish.Call();
}

}  // namespace Brightfold
