/*
 * Feeds the saving types and the hash rule to the content registry; CollectTemplateSaveables looks
 * up "ISaveable" by this exact name and returns an empty list when it is not registered.
 */
#include "game/save/save_content.h"

#include "engine/content/content_registry.h"
#include "game/save/isaveable.h"
#include "game/save/save_hashes_setup.h"
#include "game/save/save_manager.h"

namespace Brightfold {

void RegisterSaveContent() {
  using engine::ContentRegistry;
  ContentRegistry::RegisterAbstractComponent<ISaveable>("ISaveable", "Base");
  ContentRegistry::RegisterComponent<SaveManager>("SaveManager", "Base");
  ContentRegistry::RegisterComponent<SaveHashesSetup>("SaveHashesSetup", "Base");
  ContentRegistry::AddTemplateRule("save hashes", &CheckSaveHashes);
}

}  // namespace Brightfold
