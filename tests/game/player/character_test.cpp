// The character's three states driving its rigid body: walking under a steering vector, turning,
// stopping, the state changes, and the walk to the finish with its guards.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/events/events.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "game/level/level_finish.h"
#include "game/player/character.h"
#include "game/player/player_manager.h"
#include "player_test_content.h"

using namespace engine;
using Brightfold::Character;
using Brightfold::LevelFinish;
using player_test::TestContent;
using player_test::Written;

namespace {

// The tests put a Character on a Rigidbody, step the Engine frame by frame and read back velocity,
// facing, position and state name. A Character has no state before its first OnReset, so tests
// that want it to walk reset it first and then set the stick with SetHorizontal and SetVertical.
// The finish tests add a PlayerManager and mostly a LevelFinish, and talk to them through
// Corvo::Events: GameSucceed starts the walk, AfterGenerationPreReset breaks it off and
// PlayerReachedFinish reports the arrival. Expected speeds come from the constants in Written.
constexpr float kStep = 0.02f;  // one physics step per frame

// Degrees about the vertical axis, from -180 to 180: facing +z gives 0 and facing +x gives 90,
// because x is the first argument of atan2.
float YawOf(const Transform* t) {
  const Vector3 f = t->forward();
  return std::atan2(f.x, f.z) * kRad2Deg;
}

class CharacterFixture : public player_test::RestoredContentTest {
 protected:
  // An upright capsule body (rotation frozen) with its feet at `feet`; the character is added
  // last, so it finds its body at creation. Gravity off unless asked: nothing but the
  // character's own velocity moves it.
  Character* MakeCharacter(const Vector3& feet = {0, 0, 0}, bool gravity = false) {
    auto* go = SceneObject::Create("Character");
    go->transform()->SetPosition(feet);
    // With the centre one unit up, the object's own position is at the feet, so positions can be
    // compared with points on the ground.
    go->Add<CapsuleCollider>()->SetCenter({0, 1, 0});
    auto* rb = go->Add<Rigidbody>();
    rb->SetUseGravity(gravity);
    rb->SetFreezeRotation(true);
    return go->Add<Character>();
  }
  // Simulated time is n times 0.02 s, so 60 frames are 1.2 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kStep);
  }
  // Drops the vertical part, so that falling does not count as walking speed.
  static Vector3 Flat(const Vector3& v) { return {v.x, 0.f, v.z}; }

  Engine engine;
};

// ---- walking ----------------------------------------------------------------------------------

TEST_F(CharacterFixture, WalksAlongItsFacingAtSpeedTimesTheStickDeflection) {
  struct Case {
    const char* name;
    float h, v;
    Vector3 facing;  // after 60 physics steps
    float pace;      // expected horizontal speed
  };
  const float s = Written::speed;
  // The diagonal components have a combined length of 1 and so give full speed, not 1.41 times it.
  // At length 0.2 the character moves at a fifth of the speed but does not turn towards the stick.
  const Case cases[] = {
      {"full push ahead", 0.f, 1.f, {0, 0, 1}, s},
      {"full push to the right turns and walks right", 1.f, 0.f, {1, 0, 0}, s},
      {"full diagonal push", 0.70710678f, 0.70710678f, {0.70710678f, 0, 0.70710678f}, s},
      {"length 0.2 keeps the facing and creeps", 0.2f, 0.f, {0, 0, 1}, 0.2f * s},
      {"a vector longer than 1 is not clamped", 0.f, 2.f, {0, 0, 1}, 2.f * s},
  };
  for (const Case& c : cases) {
    Character* character = MakeCharacter();
    character->OnReset();
    character->SetHorizontal(c.h);
    character->SetVertical(c.v);
    // Lets the smoothed turn finish first; measured earlier, the path would still be curved and
    // shorter than pace times time.
    Frames(60);
    const Vector3 before = character->transform()->position();
    Frames(10);
    const Vector3 moved = character->transform()->position() - before;
    const Vector3 velocity = character->body->velocity();
    EXPECT_TRUE(Vec3::Approximately(character->transform()->forward(), c.facing))
        << c.name << ": " << ToString(character->transform()->forward());
    EXPECT_NEAR(Vec3::Magnitude(Flat(velocity)), c.pace, 1e-3f) << c.name;
    // Ten steps of 0.02 s cover 0.2 times the pace. Checking the distance as well as the velocity
    // shows that the body really moved.
    EXPECT_NEAR(Vec3::Magnitude(moved), c.pace * 10 * kStep, 1e-3f) << c.name;
    EXPECT_NEAR(Vec3::Dot(Vec3::Normalized(moved), c.facing), 1.f, 1e-4f) << c.name;
    // The next case starts at the same origin in the same Engine, where the old body would
    // otherwise go on being stepped.
    Object::DestroyNow(character->sceneObject());
  }
}

