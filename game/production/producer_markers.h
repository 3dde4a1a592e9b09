#pragma once
// Markers of a producer's kind; the place-purchase analytics count bought production places by them.
#include "core/base/base.h"

namespace Brightfold {

class SolarPanel : public Corvo::Core::Base {
 public:
};

class Windmill : public Corvo::Core::Base {
 public:
};

class Watermill : public Corvo::Core::Base {
 public:
};

}  // namespace Brightfold
