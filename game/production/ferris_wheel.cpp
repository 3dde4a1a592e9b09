/*
 * Runs battery batches in a loop: StartConsume requests a batch from the helper, each battery
 * started turns the wheel one step, and a needed count of zero pays the reward and requests the
 * next batch. After the first frame the helper's two events drive everything. The payout runs in
 * timed sequences on this object, so it goes on beside the next batch.
 */
#include "game/production/ferris_wheel.h"

#include <string>
#include <utility>

#include "engine/content/content_registry.h"
#include "engine/object/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"
#include "game/items/battery_conveyor_indexable_position.h"
#include "game/production/production_place.h"
#include "game/spending/conveyor_consume_spent_helper.h"

namespace Brightfold {

void FerrisWheel::OnCreate() {
  consumableHelper = Get<ConveyorConsumeSpentHelper>();
  if (ConveyorConsumeSpentHelper* helper = consumableHelper.Get()) {
    helper->onStartConsumeNext += Corvo::Handler(this, &FerrisWheel::OnStartConsumeNext);
    helper->onNeededConsumeCountChanged += Corvo::Handler(this, &FerrisWheel::OnNeededConsumeCountChanged);
  }
  // At creation, not at the first frame: the coin pile's saved record may restore its coins first.
  if (ProductionPlace* pile = softProduction.Get()) pile->SetCapacity(softRewardCapacity);
}

void FerrisWheel::OnFirstFrame() { StartConsume(); }

void FerrisWheel::StartConsume() {
  // Called at the first frame and again after each finished batch; with no helper on the object
  // nothing is requested and the wheel stays still.
  if (ConveyorConsumeSpentHelper* helper = consumableHelper.Get()) helper->Consume(neededConsumablesCount);
}

float FerrisWheel::GetStepAngle() const {
  // 8 cabins and 3 batteries give 24 steps of 15 degrees, so a whole batch turns the wheel 45
  // degrees, the spacing of 8 evenly placed cabins.
  const int steps = static_cast<int>(cabins.size()) * neededConsumablesCount;
  return steps > 0 ? 360.f / static_cast<float>(steps) : 0.f;
}

void FerrisWheel::RotateWheel() {
  engine::Transform* w = wheel.Get();
  if (!w) return;
  const BatteryConveyorIndexablePosition* conveyor = Get<BatteryConveyorIndexablePosition>();
  // Taking the belt's own move time makes the turn last as long as one belt step; with no conveyor
  // on the object the duration is 0.
  const float duration = conveyor ? conveyor->moveTime : 0.f;
  // The target is built from the wheel's present angle, so successive steps add up.
  const engine::Vector3 end = w->localEulerAngles() + engine::Vector3{0.f, 0.f, GetStepAngle()};
  engine::Tween turn = engine::Tweens::RotateLocal(w, end, duration);
  // Resets the cabins on every update of the tween, not just at its end, so they stay upright
  // throughout the turn; empty references are skipped.
  turn.OnUpdate([this] {
    for (const engine::Ref<engine::Transform>& cabin : cabins)
      if (engine::Transform* c = cabin.Get()) c->SetRotation(engine::Quat::identity);
  });
  Sequence({turn});
}

void FerrisWheel::OnStartConsumeNext() { RotateWheel(); }

void FerrisWheel::OnNeededConsumeCountChanged() {
  ConveyorConsumeSpentHelper* helper = consumableHelper.Get();
  // The event also reports counts above zero while a batch is under way; only zero ends the batch.
  if (!helper || helper->GetNeededConsumeCount() != 0) return;
  // The empty callback means nothing waits for the coins: the next batch is requested in the same
  // call, while later coins of this payout may still be due.
  GiveReward({});
  StartConsume();
}

void FerrisWheel::GiveReward(std::function<void()> onFinish) {
  PayRewardIntoPile(*this, softProduction.Get(), softRewardCount, softRewardDelay, softRewardAfterDelay,
                    std::move(onFinish));
}

void FerrisWheel::Fields(engine::FieldVisitor& v, FerrisWheel& self) {
  v("neededConsumablesCount", self.neededConsumablesCount);
  v("wheel", self.wheel);
  v("cabins", self.cabins);
  v("softRewardCapacity", self.softRewardCapacity);
  v("softRewardCount", self.softRewardCount);
  v("softRewardDelay", self.softRewardDelay);
  v("softRewardAfterDelay", self.softRewardAfterDelay);
  v("softProduction", self.softProduction);
}

void FerrisWheel::CheckContent(const FerrisWheel& self, engine::ContentCheck& check) {
  // The two counts are tested separately, so content that breaks both rules gets both errors.
  if (self.cabins.empty()) check.Error("cabins", "needs at least one cabin (the turn per battery divides by their number)");
  if (self.neededConsumablesCount < 1)
    check.Error("neededConsumablesCount", "must be at least 1 (the turn per battery divides by it; got " +
                                              std::to_string(self.neededConsumablesCount) + ")");
}

}  // namespace Brightfold
