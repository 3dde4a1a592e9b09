#pragma once
// Registers the content types of saving (ISaveable, SaveManager, SaveHashesSetup) and the content
// rule on save hashes that `brightfold validate` runs on every template. Calling it again is
// harmless.
namespace Brightfold {
void RegisterSaveContent();
}
