// The camera fly: its duration from distance and speeds, the stay, the flight back, two flies at
// once, the guard against speeds that are not above 0, and no steering while it flies.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera/camera_fly.h"
#include "camera/camera_follower.h"
#include "core/events/events.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/player/character.h"
#include "game/player/player_manager.h"
#include "game/player/player_test_content.h"
#include "input/manager/input_manager.h"

using namespace engine;
using Brightfold::CameraFly;
using Corvo::Events;
using player_test::TestContent;

namespace {

constexpr float kFrame = 0.02f;

class Fly : public player_test::RestoredContentTest {
 protected:
  void SetUp() override {
    RestoredContentTest::SetUp();
    // The rig: follower at the top, the fly at its origin, the camera below with its own pose.
    rig = SceneObject::Create("CameraRig");
    rig->transform()->SetPosition(kRigAt);
    auto* flyObject = SceneObject::Create("CameraFly", rig->transform());
    fly = flyObject->Add<CameraFly>();
    auto* cam = SceneObject::Create("MainCamera", flyObject->transform());
    cam->transform()->SetLocalPosition({0, 12, -10});
    cam->Add<Camera>();
  }
  // Frames until the fly ends, in seconds (as many frames as it stays flying, at most `limit`).
  float FlightSeconds(float limit = 20.f) {
    int frames = 0;
    while (fly->IsFlying() && frames * kFrame < limit) {
      engine.Step(kFrame);
      ++frames;
      const Vector3 p = fly->transform()->position();
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "frame " << frames;
    }
    return static_cast<float>(frames) * kFrame;
  }

  static inline const Vector3 kRigAt{2, 0, 3};
  Engine engine;
  SceneObject* rig = nullptr;
  CameraFly* fly = nullptr;
};

TEST_F(Fly, TwentyUnitsAtTenOutAtTwentyWithADelayOfOneLastsFourSeconds) {
  const Vector3 target = kRigAt + Vector3{0, 0, 20};
  Events::RequestCameraFly.Call(target);
  EXPECT_TRUE(fly->IsFlying());
  for (int i = 0; i < 100; ++i) engine.Step(kFrame);  // 2 s in: arrived
  EXPECT_TRUE(Vec3::Approximately(fly->transform()->position(), target)) << ToString(fly->transform()->position());
  for (int i = 0; i < 50; ++i) engine.Step(kFrame);  // 3 s: still staying
  EXPECT_TRUE(Vec3::Approximately(fly->transform()->position(), target));
  for (int i = 0; i < 49; ++i) engine.Step(kFrame);
  EXPECT_TRUE(fly->IsFlying());  // 3.98 s
  engine.Step(kFrame);           // 4 s: back home
  EXPECT_FALSE(fly->IsFlying());
  EXPECT_TRUE(Vec3::Approximately(fly->transform()->localPosition(), Vec3::zero));
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST_F(Fly, DurationFollowsDistanceSpeedsAndDelayAndBadSpeedsMoveAtOnce) {
  struct Case {
    const char* name;
    Vector3 offset;  // of the target from the rig
    float inSpeed, outSpeed, delay;
    float seconds;
    const char* logged;  // nullptr: no error expected
  };
  const Case cases[] = {
      {"the example", {0, 0, 20}, 10, 20, 1, 4.f, nullptr},
      {"a diagonal fly", {6, 0, 8}, 5, 10, 0.5f, 3.5f, nullptr},
      {"to its own origin lasts only the stay", {0, 0, 0}, 10, 20, 1, 1.f, nullptr},
      {"in speed 0 jumps there", {0, 0, 20}, 0, 20, 1, 2.f, "cameraFlyInSpeed"},
      {"out speed 0 jumps back", {0, 0, 20}, 10, 0, 1, 3.f, "cameraFlyOutSpeed"},
      {"a negative in speed jumps there", {0, 0, 20}, -10, 20, 1, 2.f, "cameraFlyInSpeed"},
      {"both speeds 0 to its own origin", {0, 0, 0}, 0, 0, 0.5f, 0.5f, "cameraFlyOutSpeed"},
  };
  auto& settings = TestContent::Camera();
  for (const Case& c : cases) {
    Log::Clear();
    settings.cameraFlyInSpeed = c.inSpeed;
    settings.cameraFlyOutSpeed = c.outSpeed;
    settings.cameraFlyDelay = c.delay;
    Events::RequestCameraFly.Call(kRigAt + c.offset);
    EXPECT_NEAR(FlightSeconds(), c.seconds, kFrame / 2) << c.name;
    EXPECT_TRUE(Vec3::Approximately(fly->transform()->localPosition(), Vec3::zero)) << c.name;
    if (c.logged) EXPECT_TRUE(Log::Contains(c.logged)) << c.name;
    else EXPECT_EQ(Log::Count(LogLevel::Error), 0u) << c.name;
  }
}

TEST_F(Fly, ASecondRequestFliesBesideTheFirstAndFlyingLastsUntilBothEnd) {
  // Both asked for while the fly rests at the rig's origin (a place built and a coin threshold
  // reached in one frame): 2 + 1 + 1 s to the first point, 4 + 1 + 2 s to the second.
  Events::RequestCameraFly.Call(kRigAt + Vector3{0, 0, 20});
  Events::RequestCameraFly.Call(kRigAt + Vector3{0, 0, 40});
  EXPECT_EQ(fly->GetSequences().size(), 2u);
  for (int i = 0; i < 201; ++i) engine.Step(kFrame);
  EXPECT_EQ(fly->GetSequences().size(), 1u);  // the first has ended
  EXPECT_TRUE(fly->IsFlying());
  EXPECT_NEAR(FlightSeconds() + 201 * kFrame, 7.f, kFrame / 2);
}

TEST_F(Fly, ThePlayerCannotSteerWhileTheCameraFlies) {
  auto* body = SceneObject::Create("Character");
  body->Add<CapsuleCollider>()->SetCenter({0, 1, 0});
  auto* rb = body->Add<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetFreezeRotation(true);
  auto* character = body->Add<Brightfold::Character>();
  auto* managerObject = SceneObject::CreateInactive("PlayerManager");
  managerObject->Add<Brightfold::PlayerManager>()->character = character;
  managerObject->SetActive(true);
  character->OnReset();
  Corvo::Core::InputManager::SetHorizontal(1.f);  // the stick is held to the right throughout

  Events::RequestCameraFly.Call(kRigAt + Vector3{0, 0, 20});
  int frames = 0;
  while (fly->IsFlying()) {
    engine.Step(kFrame);
    ++frames;
    ASSERT_FLOAT_EQ(character->horizontal, 0.f) << "frame " << frames;
    ASSERT_FALSE(character->IsRunning()) << "frame " << frames;
  }
  EXPECT_EQ(frames, 200);
  EXPECT_TRUE(Vec3::Approximately(body->transform()->position(), Vec3::zero));
  engine.Step(kFrame);
  EXPECT_FLOAT_EQ(character->horizontal, 1.f);
  engine.Step(kFrame);
  EXPECT_TRUE(character->IsRunning());
}

TEST_F(Fly, UnsubscribesWhenDestroyed) {
  const std::size_t before = Events::RequestCameraFly.SubscriberCount();
  Object::DestroyNow(fly->sceneObject());
  EXPECT_EQ(Events::RequestCameraFly.SubscriberCount(), before - 1);
  Events::RequestCameraFly.Call({1, 2, 3});  // nobody left to fly
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

}  // namespace