TEST_F(CharacterFixture, KeepsFallingUnderGravityWhileWalking) {
  Character* character = MakeCharacter({0, 10, 0}, /*gravity=*/true);
  character->OnReset();
  character->SetVertical(1.f);
  // Half a second of fall: at 9.81 units per second squared that is about 4.9 units per second, so
  // the bound of -4 leaves some room.
  Frames(25);
  const Vector3 velocity = character->body->velocity();
  EXPECT_NEAR(velocity.z, Written::speed, 1e-3f);
  EXPECT_NEAR(velocity.x, 0.f, 1e-4f);
  EXPECT_LT(velocity.y, -4.f);  // about 25 steps of gravity, not reset by the walk
}

TEST_F(CharacterFixture, TurnIsSmoothedOverPhysicsStepsAndVelocityFollowsTheFacingBeforeEachTurn) {
  Character* character = MakeCharacter();
  character->OnReset();
  character->SetHorizontal(1.f);  // facing +z, stick to +x
  Frames(1);                      // the run amount is set by the first frame step
  const float firstYaw = YawOf(character->transform());
  // The bounds are loose on purpose: they hold for a gradual turn, and fail both for no turn and
  // for a jump straight to 90 degrees.
  EXPECT_GT(firstYaw, 5.f);   // one step turned part of the way...
  EXPECT_LT(firstYaw, 45.f);  // ...not all of it
  float previousYaw = firstYaw;
  for (int i = 0; i < 5; ++i) {
    // Must be read before the step, because the velocity set in a step follows the facing from
    // before that step's turn.
    const Vector3 facingBefore = character->transform()->forward();
    Frames(1);
    EXPECT_TRUE(Vec3::Approximately(Flat(character->body->velocity()), facingBefore * Written::speed))
        << "step " << i << ": velocity " << ToString(character->body->velocity()) << ", facing before "
        << ToString(facingBefore);
    const float yaw = YawOf(character->transform());
    EXPECT_GT(yaw, previousYaw);
    previousYaw = yaw;
  }
  // Together with the 6 frames above this makes 46, or 0.92 s, by which time the turn is within
  // half a degree of its end.
  Frames(40);
  EXPECT_NEAR(YawOf(character->transform()), 90.f, 0.5f);
}

TEST_F(CharacterFixture, ReleasingTheStickStopsAndKeepsTheFacing) {
  Character* character = MakeCharacter();
  character->OnReset();
  character->SetHorizontal(1.f);
  Frames(60);
  EXPECT_TRUE(character->IsRunning());
  character->SetHorizontal(0.f);
  // The first physics step after the release still uses the old run amount; by the second it is 0,
  // so the position taken next is one at rest.
  Frames(2);
  const Vector3 stopped = character->transform()->position();
  Frames(10);
  EXPECT_FALSE(character->IsRunning());
  EXPECT_NEAR(Vec3::Magnitude(Flat(character->body->velocity())), 0.f, 1e-5f);
  EXPECT_TRUE(Vec3::Approximately(character->transform()->position(), stopped));
  // A centred stick gives no direction, so the character must keep the last one and not swing back
  // to +z.
  EXPECT_NEAR(YawOf(character->transform()), 90.f, 0.5f);
}

