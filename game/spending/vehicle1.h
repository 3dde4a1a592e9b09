#pragma once
// Vehicle1: the plain vehicle kind.
#include "game/spending/ivehicle.h"

namespace Brightfold {

class Vehicle1 : public IVehicle {};

}  // namespace Brightfold
