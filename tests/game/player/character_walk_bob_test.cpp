// The figure's walk: it bobs, sways and swings its limbs while the character covers ground, and
// is back in its rest pose once the character stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/object/scene_object.h"
#include "engine/scene/transform.h"
#include "game/player/character_walk_bob.h"

using namespace engine;
using Brightfold::CharacterWalkBob;

namespace {

// Each row moves or turns a hand-built figure's root for fifty frames while the test records lift,
// sway and arm swing, then leaves it still for fifty more and compares it with its rest pose.
// MakeFigure sets the fields of CharacterWalkBob before activating the root, and the component
// then works from the root's movement alone. Rows that cover ground must show the walk; turning,
// falling and a single far jump must not.
constexpr float kFrame = 0.02f;

struct Figure {
  SceneObject* root = nullptr;
  Transform* figure = nullptr;
  Transform* leftArm = nullptr;
  Transform* rightArm = nullptr;
  CharacterWalkBob* bob = nullptr;
};

// A character root with a figure (resting 0.1 above the root) and two arms swung against each
// other, built inactive as content builds it, so the bob sees its fields and the rest pose at
// creation.
Figure MakeFigure() {
  Figure f;
  f.root = SceneObject::CreateInactive("Character");
  f.figure = SceneObject::Create("Figure", f.root->transform())->transform();
  f.figure->SetLocalPosition({0, 0.1f, 0});
  f.leftArm = SceneObject::Create("LeftArm", f.figure)->transform();
  f.rightArm = SceneObject::Create("RightArm", f.figure)->transform();
  // A rest rotation other than identity, so a bob that settled to zero instead of to the
  // remembered pose would fail.
  f.rightArm->SetLocalRotation(Quat::Euler(0, 0, 10));
  CharacterWalkBob* bob = f.root->Add<CharacterWalkBob>();
  bob->figure = f.figure;
  bob->swings = {{f.leftArm, 30.f}, {f.rightArm, -30.f}};
  // Matches the rows that move 4 * kFrame per frame, which is 4 units per second and so full
  // speed.
  bob->fullSpeed = 4.f;
  f.root->SetActive(true);
  f.bob = bob;
  return f;
}

// Takes the rest rotation out first, then uses that x of a unit quaternion is the sine of half the
// angle: 30 degrees gives about 0.259. The clamp keeps a rounding error past 1 from turning asin
// into NaN.
float AngleAboutX(const Transform* arm, const Quaternion& rest) {
  const Quaternion swing = Quat::Inverse(rest) * arm->localRotation();
  return 2.f * std::asin(std::clamp(swing.x, -1.f, 1.f)) * kRad2Deg;
}

struct MoveCase {
  const char* name;
  Vector3 perFrame;  // moved every frame for a second
  float turnPerFrame;
  Vector3 jumpOnce;  // moved once at the start
  bool bobs;
};

class CharacterWalkBobTest : public ::testing::TestWithParam<MoveCase> {
 protected:
  Engine engine;
};

TEST_P(CharacterWalkBobTest, BobsOnlyWhileCoveringGroundAndSettlesToRest) {
  const MoveCase& c = GetParam();
  Figure f = MakeFigure();
  const Quaternion rightRest = f.rightArm->localRotation();
  // One frame at the start position, so that the jump that follows is seen as movement and not as
  // the starting place.
  engine.Step(kFrame);
  f.root->transform()->SetPosition(f.root->transform()->position() + c.jumpOnce);
  float highest = 0.f, lowest = 1.f, maxSway = 0.f, maxSwing = 0.f;
  bool armsOpposed = true;
  for (int i = 0; i < 50; ++i) {
    Transform* t = f.root->transform();
    t->SetPosition(t->position() + c.perFrame);
    t->SetRotation(t->rotation() * Quat::Euler(0, c.turnPerFrame, 0));
    engine.Step(kFrame);
    const float lift = f.figure->localPosition().y - 0.1f;
    // Only the second half second counts, as the smaller lifts while easing in would pull the
    // lowest value down.
    if (i >= 25) {  // past easing in
      highest = std::max(highest, lift);
      lowest = std::min(lowest, lift);
    }
    // Euler angles may come back as 359 for -1 degree; remainder maps them to the range around 0.
    const float sway = std::fabs(std::remainder(f.figure->localEulerAngles().z, 360.f));
    maxSway = std::max(maxSway, sway);
    const float left = AngleAboutX(f.leftArm, Quaternion(1, 0, 0, 0));
    const float right = AngleAboutX(f.rightArm, rightRest);
    maxSwing = std::max(maxSwing, std::fabs(left));
    // Near the crossing through rest the signs are unreliable, so swings of up to 1 degree are not
    // compared.
    if (std::fabs(left) > 1.f) armsOpposed = armsOpposed && left * right < 0.f;
  }
  if (c.bobs) {
    EXPECT_GT(highest, 0.5f * f.bob->bobHeight) << "lifted by most of the bob height at full speed";
    EXPECT_LT(lowest, 0.25f * f.bob->bobHeight) << "and down again between steps";
    EXPECT_GT(maxSway, 0.5f * f.bob->swayDegrees);
    EXPECT_GT(maxSwing, 15.f);
    EXPECT_TRUE(armsOpposed) << "the arms swing against each other";
  } else {
    // Exact zeros: even a slight start of the walk would fail here.
    EXPECT_EQ(highest, 0.f);
    EXPECT_EQ(maxSway, 0.f);
    EXPECT_EQ(maxSwing, 0.f);
  }

  // Standing: back to the rest pose.
  for (int i = 0; i < 50; ++i) engine.Step(kFrame);
  // The amount must reach 0 exactly within the second of standing, not just come close to it.
  EXPECT_EQ(f.bob->amount(), 0.f);
  EXPECT_TRUE(Vec3::Approximately(f.figure->localPosition(), Vector3(0, 0.1f, 0)));
  EXPECT_TRUE(Quat::Approximately(f.figure->localRotation(), Quaternion(1, 0, 0, 0)));
  EXPECT_TRUE(Quat::Approximately(f.leftArm->localRotation(), Quaternion(1, 0, 0, 0)));
  EXPECT_TRUE(Quat::Approximately(f.rightArm->localRotation(), rightRest));
}

// The row names become part of the test names, where googletest allows only letters, digits and
// underscores. The jump of 13 units in one frame would be 650 units per second, and it must count
// as being placed, not as walking.
INSTANTIATE_TEST_SUITE_P(
    Moves, CharacterWalkBobTest,
    ::testing::Values(MoveCase{"walks_forward_at_full_speed", {0, 0, 4.f * kFrame}, 0.f, {0, 0, 0}, true},
                      MoveCase{"walks_sideways_while_turning", {-4.f * kFrame, 0, 0}, 3.f, {0, 0, 0}, true},
                      MoveCase{"turns_on_the_spot", {0, 0, 0}, 6.f, {0, 0, 0}, false},
                      MoveCase{"falls_straight_down", {0, -0.05f, 0}, 0.f, {0, 0, 0}, false},
                      MoveCase{"is_placed_far_away_once", {0, 0, 0}, 0.f, {12, 0, -5}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
