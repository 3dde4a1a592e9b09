/*
 * Computes where items sit on a belt and moves the belt by one slot at a time. Positions are
 * worked out in the frame of `replayBelt` and converted to that of `parentBelt`, the transform
 * handed out as the items' parent. MoveBelt starts the tweens of both belts and the texture
 * scrolls together, and IsBeltMoving watches the replay belt alone.
 */
#include "game/items/battery_conveyor_indexable_position.h"

#include "engine/content/content_registry.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"

namespace Brightfold {

using Corvo::Core::Base;

engine::Transform* BatteryConveyorIndexablePosition::GetIndexableParent(int /*index*/) {
  return parentBelt ? parentBelt->transform() : nullptr;
}

float BatteryConveyorIndexablePosition::GetIndexableScale(int /*index*/) { return 1.3f; }

// The detour through world space is needed because the carrier shifts further with each step. If
// both belts start at 0 on the same axes with batteryOffset 0.5, after three steps the carrier is
// at -1.5, and slot 2 at x = 1 becomes 2.5 in its frame. A missing belt counts as an identity
// frame.
engine::Vector3 BatteryConveyorIndexablePosition::GetIndexablePosition(int index) {
  const engine::Vector3 slot{batteryOffset * static_cast<float>(index), 0.f, 0.f};
  const engine::Vector3 world = replayBelt ? replayBelt->transform()->TransformPoint(slot) : slot;
  return parentBelt ? parentBelt->transform()->InverseTransformPoint(world) : world;
}

engine::Quaternion BatteryConveyorIndexablePosition::GetIndexableRotation(int /*index*/) {
  return engine::Quat::Euler(90.f, 90.f, 0.f);
}

void BatteryConveyorIndexablePosition::MoveBelt(std::function<void()> onFinish) {
  Base* replay = replayBelt.Get();
  Base* carrier = parentBelt.Get();
  if (replay) {
    // Taken before the tween and restored exactly, so the slots do not drift. A step begun during
    // another would take a halfway position as its start, so call this only when the belt rests.
    const float start = replay->GetLocalPositionX();
    replay->Sequence({replay->MoveLocalX(start - batteryOffset, moveTime),
                      replay->OnFinish([replay, start] { replay->SetLocalPositionX(start); })});
  }
  if (carrier) {
    const float start = carrier->GetLocalPositionX();
    // The callback is handed on as it is: wrapping it would put a closure on the heap per step.
    carrier->Sequence({carrier->MoveLocalX(start - batteryOffset, moveTime), carrier->OnFinish(std::move(onFinish))});
  } else if (onFinish) {
    // Without a carrying belt the step still ends on the next update, never inside this call.
    Sequence({Delay(moveTime), OnFinish(std::move(onFinish))});
  }
  MoveMaterialsOffset();
}

// False without a replay belt, even while the carrier moves.
bool BatteryConveyorIndexablePosition::IsBeltMoving() { return replayBelt && replayBelt->IsAnySequenceRunning(); }

void BatteryConveyorIndexablePosition::AnulateMaterialsTiling() {
  // Comes first, since a scroll still running would write its offset again after the reset below.
  KillSequence(AnulateMaterialSequenceId);
  for (const MaterialAnimation& animation : materialAnimations) {
    if (!animation.anulateTilingOnFinish || !animation.renderer) continue;
    engine::Material* material = animation.renderer->material();
    if (!material) continue;
    // A scale of 0 maps the whole surface to a single texture point; the next scroll sets it back
    // to 1.
    material->SetTextureScale(CorvoMainTexturePropertyID, {0.f, 0.f});
    material->SetTextureOffset(CorvoMainTexturePropertyID, {0.f, 0.f});
  }
}

void BatteryConveyorIndexablePosition::MoveMaterialsOffset() {
  for (const MaterialAnimation& animation : materialAnimations) MoveMaterialOffsetUtil(animation);
}

void BatteryConveyorIndexablePosition::MoveMaterialOffsetUtil(const MaterialAnimation& animation) {
  engine::Material* material = animation.renderer ? animation.renderer->material() : nullptr;
  if (!material) return;
  const int id = CorvoMainTexturePropertyID;
  // Continues from the current offset, so successive steps join without a jump: a speed of 2 over
  // 0.5 seconds adds 1.
  const float from = material->GetTextureOffset(id).x;
  material->SetTextureScale(id, {1.f, 1.f});
  engine::Tween scroll = engine::Tweens::Float([material, id] { return material->GetTextureOffset(id).x; },
                                               [material, id](float value) { material->SetTextureOffset(id, {value, 0.f}); },
                                               from + animation.offsetSpeed * moveTime, moveTime);
  scroll.Ease(engine::Ease::Linear);
  // Only flagged entries get the id that AnulateMaterialsTiling kills; other scrolls run to their
  // end.
  Sequence({scroll}).Id(animation.anulateTilingOnFinish ? AnulateMaterialSequenceId : "");
}

void BatteryConveyorIndexablePosition::MaterialAnimation::Fields(engine::FieldVisitor& v, MaterialAnimation& self) {
  v("renderer", self.renderer);
  v("offsetSpeed", self.offsetSpeed);
  v("anulateTilingOnFinish", self.anulateTilingOnFinish);
}

void BatteryConveyorIndexablePosition::Fields(engine::FieldVisitor& v, BatteryConveyorIndexablePosition& self) {
  v("replayBelt", self.replayBelt);
  v("parentBelt", self.parentBelt);
  v("batteryOffset", self.batteryOffset);
  v("moveTime", self.moveTime);
  v("materialAnimations", self.materialAnimations);
}

}  // namespace Brightfold
