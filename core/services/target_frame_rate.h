#pragma once
// Sets the application's target frame rate at its creation.
#include "engine/object/component.h"

namespace Corvo::Utils {

class TargetFrameRate : public engine::Behaviour {
 public:
  void OnCreate() override;
  [[nodiscard]] bool WantsFrameHooks() const override { return false; }

  int frameRate = 60;
};

}  // namespace Corvo::Utils
