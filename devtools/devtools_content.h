#pragma once
namespace Brightfold {
// Registers the developer tools' content types: the panel, its manager and buttons, the hideables,
// the build number and the frame-time display.
void RegisterDevtoolsContent();
}  // namespace Brightfold
