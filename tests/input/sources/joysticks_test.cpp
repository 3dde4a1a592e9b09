// The joysticks through the real pointer dispatch: clamping, following, the dispatch's drag
// threshold as the only dead zone, release, visuals shown only while touched, and the mends for
// a radius that is not positive and for missing graphics.
#include <cmath>

#include "input/sources/fixed_joystick.h"
#include "input/sources/follow_joystick.h"
#include "pointer_fixture.h"

using namespace input_test;
using Corvo::Core::InputManager;
using Corvo::UI::FixedJoystick;
using Corvo::UI::FollowJoystick;
using engine::Vector2;

namespace {

constexpr float kEps = 1e-4f;

class Joysticks : public PointerInput {
 protected:
  FixedJoystick* AddFixed(float radius) {
    auto* j = pad->Add<FixedJoystick>();
    j->maxValueInRect = radius;
    j->joystickBase = Graphic("Base");
    j->joystickStick = Graphic("Stick");
    return j;
  }
  FollowJoystick* AddFollow(float radius) {
    auto* j = pad->Add<FollowJoystick>();
    j->maxValueInPixels = radius;
    j->joystickBase = Graphic("Base");
    j->joystickStick = Graphic("Stick");
    return j;
  }
};

#define EXPECT_VEC2_NEAR(actual, expected)           \
  do {                                               \
    const Vector2 a_ = (actual), e_ = (expected);    \
    EXPECT_NEAR(a_.x, e_.x, 1e-3f);                  \
    EXPECT_NEAR(a_.y, e_.y, 1e-3f);                  \
  } while (0)

TEST_F(Joysticks, FixedJoystickClampsTheStickToItsRadius) {
  // Each case presses at `press`, moves through `moves` (one per frame) and reads the values of
  // the last frame. The base sits where the finger went down; the stick stays on the circle.
  struct Case {
    const char* name;
    Vector2 press;
    std::vector<Vector2> moves;
    float h, v;
    Vector2 base, stick;  // anchored positions: local points of the pad
  };
  const float d = std::sqrt(0.5f);
  const Case cases[] = {
      {"far beyond the radius to the right", kCentre, {{1040, 960}}, 1.f, 0.f, {0, 0}, {100, 0}},
      {"a full diagonal push", kCentre, {{840, 1260}}, d, d, {0, 0}, {100 * d, 100 * d}},
      {"inside the radius reads its proportion", kCentre, {{580, 930}}, 0.4f, -0.3f, {0, 0}, {40, -30}},
      {"under the dispatch's drag threshold nothing is dragged", kCentre, {{546, 962}}, 0.f, 0.f, {0, 0}, {0, 0}},
      {"just past the threshold: no dead zone of its own", kCentre, {{546, 962}, {552, 960}}, 0.12f, 0.f, {0, 0},
       {12, 0}},
      {"the base stays where the finger landed", {200, 300}, {{200, 800}, {260, 380}}, 0.6f, 0.8f, {-340, -660},
       {-280, -580}},
  };
  auto* j = AddFixed(100.f);
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Press(c.press);
    for (Vector2 m : c.moves) MoveTo(m);
    EXPECT_NEAR(H(), c.h, kEps);
    EXPECT_NEAR(V(), c.v, kEps);
    EXPECT_VEC2_NEAR(Anchored(j->joystickBase.Get()), c.base);
    EXPECT_VEC2_NEAR(Anchored(j->joystickStick.Get()), c.stick);
    Release(c.moves.back());
    // Released: the stick is back on the base and the same frame's poll reads 0.
    EXPECT_EQ(H(), 0.f);
    EXPECT_EQ(V(), 0.f);
    EXPECT_FALSE(InputManager::IsPointerDown());
    EXPECT_VEC2_NEAR(Anchored(j->joystickStick.Get()), c.base);
  }
}

TEST_F(Joysticks, FollowJoystickDragsItsBaseBehindTheFinger) {
  auto* j = AddFollow(100.f);
  Start();
  Press(kCentre);
  MoveTo({840, 960});  // 300 pixels right of the start
  EXPECT_NEAR(j->startPositionPixels.x, 740.f, kEps);  // 100 left of the finger
  EXPECT_NEAR(j->startPositionPixels.y, 960.f, kEps);
  EXPECT_NEAR(H(), 1.f, kEps);
  EXPECT_NEAR(V(), 0.f, kEps);
  EXPECT_VEC2_NEAR(Anchored(j->joystickBase.Get()), Vector2(200, 0));
  EXPECT_VEC2_NEAR(Anchored(j->joystickStick.Get()), Vector2(300, 0));

  MoveTo({790, 960});  // back left by 50: inside the radius, the start stays
  EXPECT_NEAR(j->startPositionPixels.x, 740.f, kEps);
  EXPECT_NEAR(H(), 0.5f, kEps);

  MoveTo({740, 1160});  // straight up from the start, 200 away: the start follows upwards
  EXPECT_NEAR(j->startPositionPixels.x, 740.f, kEps);
  EXPECT_NEAR(j->startPositionPixels.y, 1060.f, kEps);
  EXPECT_NEAR(H(), 0.f, kEps);
  EXPECT_NEAR(V(), 1.f, kEps);

  Release({740, 1160});
  EXPECT_EQ(H(), 0.f);
  EXPECT_EQ(V(), 0.f);
  EXPECT_VEC2_NEAR(Anchored(j->joystickStick.Get()), Anchored(j->joystickBase.Get()));
}