TEST_F(CharacterFixture, AdditionalForwardRotationTurnsTheSteeringDirection) {
  // Set before the character is created. Stick up means +z, and a further 90 degrees about the
  // vertical axis makes that +x.
  TestContent::Game().characterSettings.additionalForwardRotation = 90.f;
  Character* character = MakeCharacter();
  character->OnReset();
  character->SetVertical(1.f);  // stick up: walks to +x
  Frames(60);
  EXPECT_TRUE(Vec3::Approximately(character->transform()->forward(), {1, 0, 0}))
      << ToString(character->transform()->forward());
  EXPECT_NEAR(character->body->velocity().x, Written::speed, 1e-3f);
}

TEST_F(CharacterFixture, RunAmountIsTheAnimatorsVerticalAndRunningStartsAboveOneTenth) {
  // Created inactive so that the animator is already assigned when the character wakes.
  auto* go = SceneObject::CreateInactive("Character");
  auto* animator = go->Add<Animator>();
  auto* character = go->Add<Character>();
  character->animator = animator;
  go->SetActive(true);
  character->OnReset();
  // The run amount is the length of the stick vector: the root of 0.09 + 0.16 is 0.5.
  character->SetHorizontal(0.3f);
  character->SetVertical(0.4f);
  Frames(1);
  EXPECT_FLOAT_EQ(animator->GetFloat("vertical"), 0.5f);
  EXPECT_FLOAT_EQ(character->GetRunAmount(), 0.5f);
  // The threshold is strict: exactly 0.1 is still standing, 0.1001 is running.
  const std::pair<float, bool> cases[] = {{0.f, false}, {0.1f, false}, {0.1001f, true}, {1.f, true}};
  for (const auto& [amount, running] : cases) {
    // Written straight into the animator with no frame in between, so IsRunning has to read the
    // parameter and the character cannot overwrite it first.
    animator->SetFloat("vertical", amount);
    EXPECT_EQ(character->IsRunning(), running) << amount;
  }
}

// ---- states -----------------------------------------------------------------------------------

TEST_F(CharacterFixture, HasNoStateUntilTheFirstReset) {
  Character* character = MakeCharacter();
  // A velocity the character did not set: if it is unchanged after five frames, a character
  // without a state leaves its body alone, even with the stick pushed.
  character->body->SetVelocity({2, 0, 0});
  character->SetHorizontal(1.f);
  Frames(5);
  EXPECT_EQ(character->currentState, nullptr);
  EXPECT_EQ(character->statename, "");
  EXPECT_TRUE(Vec3::Approximately(character->body->velocity(), {2, 0, 0}));
  EXPECT_TRUE(Vec3::Approximately(character->transform()->forward(), {0, 0, 1}));
  EXPECT_FLOAT_EQ(character->GetRunAmount(), 0.f);
}

TEST_F(CharacterFixture, ResetKillsTheSequencesAndGoesOnIntoWalk) {
  Character* character = MakeCharacter();
  character->OnReset();
  Frames(1);
  EXPECT_EQ(character->statename, "CharacterStateWalk");
  bool fired = false;
  // Due after 0.1 s, or 5 frames, while the reset comes at once; the 10 frames run afterwards
  // would be long enough for it to fire had it survived.
  character->Sequence({character->Delay(0.1f), character->OnFinish([&fired] { fired = true; })});
  character->OnReset();  // walk -> reset -> walk
  // Compares addresses: the state must be the character's own walk object, not just one with the
  // same name.
  EXPECT_EQ(character->currentState, character->stateWalk.get());
  EXPECT_FALSE(character->IsAnySequenceRunning());
  Frames(10);
  EXPECT_FALSE(fired);
}

