/*
 * Activates the referenced finish object the first time a collider belonging to a Character
 * enters; other colliders do not use up the plate.
 */
#include "game/scene/finish_unlock_plate.h"

#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "engine/physics/collider.h"
#include "game/player/character.h"

namespace Brightfold {

void FinishUnlockPlate::OnTriggerEnter(engine::Collider* other) {
  if (used_ || !other || !other->GetInParents<Character>()) return;
  // Set before the lookup, so a missing finish is logged once.
  used_ = true;
  if (engine::SceneObject* f = finish.Get()) f->SetActive(true);
  else engine::Log::Error("FinishUnlockPlate has no finish to unlock", name());
}

}  // namespace Brightfold