TEST_F(Joysticks, DraggingIsReportedOnlyInTheFrameOfADrag) {
  AddFixed(100.f);
  Start();
  Press(kCentre);
  EXPECT_TRUE(InputManager::IsPointerDown());
  EXPECT_FALSE(InputManager::IsDraging());
  MoveTo({600, 960});
  EXPECT_TRUE(InputManager::IsDraging());
  Idle();
  EXPECT_FALSE(InputManager::IsDraging());  // the flag was taken by the previous poll
  EXPECT_NEAR(H(), 0.6f, kEps);             // the stick stays where it was dragged
}

template <class Joystick>
void ExpectGraphicsOnlyWhileTouched(Joysticks& t, Joystick* j) {
  j->showVisualWhenTouch = true;
  t.Start();
  engine::SceneObject* base = j->joystickBase->sceneObject();
  engine::SceneObject* stick = j->joystickStick->sceneObject();
  EXPECT_FALSE(base->IsActiveSelf());  // hidden when the joystick is enabled
  EXPECT_FALSE(stick->IsActiveSelf());
  t.Press(kCentre);
  EXPECT_TRUE(base->IsActiveSelf());
  EXPECT_TRUE(stick->IsActiveSelf());
  t.MoveTo({700, 960});
  EXPECT_TRUE(stick->IsActiveSelf());
  t.Release({700, 960});
  EXPECT_FALSE(base->IsActiveSelf());
  EXPECT_FALSE(stick->IsActiveSelf());
}

TEST_F(Joysticks, FixedJoystickGraphicsShowOnlyWhileTouchedWhenAsked) {
  ExpectGraphicsOnlyWhileTouched(*this, AddFixed(100.f));
}

TEST_F(Joysticks, FollowJoystickGraphicsShowOnlyWhileTouchedWhenAsked) {
  ExpectGraphicsOnlyWhileTouched(*this, AddFollow(100.f));
}

TEST_F(Joysticks, WithoutShowVisualWhenTouchTheGraphicsStayShown) {
  auto* j = AddFixed(100.f);
  Start();
  EXPECT_TRUE(j->joystickBase->sceneObject()->IsActiveSelf());
  Press(kCentre);
  Release(kCentre);
  EXPECT_TRUE(j->joystickStick->sceneObject()->IsActiveSelf());
}

// Mend: a radius of 0 divided the offset by zero (NaN steering); a negative one mirrored it.
// Neither travels now: both axes read 0 and the stick stays on the base.
TEST_F(Joysticks, ARadiusThatIsNotPositiveGivesNoTravelInsteadOfNaN) {
  struct Case {
    const char* name;
    bool follow;
    float radius;
  };
  const Case cases[] = {{"fixed, radius 0", false, 0.f},
                        {"fixed, radius -5", false, -5.f},
                        {"follow, radius 0", true, 0.f},
                        {"follow, radius -5", true, -5.f}};
  FixedJoystick* fixed = AddFixed(100.f);
  FollowJoystick* follow = AddFollow(100.f);
  follow->SetEnabled(false);
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixed->SetEnabled(!c.follow);
    follow->SetEnabled(c.follow);
    fixed->maxValueInRect = c.radius;
    follow->maxValueInPixels = c.radius;
    Press(kCentre);
    MoveTo({700, 1000});
    EXPECT_EQ(H(), 0.f);
    EXPECT_EQ(V(), 0.f);
    EXPECT_TRUE(InputManager::IsPointerDown());
    if (c.follow) {
      EXPECT_VEC2_NEAR(follow->startPositionPixels, follow->currentPositionPixels);
    } else {
      EXPECT_VEC2_NEAR(Anchored(fixed->joystickStick.Get()), Anchored(fixed->joystickBase.Get()));
    }
    Release({700, 1000});
  }
}

// Mend: the values read both graphics, so a joystick without one crashed. They come from the
// clamped local points then, which is where the graphics would have been placed.
TEST_F(Joysticks, AFixedJoystickWithoutGraphicsStillSteers) {
  auto* j = pad->Add<FixedJoystick>();
  j->maxValueInRect = 100.f;
  j->joystickBase = Graphic("Base");  // a base but no stick
  Start();
  Press(kCentre);
  MoveTo({1040, 960});
  EXPECT_NEAR(H(), 1.f, kEps);
  EXPECT_NEAR(V(), 0.f, kEps);
  Release({1040, 960});
  EXPECT_EQ(H(), 0.f);

  Corvo::Core::Base* base = j->joystickBase.Get();
  j->joystickBase = nullptr;  // neither graphic
  Press({540, 1060});
  MoveTo({540, 1460});
  EXPECT_NEAR(H(), 0.f, kEps);
  EXPECT_NEAR(V(), 1.f, kEps);
  EXPECT_VEC2_NEAR(Anchored(base), Vector2(0, 0));  // untouched once unassigned
}

}  // namespace
