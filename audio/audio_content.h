#pragma once
// Registers the audio room's content types: the sound manager and its sources, the ambient
// source and the vibration manager. Needs the framework's types registered first.
namespace Brightfold {

void RegisterAudioContent();

}  // namespace Brightfold