// ---- the walk to the finish ---------------------------------------------------------------------

class WalkToFinish : public CharacterFixture {
 protected:
  void SetUp() override {
    CharacterFixture::SetUp();
    Corvo::Events::PlayerReachedFinish += Corvo::Handler(this, &WalkToFinish::OnArrived);
  }
  // Counting shows a repeated arrival, which a flag would hide; the time lets a test check how
  // long the walk took.
  void OnArrived() {
    ++arrivals;
    arrivalTime = Time::time();
  }
  // The scene's manager with its character; a finish whose end point stands at `end`.
  Character* MakePlayer(const Vector3& at = {0, 0, 0}) {
    Character* character = MakeCharacter(at);
    // The manager stays inactive until its character is assigned, so it never wakes without one.
    // The reset comes last and puts the character into its walk state.
    auto* go = SceneObject::CreateInactive("PlayerManager");
    go->Add<Brightfold::PlayerManager>()->character = character;
    go->SetActive(true);
    character->OnReset();
    return character;
  }
  // A null end leaves endPoint unset, for the case of a finish without an end point.
  LevelFinish* MakeFinish(const Vector3* end) {
    auto* go = SceneObject::CreateInactive("Finish");
    auto* finish = go->Add<LevelFinish>();
    if (end) {
      auto* point = SceneObject::Create("EndPoint", go->transform());
      // Sets the world position, so the point stands at the given place although it is a child of
      // the finish.
      point->transform()->SetPosition(*end);
      finish->endPoint = point->transform();
    }
    go->SetActive(true);
    return finish;
  }

  int arrivals = 0;
  double arrivalTime = -1;
};

TEST_F(WalkToFinish, ArrivesAtDistanceOverWalkToFinishSpeedFacingTheWay) {
  Character* character = MakePlayer();
  // The distance is 6 because 4.8 squared plus 3.6 squared is 36; the direction is then (0.8, 0,
  // 0.6), the facing expected below.
  const Vector3 end{4.8f, 0.f, 3.6f};  // 6 units away: 2 s at 3 units per second
  MakeFinish(&end);
  Frames(3);
  const double start = Time::time();
  Corvo::Events::GameSucceed.Call();
  EXPECT_EQ(character->statename, "CharacterStateWalk");  // refreshed by the next frame
  Frames(10);  // 0.2 s: the turn is done, the walk a tenth of the way
  EXPECT_EQ(character->statename, "CharacterStateWalkToFinish");
  EXPECT_TRUE(Vec3::Approximately(character->transform()->forward(), {0.8f, 0.f, 0.6f}))
      << ToString(character->transform()->forward());
  EXPECT_TRUE(character->IsRunning());
  EXPECT_TRUE(Vec3::Approximately(character->transform()->position(), end * 0.1f))
      << ToString(character->transform()->position());
  // Another 4 s, well past the 2 s the walk takes, so a second arrival would be counted too.
  Frames(200);
  EXPECT_EQ(arrivals, 1);
  EXPECT_NEAR(arrivalTime - start, 2.0, 1e-4);
  EXPECT_TRUE(Vec3::Approximately(character->transform()->position(), end));
  EXPECT_TRUE(Vec3::Approximately(character->body->velocity(), Vec3::zero));
  // After arrival the state stays, still running.
  EXPECT_EQ(character->statename, "CharacterStateWalkToFinish");
  EXPECT_FLOAT_EQ(character->GetRunAmount(), 1.f);
}

