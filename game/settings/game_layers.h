#pragma once
// The game's named physics layers and its collision matrix.
//
// The engine knows only its built-in layer names, and a fresh Engine resets names and matrix.
// ApplyGameLayers() names the game's layers and sets the matrix; it must run before content is
// loaded (templates resolve layer names while loading) and after every engine start:
//
//   Brightfold::InstallGameLayers();   // once per process, before Content::Load
//
// InstallGameLayers applies them at once and registers ApplyGameLayers as an engine reset hook.
// Engine reset hooks run after the engine has reset layer names and physics settings, so every
// Engine created afterwards starts with the game's layers in place.
//
// The indices are fixed, so a layer resolved once (GameLayers::Vehicle) stays right across resets.
#include "core/extensions/layer_info.h"

namespace Brightfold {

struct GameLayers {
  static constexpr int kVehicleLayer = 8;  // "Vehicle": vehicles at chargers
  static constexpr int kPlayerLayer = 9;   // "Player": the character

  // The vehicles' layer, resolved once when the class is first used.
  static const Corvo::Utils::LayerInfo Vehicle;
};

// Names the game's layers and sets the collision matrix in the engine's process-wide state.
void ApplyGameLayers();
// ApplyGameLayers() now and at every engine start from now on. Calling it again is harmless.
void InstallGameLayers();

}  // namespace Brightfold
