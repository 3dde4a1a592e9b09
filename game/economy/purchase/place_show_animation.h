#pragma once
// PlaceShowAnimation: the pop-in of a newly bought place. On its first frame the object grows
// from scale 0 to 1 in showTime with showEase, unless the object's saveable (its own, else the
// first one below it) has a loaded record: the place was restored from a save, not just bought.
#include "core/base/base.h"
#include "engine/content/field_visitor.h"
#include "engine/tween/ease.h"

namespace Brightfold {

class PlaceShowAnimation : public Corvo::Core::Base {
 public:
  float showTime = 0.4f;
  engine::Ease showEase = engine::Ease::OutBack;

  void OnFirstFrame() override;

  static void Fields(engine::FieldVisitor& v, PlaceShowAnimation& self) {
    v("showTime", self.showTime);
    v("showEase", self.showEase);
  }
};

}  // namespace Brightfold
