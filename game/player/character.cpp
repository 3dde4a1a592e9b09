/*
 * Drives the character through one current state at a time: frame updates and physics steps are
 * passed on to it, and ChangeState runs the exit and entry hooks. While walking, the frame update
 * turns the steering vector into a run amount, and the physics step reads that amount back for the
 * velocity. The walk to the finish is instead a tween started on entry, whose end raises the
 * arrival callback. A reset kills that tween, so an interrupted walk reports no arrival.
 */
#include "game/player/character.h"

#include <cmath>
#include <string>

#include "core/bootstrap/scriptable_manager.h"
#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/math/math.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "engine/scene/transform.h"
#include "game/level/level_finish.h"
#include "game/player/bag/character_carryable_bag_ability.h"
#include "game/settings/game_settings.h"

namespace Brightfold {

namespace {
// Below this squared length the steering direction is too short to turn to.
constexpr float kTurnThresholdSqr = 0.05f;
// The walk to the finish turns only when the end point is further away than 1 mm.
constexpr float kMinLookDistanceSqr = 1e-6f;
// This does not depend on the length of the walk: 0.3 m at speed 3 takes 0.1 s, so the turn then
// outlasts the move.
constexpr float kLookTurnSeconds = 0.2f;
}  // namespace

const int Character::AnimatorVerticalHash = engine::Animator::StringToHash("vertical");

// The states are built once and reused, and live as long as the character, so currentState can be
// a plain pointer to one of them.
Character::Character()
    : stateReset(std::make_unique<CharacterStateReset>(this)),
      stateWalk(std::make_unique<CharacterStateWalk>(this)),
      stateWalkToFinish(std::make_unique<CharacterStateWalkToFinish>(this)) {}

Character::~Character() = default;

void Character::OnCreate() {
  body = engine::Ref<engine::Rigidbody>(Get<engine::Rigidbody>());
  carryableBagAbility = engine::Ref<CharacterCarryableBagAbility>(Get<CharacterCarryableBagAbility>());
  gameSettings = engine::Ref<GameSettings>(Corvo::Scriptable::ScriptableManager::GetSettingsAsset<GameSettings>());
}

void Character::OnFrame() {
  if (!currentState) return;
  currentState->OnUpdate();
  statename = currentState->Name();
}

void Character::OnPhysicsStep() {
  if (currentState) currentState->OnFixedUpdate();
}

void Character::ChangeState(CharacterState* state) {
  // Asking for the current state again does not rerun its entry, so a second OnWalkToFinish cannot
  // start a second move.
  if (state == currentState) return;
  if (currentState) currentState->OnExit();
  // The new state is set before its entry runs, so code called from OnEnter already sees it as
  // current.
  currentState = state;
  if (currentState) currentState->OnEnter();
}

// All the work of the reset state is done on entry, so it is left at once. Passing through it also
// makes walk a real change when the character is already walking.
void Character::OnReset() {
  ChangeState(stateReset.get());
  ChangeState(stateWalk.get());
}

void Character::Teleport(engine::Transform* target) {
  if (!target) return;
  SetPosition(target->position());
  SetRotation(target->rotation());
}

void Character::OnWalkToFinish() { ChangeState(stateWalkToFinish.get()); }

// With steering (0.05, 0.05) the run amount is about 0.07 and the character counts as standing;
// with (0.1, 0.1) it is about 0.14 and it counts as running.
bool Character::IsRunning() const { return GetRunAmount() > 0.1f; }

float Character::GetRunAmount() const {
  // The animator's value wins over runAmount_, so speed and IsRunning follow what the animator
  // holds.
  if (const engine::Animator* a = animator.Get()) return a->GetFloat(AnimatorVerticalHash);
  return runAmount_;
}

void Character::SetRunAmount(float value) {
  runAmount_ = value;
  if (engine::Animator* a = animator.Get()) a->SetFloat(AnimatorVerticalHash, value);
}

const CharacterSettings& Character::settings() const {
  // Static, because the function returns a reference that must outlive the call.
  static const CharacterSettings kNone{};
  const GameSettings* s = gameSettings.Get();
  return s ? s->characterSettings : kNone;
}

void Character::Fields(engine::FieldVisitor& v, Character& self) { v("animator", self.animator); }

// ---- reset ------------------------------------------------------------------------------------

void Character::CharacterStateReset::OnEnter() {
  host->KillSequences(false);
  if (CharacterCarryableBagAbility* bag = host->GetCarryableBagAbility()) bag->ResetBag();
}

// ---- walk -------------------------------------------------------------------------------------

void Character::CharacterStateWalk::OnUpdate() { UpdateAnimatorValues(); }

void Character::CharacterStateWalk::OnFixedUpdate() {
  UpdateRigidbodyVelocity();
  UpdateRigidbodyRotation();
}

// Steering (1, 1) gives about 1.41, and the velocity grows by the same factor.
void Character::CharacterStateWalk::UpdateAnimatorValues() {
  host->SetRunAmount(std::sqrt(host->horizontal * host->horizontal + host->vertical * host->vertical));
}

// At speed 5 and run amount 0.5 the pace is 2.5, so a character facing +z gets (0, current y,
// 2.5).
void Character::CharacterStateWalk::UpdateRigidbodyVelocity() {
  engine::Rigidbody* rb = host->body.Get();
  if (!rb) return;
  const engine::Vector3 facing = host->transform()->forward();
  const float pace = host->settings().speed * host->GetRunAmount();
  rb->SetVelocity({facing.x * pace, rb->velocity().y, facing.z * pace});
}

void Character::CharacterStateWalk::UpdateRigidbodyRotation() {
  engine::Transform* self = host->transform();
  const CharacterSettings& s = host->settings();
  const engine::Quaternion before = self->rotation();
  const engine::Vector3 direction = engine::Quat::AngleAxis(s.additionalForwardRotation, engine::Vec3::up) *
                                    engine::Vector3(host->horizontal, 0.f, host->vertical);
  // SetForward serves to work out the target rotation, which is read back below and replaced by
  // the blend. Steering (0.1, 0.1) has squared length 0.02, so target equals before and the facing
  // stays.
  if (engine::Vec3::SqrMagnitude(direction) > kTurnThresholdSqr) self->SetForward(direction);
  const engine::Quaternion target = self->rotation();
  // With rotationLerp 10 and a step of 0.02 s, each step covers a fifth of the remaining turn.
  self->SetRotation(engine::Quat::Lerp(before, target, s.rotationLerp * engine::Time::fixedDeltaTime()));
  if (engine::Rigidbody* rb = host->body.Get()) rb->SetAngularVelocity(engine::Vec3::zero);
}

// ---- walk to finish ---------------------------------------------------------------------------

void Character::CharacterStateWalkToFinish::OnEnter() {
  // This state has no frame update, so steering no longer overwrites the 1.
  host->SetRunAmount(1.f);
  Character* owner = host;
  Move([owner] { owner->onReachedLevelFinishPoint.Invoke(); });
}

void Character::CharacterStateWalkToFinish::OnFixedUpdate() {
  if (engine::Rigidbody* rb = host->body.Get()) {
    rb->SetVelocity(engine::Vec3::zero);
    rb->SetAngularVelocity(engine::Vec3::zero);
  }
}

void Character::CharacterStateWalkToFinish::Move(std::function<void()> callback) {
  const LevelFinish* finish = LevelFinish::GetInstance();
  const engine::Transform* endPoint = finish ? finish->endPoint.Get() : nullptr;
  if (!endPoint) {
    engine::Log::Error(std::string("Character: ") +
                       (finish ? "the level's finish has no end point" : "the level has no finish") +
                       ", so arrival is reported without a walk");
    host->Sequence({host->OnFinish(std::move(callback))});
    return;
  }
  const engine::Vector3 from = host->GetPosition();
  const engine::Vector3 to = endPoint->position();
  const float speed = host->settings().walkToFinishSpeed;
  float seconds = 0.f;
  // A distance of 6 at speed 3 takes 2 s. NaN, infinity, zero and negative speeds leave seconds at
  // 0, and the same sequence below still runs.
  if (std::isfinite(speed) && speed > 0.f) {
    seconds = engine::Vec3::Distance(from, to) / speed;
  } else {
    engine::Log::Error("Character: GameSettings.characterSettings.walkToFinishSpeed is " + std::to_string(speed) +
                       "; it must be above 0, so the walk to the finish is made at once");
  }
  // Move and callback share a sequence so that arrival follows the move; the turn gets its own so
  // that it runs alongside.
  host->Sequence({host->Move(to, seconds), host->OnFinish(std::move(callback))});
  const engine::Vector3 way = to - from;
  if (engine::Vec3::SqrMagnitude(way) > kMinLookDistanceSqr)
    host->Sequence({host->Rotate(engine::Quat::LookRotation(way, engine::Vec3::up), kLookTurnSeconds)});
}

}  // namespace Brightfold