TEST_F(WalkToFinish, ResetDuringTheWalkStopsItWithoutArrival) {
  Character* character = MakePlayer();
  const Vector3 end{0.f, 0.f, 6.f};
  MakeFinish(&end);
  Corvo::Events::GameSucceed.Call();
  // 0.4 s at 3 units per second is about 1.2 of the 6 units, so the reset comes in mid-walk.
  Frames(20);
  Corvo::Events::AfterGenerationPreReset.Call();
  Frames(1);  // the walk's first physics step still runs at the last run amount; then it is 0
  const Vector3 stopped = character->transform()->position();
  // These 4 s are longer than the whole walk would take, so a walk that was still going would have
  // arrived.
  Frames(200);
  EXPECT_EQ(arrivals, 0);
  EXPECT_EQ(character->statename, "CharacterStateWalk");
  EXPECT_TRUE(Vec3::Approximately(character->transform()->position(), stopped));
}

// Cases where a literal walk would snap the facing, never arrive or move to NaN.
TEST_F(WalkToFinish, GuardedWalksArriveOnTheNextUpdateWithoutSnappingOrNaN) {
  struct Case {
    const char* name;
    bool hasFinish;
    bool hasEndPoint;
    Vector3 end;
    float walkToFinishSpeed;
    Vector3 expectedPosition;
    float expectedYaw;
    const char* logged;  // nullptr: no error expected
  };
  // Away from the origin, so a fallback to (0, 0, 0) would not pass for staying in place.
  const Vector3 start{1, 0, 1};
  const Case cases[] = {
      {"already on the end point keeps its facing", true, true, start, Written::walkToFinishSpeed, start, 90.f,
       nullptr},
      {"a finish without an end point", true, false, {}, Written::walkToFinishSpeed, start, 90.f, "no end point"},
      {"a level without a finish", false, false, {}, Written::walkToFinishSpeed, start, 90.f, "has no finish"},
      {"walkToFinishSpeed 0 moves at once", true, true, {1, 0, 7}, 0.f, {1, 0, 7}, 0.f, "walkToFinishSpeed"},
      {"a negative walkToFinishSpeed moves at once", true, true, {1, 0, 7}, -2.f, {1, 0, 7}, 0.f,
       "walkToFinishSpeed"},
  };
  for (const Case& c : cases) {
    Log::Clear();
    // The fixture lives through all the cases, so the counter and the log must start empty in
    // each.
    arrivals = 0;
    TestContent::Game().characterSettings.walkToFinishSpeed = c.walkToFinishSpeed;
    Character* character = MakePlayer(start);
    // Turned to 90 degrees so that a kept facing (90) differs from a turn to the end point: from
    // (1, 0, 1) to (1, 0, 7) is straight along +z, which is yaw 0.
    character->SetRotation(Vector3{0, 90, 0});
    LevelFinish* finish = c.hasFinish ? MakeFinish(c.hasEndPoint ? &c.end : nullptr) : nullptr;
    Corvo::Events::GameSucceed.Call();
    // Even with no distance to walk, the arrival must wait for the next update and not fire while
    // GameSucceed is still being called.
    EXPECT_EQ(arrivals, 0) << c.name << ": arrival reported inside the call";
    Frames(1);
    EXPECT_EQ(arrivals, 1) << c.name;
    Frames(15);  // past the 0.2 s turn
    const Vector3 p = character->transform()->position();
    // A walk of length 0 or at speed 0 is where a division would give NaN or infinity.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c.name;
    EXPECT_TRUE(Vec3::Approximately(p, c.expectedPosition)) << c.name << ": " << ToString(p);
    EXPECT_NEAR(YawOf(character->transform()), c.expectedYaw, 0.01f) << c.name;
    if (c.logged) EXPECT_TRUE(Log::Contains(c.logged)) << c.name;
    else EXPECT_EQ(Log::Count(LogLevel::Error), 0u) << c.name;
    // Checked again after 15 more frames, so an arrival repeated on each update would fail here.
    EXPECT_EQ(arrivals, 1) << c.name;
    Object::DestroyNow(character->sceneObject());
    // The next case makes its own manager, and GetInstance must not go on returning this one.
    Object::DestroyNow(Brightfold::PlayerManager::GetInstance()->sceneObject());
    if (finish) Object::DestroyNow(finish->sceneObject());
  }
}

}  // namespace
