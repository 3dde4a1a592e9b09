#pragma once
// Registers the content types of saving (ISaveable, SaveManager, SaveHashesSetup, the saved
// records of places and camera hints) and the content rules that `brightfold validate` runs on
// every template: save hashes, and piles that a saved record fills. Calling it again is harmless.
namespace engine {
class Template;
class ContentCheck;
}  // namespace engine

namespace Brightfold {
void RegisterSaveContent();
// One error per pre-filled pile that has both an authored amount and a saved record.
void CheckSavedPileAmounts(const engine::Template& t, engine::ContentCheck& check);
}  // namespace Brightfold
