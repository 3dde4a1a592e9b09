#pragma once
// InstantProductionPlace: a pre-filled pile. At its first frame it gives its place `amount` slots
// and fills them at once (-1: the saved record supplies the amount through SetAmount); when the
// pile is emptied it destroys its own object.
#include "core/base/base.h"
#include "engine/content/field_visitor.h"
#include "engine/object/object.h"

namespace Brightfold {

class ProductionPlace;

class InstantProductionPlace : public Corvo::Core::Base {
 public:
  int amount = -1;

  void OnCreate() override;
  void OnFirstFrame() override;

  // Capacity n, then n items at once.
  void SetAmount(int n);
  [[nodiscard]] ProductionPlace* GetProductionPlace() const { return productionPlace.Get(); }

  static void Fields(engine::FieldVisitor& v, InstantProductionPlace& self) { v("amount", self.amount); }

 private:
  void OnBecomeEmpty();

  engine::Ref<ProductionPlace> productionPlace;
};

}  // namespace Brightfold
