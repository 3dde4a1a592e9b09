#pragma once
// The obstacle test a vehicle asks before each step of its drive: IVehicleCollisionChecker is the
// abstract question, VehicleNoCollisionChecker a vehicle that never waits, and
// VehicleNotCheckCollisionTrigger the marker of trigger volumes inside which vehicles stop looking
// ahead (see VehicleCollisionChecker).
#include "core/base/base.h"

namespace Brightfold {

class IVehicleCollisionChecker : public Corvo::Core::Base {
 public:
  // Whether the vehicle must stand this physics step.
  [[nodiscard]] virtual bool IsAnythingAhead() = 0;
};

class VehicleNoCollisionChecker : public IVehicleCollisionChecker {
 public:
  [[nodiscard]] bool IsAnythingAhead() override { return false; }
};

// A marker without behaviour; VehicleCollisionChecker reacts to its trigger volumes.
class VehicleNotCheckCollisionTrigger : public Corvo::Core::Base {
 public:
};

}  // namespace Brightfold
