// The player manager between input, the level cycle and the character: steering copied every
// frame, teleports to spawn points with PlayerTeleported, reset and finish phases, unsubscribing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/camera_follower.h"
#include "core/events/events.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/player/character.h"
#include "game/player/player_manager.h"
#include "game/player/player_spawn_point.h"
#include "input/manager/input_manager.h"
#include "player_test_content.h"

using namespace engine;
using Brightfold::Character;
using Brightfold::PlayerManager;
using Brightfold::PlayerSpawnPoint;
using Corvo::Events;
using Corvo::Handler;

namespace {

// Frame length in seconds; Frames(3), for instance, advances the engine by 0.06 s.
constexpr float kStep = 0.02f;

// Raised events, in order, as their names.
struct Raised {
  // Kept in call order with duplicates, so comparing the whole vector checks the number of events
  // as well as their sequence.
  std::vector<std::string> names;
  void Teleported() { names.emplace_back("PlayerTeleported"); }
  void ReachedFinish() { names.emplace_back("PlayerReachedFinish"); }
};

// Content is loaded once for the suite, while the engine, character and manager are built anew for
// each test.
class PlayerManagerFixture : public player_test::RestoredContentTest {
 protected:
  void SetUp() override {
    RestoredContentTest::SetUp();
    // Subscribed before the manager exists, so an event raised while it activates would be
    // recorded too.
    Events::PlayerTeleported += Handler(&raised, &Raised::Teleported);
    Events::PlayerReachedFinish += Handler(&raised, &Raised::ReachedFinish);
    auto* body = SceneObject::Create("Character");
    body->Add<CapsuleCollider>()->SetCenter({0, 1, 0});
    auto* rb = body->Add<Rigidbody>();
    // The scene has no ground: with gravity on, the capsule would fall during Frames() and the
    // position checks would drift.
    rb->SetUseGravity(false);
    rb->SetFreezeRotation(true);
    character = body->Add<Character>();
    // Created inactive so that the character reference is already set when the manager becomes
    // active.
    auto* go = SceneObject::CreateInactive("PlayerManager");
    manager = go->Add<PlayerManager>();
    manager->character = character;
    go->SetActive(true);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kStep);
  }
  // A level root holding one spawn point per pose, built inactive and then activated, the way a
  // level template is instantiated.
  SceneObject* MakeLevel(const std::vector<std::pair<Vector3, float>>& spawnPoses) {
    auto* level = SceneObject::CreateInactive("Level");
    for (const auto& [position, yaw] : spawnPoses) {
      auto* point = SceneObject::Create("Spawn", level->transform());
      point->transform()->SetPosition(position);
      point->transform()->SetEulerAngles({0, yaw, 0});
      point->Add<PlayerSpawnPoint>();
    }
    // Activation comes last, when the points already have their poses. The teleports happen inside
    // this call, so tests can check them without stepping a frame.
    level->SetActive(true);
    return level;
  }

  Raised raised;  // outlives the engine, which empties the subscriber lists when it goes
  // Members are destroyed in reverse order of declaration, so this must stay below `raised`.
  Engine engine;
  Character* character = nullptr;
  PlayerManager* manager = nullptr;
};

TEST_F(PlayerManagerFixture, GetCharacterIsTheScenesCharacter) {
  EXPECT_EQ(manager->GetCharacter(), character);
  EXPECT_EQ(PlayerManager::GetInstance(), manager);
}

TEST_F(PlayerManagerFixture, CopiesTheInputIntoTheCharacterEveryFrame) {
  Corvo::Core::InputManager::SetHorizontal(0.5f);
  Corvo::Core::InputManager::SetVertical(-0.25f);
  Frames(1);
  EXPECT_FLOAT_EQ(character->horizontal, 0.5f);
  EXPECT_FLOAT_EQ(character->vertical, -0.25f);
  // Zero has to be copied like any other value; otherwise the character would keep steering at 0.5
  // after the input is released.
  Corvo::Core::InputManager::SetHorizontal(0.f);
  Frames(1);
  EXPECT_FLOAT_EQ(character->horizontal, 0.f);
}

