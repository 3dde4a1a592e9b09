#pragma once
// Level: the component at the root of every level template. `price` is the coin amount that
// counts as full progress of the level (read by the level-progress analytics).
#include "core/base/base.h"
#include "engine/content/field_visitor.h"

namespace Brightfold {

class Level : public Corvo::Core::Base {
 public:
  int price = 0;

  static void Fields(engine::FieldVisitor& v, Level& self) { v("price", self.price); }
};

}  // namespace Brightfold
