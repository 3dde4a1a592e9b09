/*
 * Announces its transform once, at creation; PlayerManager must already be subscribed to act.
 */
#include "game/player/player_spawn_point.h"

#include "core/events/events.h"
#include "engine/scene/transform.h"

namespace Brightfold {

void PlayerSpawnPoint::OnCreate() { Corvo::Events::RequestPlayerSpawnPoint.Call(transform()); }

}  // namespace Brightfold
