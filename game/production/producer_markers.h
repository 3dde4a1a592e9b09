#pragma once
// Markers of a producer's kind; the place-purchase analytics count bought production places by them.
#include "core/base/base.h"

namespace Brightfold {

class SolarPanel : public Corvo::Core::Base {
 public:
  [[nodiscard]] bool WantsFrameHooks() const override { return false; }
};

class Windmill : public Corvo::Core::Base {
 public:
  [[nodiscard]] bool WantsFrameHooks() const override { return false; }
};

class Watermill : public Corvo::Core::Base {
 public:
  [[nodiscard]] bool WantsFrameHooks() const override { return false; }
};

}  // namespace Brightfold
