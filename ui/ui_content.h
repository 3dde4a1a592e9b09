#pragma once
// Registers the user-interface room's content types: CanvasManager, the abstract CanvasElement,
// Splash, the buttons and toggles, and the overlays. Needs the audio room and the framework's types (Corvo::RegisterCoreContent) registered first; calling
// it again is harmless.
namespace Brightfold {

void RegisterUiContent();

}  // namespace Brightfold
