#pragma once
// Character: the player's body. It walks by setting its rigid body's velocity every physics step
// from a steering vector (horizontal, vertical) that the player manager copies in every frame.
//
// Three states, entered through ChangeState (no state until the first OnReset, and then the frame
// and physics steps do nothing):
//   reset           on entry: every sequence of the character is killed (not completed) and the
//                   carried stack is emptied (ResetBag; its own cooldowns keep running).
//   walk            every frame the run amount (the animator float "vertical") becomes the length
//                   of the steering vector, unclamped. Every physics step: velocity first, along
//                   the facing as it was before this step's turn (forward.x and .z × speed × run
//                   amount, the vertical velocity kept, so gravity still acts); then the turn:
//                   the steering direction, turned by additionalForwardRotation degrees about the
//                   vertical, becomes the turn target when its squared length exceeds 0.05, and the
//                   rotation moves towards it by the fraction rotationLerp × physics step (clamped);
//                   the angular velocity is zeroed.
//   walk to finish  on entry: run amount 1; a linear move to the level finish's end point over
//                   distance / walkToFinishSpeed seconds, then onReachedLevelFinishPoint; beside it
//                   a 0.2 s turn to look along the way there. Every physics step the velocities are
//                   zeroed, so physics does not add to the move. It stays the state after arrival.
// OnReset goes through reset into walk; OnWalkToFinish enters walk to finish.
//
// Guards: with the character already on the end point (within 1 mm) there is no direction to
// look along, so the facing is kept; with no finish or no end point, or a walkToFinishSpeed that
// is not a positive finite number, the move is made at once (an error is logged) and arrival is
// reported by the next tween update, never inside OnWalkToFinish. Without a rigid body the
// physics steps change nothing; without an animator the run amount is kept by the character.
#include <functional>
#include <memory>
#include <string>

#include "core/base/base.h"
#include "core/events/callback_list.h"
#include "engine/content/field_visitor.h"
#include "engine/object/object.h"

namespace engine {
class Animator;
class Rigidbody;
class Transform;
}  // namespace engine

namespace Brightfold {

class CharacterCarryableBagAbility;
class GameSettings;
struct CharacterSettings;

class Character : public Corvo::Core::Base {
 public:
  class CharacterState {
   public:
    explicit CharacterState(Character* owner) : host(owner) {}
    virtual ~CharacterState() = default;
    virtual void OnEnter() {}
    virtual void OnExit() {}
    virtual void OnUpdate() {}
    virtual void OnFixedUpdate() {}
    // The state's type name, shown in `statename`.
    [[nodiscard]] virtual const char* Name() const = 0;

    Character* host;
  };

  class CharacterStateReset : public CharacterState {
   public:
    using CharacterState::CharacterState;
    void OnEnter() override;
    [[nodiscard]] const char* Name() const override { return "CharacterStateReset"; }
  };

  class CharacterStateWalk : public CharacterState {
   public:
    using CharacterState::CharacterState;
    void OnUpdate() override;
    void OnFixedUpdate() override;
    [[nodiscard]] const char* Name() const override { return "CharacterStateWalk"; }
    void UpdateAnimatorValues();
    void UpdateRigidbodyVelocity();
    void UpdateRigidbodyRotation();
  };

  class CharacterStateWalkToFinish : public CharacterState {
   public:
    using CharacterState::CharacterState;
    void OnEnter() override;
    void OnFixedUpdate() override;
    [[nodiscard]] const char* Name() const override { return "CharacterStateWalkToFinish"; }
    void Move(std::function<void()> callback);
  };

  Character();
  ~Character() override;

  // The animator's hash of "vertical".
  static const int AnimatorVerticalHash;

  engine::Ref<engine::Animator> animator;  // set in content; optional
  float horizontal = 0.f;
  float vertical = 0.f;
  engine::Ref<engine::Rigidbody> body;      // from the same object, at creation
  engine::Ref<GameSettings> gameSettings;   // fetched at creation
  engine::Ref<CharacterCarryableBagAbility> carryableBagAbility;  // from the same object, at creation
  CharacterState* currentState = nullptr;
  std::unique_ptr<CharacterStateReset> stateReset;
  std::unique_ptr<CharacterStateWalk> stateWalk;
  std::unique_ptr<CharacterStateWalkToFinish> stateWalkToFinish;
  // Raised when the walk to the finish has arrived.
  Corvo::CallbackList<> onReachedLevelFinishPoint;
  // The current state's type name, refreshed every frame; for inspection only.
  std::string statename;

  void OnCreate() override;
  void OnFrame() override;
  void OnPhysicsStep() override;

  void SetHorizontal(float value) { horizontal = value; }
  void SetVertical(float value) { vertical = value; }
  void ChangeState(CharacterState* state);
  void OnReset();
  // Takes the transform's world position and rotation.
  void Teleport(engine::Transform* target);
  void OnWalkToFinish();
  // The run amount is above 0.1.
  [[nodiscard]] bool IsRunning() const;
  // The carried stack on the character's object (nullptr when it has none).
  [[nodiscard]] CharacterCarryableBagAbility* GetCarryableBagAbility() const { return carryableBagAbility.Get(); }

  // The run amount: the animator's "vertical" when there is an animator.
  [[nodiscard]] float GetRunAmount() const;
  void SetRunAmount(float value);
  // The character section of the game settings (all zero when there are none).
  [[nodiscard]] const CharacterSettings& settings() const;

  static void Fields(engine::FieldVisitor& v, Character& self);

 private:
  float runAmount_ = 0.f;
};

}  // namespace Brightfold
