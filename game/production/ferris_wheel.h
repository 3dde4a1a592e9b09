#pragma once
// FerrisWheel: a ride that eats batteries from its own conveyor and pays out coins. It asks the
// conveyor consumer for neededConsumablesCount batteries; each battery the consumer starts on turns
// the wheel by 360 / (cabins * neededConsumablesCount) degrees about z over one belt step, the
// cabins kept level; when the count reaches 0 it pays out softRewardCount coins into softProduction,
// one per softRewardDelay (coins that find the pile full are not made), and asks for the next
// batch. The coin pile gets its softRewardCapacity slots at creation, so a saved pile restored
// before the first frame fits.
//
// Content rule: at least one cabin and neededConsumablesCount at least 1 (the turn divides by
// both); the running wheel does not turn when either is 0.
#include <functional>
#include <vector>

#include "core/base/base.h"
#include "engine/content/field_visitor.h"
#include "engine/object/object.h"

namespace engine {
class ContentCheck;
class Transform;
}

namespace Brightfold {

class ConveyorConsumeSpentHelper;
class ProductionPlace;

class FerrisWheel : public Corvo::Core::Base {
 public:
  int neededConsumablesCount = 1;
  engine::Ref<engine::Transform> wheel;
  std::vector<engine::Ref<engine::Transform>> cabins;
  int softRewardCapacity = 0;
  int softRewardCount = 0;
  float softRewardDelay = 0.f;
  float softRewardAfterDelay = 0.f;
  engine::Ref<ProductionPlace> softProduction;

  void OnCreate() override;
  void OnFirstFrame() override;

  void StartConsume();
  void RotateWheel();
  // Pays out one batch; onFinish (may be empty) runs softRewardAfterDelay after the last coin's time.
  void GiveReward(std::function<void()> onFinish);

  // The turn of one battery, in degrees (0 when the authored counts would divide by zero).
  [[nodiscard]] float GetStepAngle() const;

  static void Fields(engine::FieldVisitor& v, FerrisWheel& self);
  static void CheckContent(const FerrisWheel& self, engine::ContentCheck& check);

 private:
  void OnStartConsumeNext();
  void OnNeededConsumeCountChanged();

  engine::Ref<ConveyorConsumeSpentHelper> consumableHelper;
};

}  // namespace Brightfold
