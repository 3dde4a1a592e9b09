#pragma once
// Sets the application's target frame rate at its creation.
#include "engine/object/component.h"

namespace Corvo::Utils {

class TargetFrameRate : public engine::Behaviour {
 public:
  void OnCreate() override;

  int frameRate = 60;
};

}  // namespace Corvo::Utils
