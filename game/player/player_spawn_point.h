#pragma once
// PlayerSpawnPoint: marks the character's start pose inside a level template. At its creation
// (while the level is being generated) it raises RequestPlayerSpawnPoint with its own transform.
#include "core/base/base.h"

namespace Brightfold {

class PlayerSpawnPoint : public Corvo::Core::Base {
 public:
  void OnCreate() override;
};

}  // namespace Brightfold
