#pragma once
// PlayerManager: ties the scene's one character to input and to the level cycle.
//
// Every frame it copies the input manager's horizontal and vertical into the character, or zeros
// while the camera flies (CameraFly::IsFlying), so the player cannot walk during a fly.
// RequestPlayerSpawnPoint (a level's spawn point, while the level is created) teleports the
// character there and raises PlayerTeleported; AfterGenerationPreReset puts the character back
// into its walking state; GameSucceed sends it to the finish; the character's arrival
// (onReachedLevelFinishPoint) becomes PlayerReachedFinish. Without a character the events still
// flow (PlayerTeleported is raised) and nothing else happens.
#include "core/base/base_singleton.h"
#include "engine/content/field_visitor.h"
#include "engine/object/object.h"

namespace engine {
class Transform;
}

namespace Brightfold {

class Character;

class PlayerManager : public Corvo::Utils::BaseSingleton<PlayerManager> {
 public:
  engine::Ref<Character> character;  // set in the scene

  [[nodiscard]] Character* GetCharacter() const { return character.Get(); }

  void OnCreate() override;
  void OnDestroy() override;
  void OnFrame() override;

  void OnRequestPlayerSpawnPoint(engine::Transform* spawnPoint);
  void OnAfterGenerationPreReset();
  void OnGameSucceed();
  void OnReachedLevelFinishPoint();

  static void Fields(engine::FieldVisitor& v, PlayerManager& self);
};

}  // namespace Brightfold
