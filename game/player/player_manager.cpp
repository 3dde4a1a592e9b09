/*
 * Passes input and level events on to the character and turns its arrival into a global event.
 * Handlers are added at creation and the global ones removed at destruction, while steering is
 * copied every frame.
 */
#include "game/player/player_manager.h"

#include "camera/camera_fly.h"
#include "core/events/events.h"
#include "game/player/character.h"
#include "input/manager/input_manager.h"

namespace Brightfold {

using Corvo::Events;
using Corvo::Handler;

void PlayerManager::OnCreate() {
  BaseSingleton::OnCreate();
  // Subscribes only to a character already set at this point; one assigned later would not have
  // its arrival passed on.
  if (Character* c = character.Get()) c->onReachedLevelFinishPoint += Handler(this, &PlayerManager::OnReachedLevelFinishPoint);
  Events::AfterGenerationPreReset += Handler(this, &PlayerManager::OnAfterGenerationPreReset);
  Events::RequestPlayerSpawnPoint += Handler(this, &PlayerManager::OnRequestPlayerSpawnPoint);
  Events::GameSucceed += Handler(this, &PlayerManager::OnGameSucceed);
}

void PlayerManager::OnDestroy() {
  Events::AfterGenerationPreReset -= Handler(this, &PlayerManager::OnAfterGenerationPreReset);
  Events::RequestPlayerSpawnPoint -= Handler(this, &PlayerManager::OnRequestPlayerSpawnPoint);
  Events::GameSucceed -= Handler(this, &PlayerManager::OnGameSucceed);
}

void PlayerManager::OnFrame() {
  Character* c = character.Get();
  if (!c) return;
  CameraFly* fly = CameraFly::GetInstance();
  if (fly && fly->IsFlying()) {
    // The character keeps its last steering values, so returning without writing zeros would let
    // it walk on during the fly.
    c->SetHorizontal(0.f);
    c->SetVertical(0.f);
    return;
  }
  c->SetHorizontal(Corvo::Core::InputManager::GetHorizontal());
  c->SetVertical(Corvo::Core::InputManager::GetVertical());
}

void PlayerManager::OnRequestPlayerSpawnPoint(engine::Transform* spawnPoint) {
  if (Character* c = character.Get()) c->Teleport(spawnPoint);
  // Raised after the teleport, so listeners that read the character's position get the new one.
  Events::PlayerTeleported.Call();
}

void PlayerManager::OnAfterGenerationPreReset() {
  if (Character* c = character.Get()) c->OnReset();
}

void PlayerManager::OnGameSucceed() {
  if (Character* c = character.Get()) c->OnWalkToFinish();
}

void PlayerManager::OnReachedLevelFinishPoint() { Events::PlayerReachedFinish.Call(); }

void PlayerManager::Fields(engine::FieldVisitor& v, PlayerManager& self) { v("character", self.character); }

}  // namespace Brightfold
