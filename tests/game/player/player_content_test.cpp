// The player and camera types as content names them: a scene template with the character, its
// manager and the camera rig, and a level whose spawn point places the character.
#include <gtest/gtest.h>

#include "camera/camera_fly.h"
#include "camera/camera_follower.h"
#include "camera/main_camera.h"
#include "core/events/events.h"
#include "engine/content/content.h"
#include "engine/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "game/player/character.h"
#include "game/player/player_manager.h"
#include "player_test_content.h"

using namespace engine;

namespace {

struct Teleports {
  int count = 0;
  void On() { ++count; }
};

class PlayerContent : public player_test::ContentTest {
 protected:
  Teleports teleports;
  Engine engine;
};

TEST_F(PlayerContent, TheSceneTemplateWiresCharacterManagerAndCameraRig) {
  Template* scene = Content::GetTemplate("player_and_camera");
  ASSERT_NE(scene, nullptr);
  SceneObject* root = scene->Instantiate();
  auto* character = root->GetInChildren<Brightfold::Character>();
  auto* manager = Brightfold::PlayerManager::GetInstance();
  ASSERT_NE(character, nullptr);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->GetCharacter(), character);
  EXPECT_EQ(character->animator.Get(), character->Get<Animator>());
  EXPECT_EQ(character->body.Get(), character->Get<Rigidbody>());
  EXPECT_TRUE(character->body->freezeRotation());
  auto* follower = root->GetInChildren<Brightfold::CameraFollower>();
  ASSERT_NE(follower, nullptr);
  EXPECT_EQ(follower->target.Get(), character->transform());
  EXPECT_EQ(follower->updateType, Corvo::Utils::UpdateType::Late);
  EXPECT_TRUE(follower->useLerp);
  ASSERT_NE(Brightfold::CameraFly::GetInstance(), nullptr);
  auto* mainCamera = root->GetInChildren<Brightfold::MainCamera>();
  ASSERT_NE(mainCamera, nullptr);
  EXPECT_EQ(mainCamera->updateType, Corvo::Utils::UpdateType::Fixed);
  EXPECT_EQ(Corvo::Core::StateMachineCamera::Camera(), mainCamera->Get<Camera>());

  // A level: its spawn point teleports the character, the rig snaps after it.
  Corvo::Events::PlayerTeleported += Corvo::Handler(&teleports, &Teleports::On);
  Content::GetTemplate("level1")->Instantiate(Vec3::zero, Quat::identity);
  EXPECT_EQ(teleports.count, 1);
  EXPECT_TRUE(Vec3::Approximately(character->transform()->position(), {2, 0, 4}));
  EXPECT_TRUE(Vec3::Approximately(follower->transform()->position(), {2, 0, 4}));
  Corvo::Events::AfterGenerationPreReset.Call();
  character->SetVertical(1.f);  // the manager copies the (idle) input every frame
  engine.Step(0.02f);
  EXPECT_EQ(character->statename, "CharacterStateWalk");
  EXPECT_FLOAT_EQ(character->horizontal, 0.f);
  EXPECT_FLOAT_EQ(character->vertical, 0.f);
}

}  // namespace
