#pragma once
// The engine's own content registrations: component types (renderers, colliders, canvas
// graphics, audio sources, ...), the Ease enum, asset kinds and the loaders of asset files
// (*.png, *.wav, *.ttf, *.anim.json, *.material.json).
//
// The framework and the game register their types the same way, from one function per room that
// the program calls before loading content:
//   void Brightfold::RegisterGameTypes() {
//     engine::ContentRegistry::RegisterComponent<Level>("Level", "Behaviour");
//     ...
//   }
// ContentDatabase::Load calls this function itself; calling it again does nothing.
namespace engine {

void RegisterEngineComponents();
// The asset kinds and file loaders alone (RegisterEngineComponents calls it).
void RegisterEngineAssets();

}  // namespace engine
