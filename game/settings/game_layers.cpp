#include "game/settings/game_layers.h"

#include <string>

#include "engine/loop/engine.h"
#include "engine/object/layers.h"
#include "engine/physics/physics.h"

namespace Brightfold {

namespace {
void NameGameLayers() {
  engine::Layers::SetLayerName(GameLayers::kVehicleLayer, "Vehicle");
  engine::Layers::SetLayerName(GameLayers::kPlayerLayer, "Player");
}

// The name of the vehicles' layer, with the game's names given first so that resolving it can
// never miss, whatever runs first in the process.
std::string VehicleLayerName() {
  NameGameLayers();
  return "Vehicle";
}
}  // namespace

const Corvo::Utils::LayerInfo GameLayers::Vehicle{VehicleLayerName()};

void ApplyGameLayers() {
  NameGameLayers();
  // Vehicles are driven by animation into and out of their chargers: the character walks through
  // them instead of being blocked or shoved by a car that moves without physics.
  engine::Physics::IgnoreLayerCollision(GameLayers::kVehicleLayer, GameLayers::kPlayerLayer, true);
}

void InstallGameLayers() {
  ApplyGameLayers();
  engine::Engine::AddResetHook(&ApplyGameLayers);
}

}  // namespace Brightfold