TEST_F(PlayerManagerFixture, SpawnPointTeleportsTheCharacterAndTheCameraRigSnapsAfterIt) {
  auto* rig = SceneObject::CreateInactive("CameraRig");
  auto* follower = rig->Add<Brightfold::CameraFollower>();
  follower->target = character->transform();
  follower->useLerp = true;
  follower->lerp = {0.01f, 0.01f, 0.01f};  // far too slow to catch up by itself
  // The rig must be active before the level is made, because the teleport is raised during
  // MakeLevel.
  rig->SetActive(true);

  MakeLevel({{{3, 0, 5}, 90.f}});
  EXPECT_EQ(raised.names, (std::vector<std::string>{"PlayerTeleported"}));
  EXPECT_TRUE(Vec3::Approximately(character->transform()->position(), {3, 0, 5}));
  // A yaw of 90 degrees turns forward from +z to +x.
  EXPECT_TRUE(Vec3::Approximately(character->transform()->forward(), {1, 0, 0}))
      << ToString(character->transform()->forward());
  // No frame has run since the teleport, so the rig can only have got here by snapping, not by its
  // lerp.
  EXPECT_TRUE(Vec3::Approximately(rig->transform()->position(), {3, 0, 5}));
  // The body takes the new pose over at the next physics step instead of pulling it back.
  Frames(3);
  EXPECT_TRUE(Vec3::Approximately(character->transform()->position(), {3, 0, 5}));
}

TEST_F(PlayerManagerFixture, SeveralSpawnPointsTeleportOncePerPointAndTheLastOneWins) {
  // The points act in the order they were added, so the pose left standing is the second one,
  // whose yaw of 180 degrees makes forward -z.
  MakeLevel({{{1, 0, 1}, 0.f}, {{-4, 0, 2}, 180.f}});
  EXPECT_EQ(raised.names, (std::vector<std::string>{"PlayerTeleported", "PlayerTeleported"}));
  EXPECT_TRUE(Vec3::Approximately(character->transform()->position(), {-4, 0, 2}));
  EXPECT_TRUE(Vec3::Approximately(character->transform()->forward(), {0, 0, -1}));
}

TEST_F(PlayerManagerFixture, LevelCyclePhasesDriveTheCharactersStates) {
  Events::AfterGenerationPreReset.Call();
  // State changes happen within the event call itself, so no frame is needed before checking.
  EXPECT_EQ(character->currentState, character->stateWalk.get());
  Events::GameSucceed.Call();  // no finish in this scene: arrival is reported on the next update
  EXPECT_EQ(character->currentState, character->stateWalkToFinish.get());
  EXPECT_TRUE(raised.names.empty());
  Frames(1);
  EXPECT_EQ(raised.names, (std::vector<std::string>{"PlayerReachedFinish"}));
  Events::AfterGenerationPreReset.Call();
  EXPECT_EQ(character->currentState, character->stateWalk.get());
}

TEST_F(PlayerManagerFixture, UnsubscribesTheCycleEventsWhenDestroyed) {
  // Counts are taken beforehand and compared by difference, so other subscribers to the same
  // events do not disturb the test.
  const std::size_t pre = Events::AfterGenerationPreReset.SubscriberCount();
  const std::size_t spawn = Events::RequestPlayerSpawnPoint.SubscriberCount();
  const std::size_t succeed = Events::GameSucceed.SubscriberCount();
  Object::DestroyNow(manager->sceneObject());
  EXPECT_EQ(Events::AfterGenerationPreReset.SubscriberCount(), pre - 1);
  EXPECT_EQ(Events::RequestPlayerSpawnPoint.SubscriberCount(), spawn - 1);
  EXPECT_EQ(Events::GameSucceed.SubscriberCount(), succeed - 1);
  // Raises the spawn request and the reset again with the manager gone: the character must stay at
  // the origin instead of moving to (7, 0, 7).
  MakeLevel({{{7, 0, 7}, 0.f}});
  Events::AfterGenerationPreReset.Call();
  EXPECT_TRUE(raised.names.empty());
  // No state was entered earlier in this test, so null shows that the reset did not reach the
  // character.
  EXPECT_EQ(character->currentState, nullptr);
  EXPECT_TRUE(Vec3::Approximately(character->transform()->position(), {0, 0, 0}));
}

}  // namespace
