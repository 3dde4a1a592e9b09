#pragma once
// IVehicle: a pooled vehicle that drives along an animation clip.
//
// A move plays the animator state of its AnimationSettings and drives through the clip by the
// animator float "animation_progress" (the state maps it onto the clip's normalised time): from 0,
// at every physics step the progress grows by the physics step length / animationTime unless the
// vehicle's collision checker sees something ahead, in which case the vehicle stands. Once the
// progress reaches 0.99 the completion runs and the move ends. The move is a routine of the
// vehicle, so it stops without completing when the vehicle goes back to its pool.
//
// An animationTime that is not above 0 cannot be divided by: the move is made in one physics step
// (and content validation reports the value).
#include <functional>
#include <string>

#include "core/pool/poolable_element.h"
#include "engine/content/field_visitor.h"
#include "engine/loop/routine.h"
#include "engine/object/object.h"

namespace engine {
class Animator;
class ContentCheck;
}  // namespace engine

namespace Brightfold {

class IVehicleCollisionChecker;

class IVehicle : public Corvo::Pool::PoolableElement {
 public:
  struct AnimationSettings {
    std::string animationName;  // the animator state to play
    float animationTime = 1.f;  // seconds of driving at full speed

    static void Fields(engine::FieldVisitor& v, AnimationSettings& self) {
      v("animationName", self.animationName);
      v("animationTime", self.animationTime);
    }
  };

  // The animator parameter id of "animation_progress".
  static const int AnimationProgressHash;

  engine::Ref<engine::Animator> animator;
  AnimationSettings firstAnimation;   // drive in
  AnimationSettings secondAnimation;  // drive out
  // Found at creation on the vehicle's own object, else below it: the checker sits with the moving
  // body's rigid body when the clips move a child, so that it hears that body's trigger contacts.
  engine::Ref<IVehicleCollisionChecker> vehicleCollisionChecker;

  // Editor-time reset: takes the animator of its own object.
  virtual void Reset();
  // Creation step: finds the collision checker.
  void OnCreate() override;
  // Starts MoveRoutine on the vehicle.
  virtual void Move(const AnimationSettings& animation, std::function<void()> onFinish);
  virtual engine::Routine MoveRoutine(AnimationSettings animation, std::function<void()> onFinish);

  void RunFirstAnimation(std::function<void()> onFinish) { Move(firstAnimation, std::move(onFinish)); }
  void RunSecondAnimation(std::function<void()> onFinish) { Move(secondAnimation, std::move(onFinish)); }

  // The progress of the running (or last) move.
  [[nodiscard]] float GetProgress() const { return progress_; }

  // The drive is a routine; no frame hooks.

  static void Fields(engine::FieldVisitor& v, IVehicle& self);
  static void CheckContent(const IVehicle& self, engine::ContentCheck& check);

 protected:
  // The wait for the next physics step, made once.
  engine::Wait::Awaiter waitForFixedUpdate = engine::Wait::FixedStep();

 private:
  float progress_ = 0.f;
};

}  // namespace Brightfold
