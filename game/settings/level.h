#pragma once
// Level: the component at the root of every level template. `price` is the coin amount that
// counts as full progress of the level (read by the level-progress analytics, which divide by it).
//
// Content rule: price above 0.
#include "core/base/base.h"
#include "engine/content/content_registry.h"
#include "engine/content/field_visitor.h"

namespace Brightfold {

class Level : public Corvo::Core::Base {
 public:
  int price = 0;

  static void Fields(engine::FieldVisitor& v, Level& self) { v("price", self.price); }
  static void CheckContent(const Level& self, engine::ContentCheck& check) {
    if (self.price <= 0) check.Error("price", "must be above 0: the level's progress is a share of it");
  }
};

}  // namespace Brightfold
