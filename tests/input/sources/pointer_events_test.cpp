// The input manager's broadcasts from a tap, the touchpad's one-shot deltas and the shared drag
// direction, all through the real pointer dispatch.
#include <algorithm>
#include <cmath>

#include "input/manager/input_manager_state_pointer_stay.h"
#include "input/manager/input_manager_state_pointer_up.h"
#include "input/sources/fixed_joystick.h"
#include "input/sources/touchpad.h"
#include "input/sources/ui_pointer_move_direction.h"
#include "pointer_fixture.h"

using namespace input_test;
using Corvo::Core::InputManager;
using Corvo::UI::Touchpad;
using Corvo::Utils::UIPointerMoveDirection;
using engine::Vector2;

namespace {

class Tap : public PointerInput {
 protected:
  void SetUp() override {
    pad->Add<Corvo::UI::FixedJoystick>();
    Start();
  }
};

TEST_F(Tap, DownOnceThenStayEveryFrameThenUpOnce) {
  const auto first = engine::Time::frameCount() + 1;
  auto at = [&](const char* what, long long frame) { return std::string(what) + "@" + std::to_string(first + frame); };
  Press(kCentre);
  float largest = 0.f;
  for (int i = 0; i < 3; ++i) {
    Idle();
    largest = std::max({largest, std::abs(H()), std::abs(V())});
  }
  Release(kCentre);
  Idle(3);
  EXPECT_EQ(raised, (Raised{at("down", 0), at("stay", 1), at("stay", 2), at("stay", 3), at("up", 4)}));
  EXPECT_EQ(largest, 0.f);  // a tap steers nowhere
  EXPECT_EQ(H(), 0.f);
  EXPECT_EQ(V(), 0.f);
}

TEST_F(Tap, APressAndReleaseBetweenTwoFramesRaiseNothing) {
  engine::Input::QueuePointerDown(kCentre);
  engine::Input::QueuePointerUp(kCentre);
  Idle(3);
  EXPECT_TRUE(raised.empty());
  EXPECT_FALSE(InputManager::IsPointerDown());
}

TEST_F(Tap, AStateChangeToTheCurrentStateDoesNothing) {
  Press(kCentre);
  manager->ChangeState(manager->statePointerStay.get());  // already current: no re-entry
  Idle();
  Release(kCentre);
  EXPECT_EQ(raised.size(), 3u);  // down, stay, up
  EXPECT_EQ(manager->currentState, static_cast<Corvo::Core::InputManagerState*>(manager->statePointerUp.get()));
}

TEST(InputManagerValues, AFreshEngineStartsFromZero) {
  {
    engine::Engine first;
    InputManager::SetIsPointerDown(true);
    InputManager::SetIsDraging(true);
    EXPECT_EQ(InputManager::SetHorizontal(0.5f), 0.5f);  // each setter returns what it stored
    InputManager::SetVertical(-1.f);
  }
  engine::Engine second;
  EXPECT_FALSE(InputManager::IsPointerDown());
  EXPECT_FALSE(InputManager::IsDraging());
  EXPECT_EQ(InputManager::GetHorizontal(), 0.f);
  EXPECT_EQ(InputManager::GetVertical(), 0.f);
}

class Swipes : public PointerInput {
 protected:
  void SetUp() override {
    touchpad = pad->Add<Touchpad>();
    touchpad->horizontalSensitivity = 2.f;
    touchpad->verticalSensitivity = 3.f;
    Start();
  }
  Touchpad* touchpad = nullptr;
};

TEST_F(Swipes, EachDeltaIsReportedOnceAndARepeatedOneReadsZero) {
  Press(kCentre);
  EXPECT_EQ(H(), 0.f);
  MoveTo({560, 960});  // +20 x: past the drag threshold, the first drag
  EXPECT_EQ(H(), 40.f);
  EXPECT_EQ(V(), 0.f);
  MoveTo({580, 960});  // the same delta again reads as 0
  EXPECT_EQ(H(), 0.f);
  MoveTo({610, 970});  // a new delta, both axes
  EXPECT_EQ(H(), 60.f);
  EXPECT_EQ(V(), 30.f);
  Idle();  // at rest: the stored delta was already reported
  EXPECT_EQ(H(), 0.f);
  EXPECT_EQ(V(), 0.f);
  Idle();
  EXPECT_EQ(H(), 0.f);
  Release({610, 970});
  EXPECT_EQ(H(), 0.f);
  EXPECT_FALSE(InputManager::IsPointerDown());
}

TEST_F(Swipes, TwoDragsInOneFrameReportTheLastDelta) {
  Press(kCentre);
  engine::Input::QueuePointerMove({560, 960});
  engine::Input::QueuePointerMove({565, 950});
  Idle();
  EXPECT_EQ(H(), 10.f);
  EXPECT_EQ(V(), -30.f);
  EXPECT_TRUE(InputManager::IsDraging());
}

class MoveDirection : public PointerInput {
 protected:
  void SetUp() override {
    pad->Add<UIPointerMoveDirection>();
    // Every step of the pointer becomes a drag notification.
    engine::PointerDispatch::current()->SetPixelDragThreshold(0);
    Start();
  }
};

TEST_F(MoveDirection, SmallStepsAccumulateUntilTheyPassTheThreshold) {
  EXPECT_EQ(UIPointerMoveDirection::GetPointerMoveDirection(), Vector2(0, 0));  // nothing accepted yet
  Press(kCentre);
  // Steps of 2 pixels to the right with a threshold of 5.
  const Vector2 accumulated[] = {{2, 0}, {4, 0}, {6, 0}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    MoveTo(kCentre + Vector2(2.f * (i + 1), 0));
    EXPECT_EQ(UIPointerMoveDirection::thresholdDelta, accumulated[i]) << "step " << i + 1;
  }
  // The fourth step found 6 > 5: the direction is the accumulated 6 pixels, its own 2 dropped.
  EXPECT_EQ(UIPointerMoveDirection::delta, Vector2(6, 0));
  EXPECT_EQ(UIPointerMoveDirection::GetPointerMoveDirection(), Vector2(1, 0));

  // A step of exactly the threshold accumulates; a longer one is taken with what was gathered.
  MoveTo(kCentre + Vector2(8, 5));
  EXPECT_EQ(UIPointerMoveDirection::thresholdDelta, Vector2(0, 5));
  EXPECT_EQ(UIPointerMoveDirection::delta, Vector2(6, 0));
  MoveTo(kCentre + Vector2(8, 13));
  EXPECT_EQ(UIPointerMoveDirection::delta, Vector2(0, 13));
  EXPECT_EQ(UIPointerMoveDirection::thresholdDelta, Vector2(0, 0));
  EXPECT_EQ(UIPointerMoveDirection::GetPointerMoveDirection(), Vector2(0, 1));
}

}  // namespace
