#pragma once
// The pointing fingers that mimic the player's touches on recordings and the start screen.
//
// ScaleFinger (both): the finger's uniform scale to `desiredScale` and its rotation about z to
// `desiredRotation` (in-sine) over time x |scale now - desired| / |1 - scale|, so a full press or
// release takes `time` and a partial one proportionally less; it kills the finger's running
// sequences first and calls `completion`, if any, at the end.
//
// VideoFollowFinger follows the pointer every frame (world position = the pointer's screen
// position, z 0). PointerDown presses it (scale, rotation), PointerUp releases it (1, 0). With
// showOnlyOnPress it hides at creation, shows under the finger on a press and hides again once
// the release has ended. Its subscriptions run from creation to destruction, also while hidden.
//
// VideoPositionsFinger rests at `startPosition`. On PointerDown it travels to `pressPosition`
// (in moveToPositionTime x its distance to the press point / the start's distance to it, so a
// finger half-way back arrives in half the time), presses, releases and travels back to the start
// in moveToPositionTime, with moveToPositionEase.
#include <functional>

#include "core/base/base.h"
#include "engine/math/math.h"
#include "engine/object/object.h"
#include "engine/tween/ease.h"

namespace engine {
class FieldVisitor;
class Transform;
}  // namespace engine

namespace Corvo::UI {

// The press animation both fingers share.
class FingerBase : public Core::Base {
 public:
  float scale = 0.7f;     // the pressed scale
  float rotation = 0.f;   // the pressed rotation about z, degrees
  float time = 0.1f;      // seconds for a full press or release

  virtual void ScaleFinger(float desiredScale, float desiredRotation, std::function<void()> completion = {});

 protected:
  FingerBase() = default;
};

class VideoFollowFinger : public FingerBase {
 public:
  bool showOnlyOnPress = false;

  void OnCreate() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnFrame() override;
  virtual void OnPointerDown();
  virtual void OnPointerUp();

  static void Fields(engine::FieldVisitor& v, VideoFollowFinger& self);

 private:
  void FollowPointer();
};

class VideoPositionsFinger : public FingerBase {
 public:
  engine::Ref<engine::Transform> startPosition;
  engine::Ref<engine::Transform> pressPosition;
  float moveToPositionTime = 0.5f;
  engine::Ease moveToPositionEase = engine::Ease::InOutSine;

  void OnCreate() override;
  void OnDestroy() override;
  void OnEnable() override;
  virtual void OnPointerDown();

  static void Fields(engine::FieldVisitor& v, VideoPositionsFinger& self);
};

}  // namespace Corvo::UI
