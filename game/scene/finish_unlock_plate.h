#pragma once
// FinishUnlockPlate: a trigger plate of a level that unlocks the level's finish. When the
// character first enters its trigger volume it activates `finish`, whose LevelFinish then reports
// the unlock. Further entries do nothing until the plate is created again with the next level.
#include "core/base/base.h"
#include "engine/content/field_visitor.h"
#include "engine/object/object.h"
#include "engine/object/scene_object.h"

namespace engine {
class Collider;
}  // namespace engine

namespace Brightfold {

class FinishUnlockPlate : public Corvo::Core::Base {
 public:
  engine::Ref<engine::SceneObject> finish;

  void OnTriggerEnter(engine::Collider* other) override;
  [[nodiscard]] bool IsUsed() const { return used_; }

  static void Fields(engine::FieldVisitor& v, FinishUnlockPlate& self) { v("finish", self.finish); }

 private:
  bool used_ = false;
};

}  // namespace Brightfold
