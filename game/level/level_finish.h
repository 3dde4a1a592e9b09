#pragma once
// LevelFinish: the finish of a level. Its creation is the unlock: it becomes the instance and
// raises PlayerUnlockedFinish, so a level keeps its finish inactive (or uncreated) until the
// player unlocks it. `endPoint` is where the character walks after the win.
#include "core/base/base.h"
#include "engine/content/field_visitor.h"
#include "engine/object/object.h"
#include "engine/scene/transform.h"

namespace Brightfold {

class LevelFinish : public Corvo::Core::Base {
 public:
  engine::Ref<engine::Transform> endPoint;

  void OnCreate() override;

  // The last LevelFinish created; nullptr before the first and once it is gone.
  [[nodiscard]] static LevelFinish* GetInstance() { return instance.Get(); }

  static void Fields(engine::FieldVisitor& v, LevelFinish& self) { v("endPoint", self.endPoint); }

 private:
  static void ResetInstance() { instance.Reset(); }
  static inline engine::Ref<LevelFinish> instance;
};

}  // namespace Brightfold
