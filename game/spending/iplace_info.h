#pragma once
// IPlaceInfo: the base of the world-space labels above places. While the character is inside the
// label's trigger volume its holder grows to holderScale; when it leaves, back to 1 (0.25 s,
// in-sine, each first killing the holder's running sequences). Other colliders are ignored.
// The label's object carries a trigger box collider and a kinematic rigid body; Reset adds and
// sets both, as the editor does when the component is placed.
#include "core/base/base.h"
#include "engine/content/field_visitor.h"
#include "engine/object/object.h"

namespace Brightfold {

class IPlaceInfo : public Corvo::Core::Base {
 public:
  engine::Ref<Corvo::Core::Base> holder;
  float holderScale = 1.2f;

  // Editor-time set-up: a trigger box collider and a kinematic body on the label's object.
  virtual void Reset();
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  virtual void ScaleHolderIn();
  virtual void ScaleHolderOut();

  static void Fields(engine::FieldVisitor& v, IPlaceInfo& self) {
    v("holder", self.holder);
    v("holderScale", self.holderScale);
  }

 private:
  // Kills the holder's running sequences, then tweens its scale to `scale`.
  void ScaleHolderTo(float scale);
};

}  // namespace Brightfold
