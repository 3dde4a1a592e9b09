/*
 * Makes saving known to the content system: it registers the saveable types under their names,
 * then adds two rules that run over templates. RegisterSaveContent hands CheckSavedPileAmounts
 * over as one of those rules, and the check walks a template's node tree and reports through the
 * ContentCheck it is given. The check works on authored JSON alone, so no pile object has to
 * exist.
 */
#include "game/save/save_content.h"

#include <functional>

#include "engine/content/content_registry.h"
#include "engine/content/template.h"
#include "game/save/isaveable.h"
#include "game/save/records/camera_saveables.h"
#include "game/save/records/place_saveables.h"
#include "game/save/save_hashes_setup.h"
#include "game/save/save_manager.h"

namespace Brightfold {

void RegisterSaveContent() {
  using engine::ContentRegistry;
  ContentRegistry::RegisterAbstractComponent<ISaveable>("ISaveable", "Base");
  ContentRegistry::RegisterComponent<SaveManager>("SaveManager", "Base");
  ContentRegistry::RegisterComponent<SaveHashesSetup>("SaveHashesSetup", "Base");
  ContentRegistry::AddTemplateRule("save hashes", &CheckSaveHashes);
  ContentRegistry::AddTemplateRule("pre-filled piles", &CheckSavedPileAmounts);

  // Naming ISaveable as the base is what lets a search by base type, such as
  // CollectTemplateSaveables, find these records.
  ContentRegistry::RegisterComponent<PurchasablePlaceSaveable>("PurchasablePlaceSaveable", "ISaveable");
  ContentRegistry::RegisterComponent<SpendPlaceSaveable>("SpendPlaceSaveable", "ISaveable");
  ContentRegistry::RegisterComponent<DelayProductionPlaceSaveable>("DelayProductionPlaceSaveable", "ISaveable");
  ContentRegistry::RegisterComponent<InstantProductionPlaceSaveable>("InstantProductionPlaceSaveable", "ISaveable");
  ContentRegistry::RegisterComponent<BusinessSoftProductionPlaceSaveable>("BusinessSoftProductionPlaceSaveable",
                                                                          "ISaveable");
  ContentRegistry::RegisterComponent<CameraFlyRequestSaveable>("CameraFlyRequestSaveable", "ISaveable");
  ContentRegistry::RegisterComponent<CameraFlyRequestOnCoinsCount>("CameraFlyRequestOnCoinsCount", "ISaveable");
}

void CheckSavedPileAmounts(const engine::Template& t, engine::ContentCheck& check) {
  // A pile whose record fills it must not fill itself too: its own amount stays unset (-1).
  std::function<void(const engine::TemplateNode&)> visit = [&](const engine::TemplateNode& node) {
    // Both facts are gathered before the test, so the order of the two components on the node
    // doesn't matter.
    const engine::TemplateComponent* pile = nullptr;
    bool saved = false;
    for (const auto& c : node.components) {
      if (c.type == "InstantProductionPlace") pile = &c;
      if (c.type == "InstantProductionPlaceSaveable") saved = true;
    }
    // An absent amount passes, and so does the integer -1. An amount of 5, 0, "5" or -1.0 is
    // reported, since the value must be an integer as well as equal to -1.
    if (pile && saved && pile->fields.is_object() && pile->fields.contains("amount") &&
        !(pile->fields["amount"].is_number_integer() && pile->fields["amount"].get<long long>() == -1))
      check.Error(engine::JoinPointer(engine::JoinPointer(pile->pointer, "fields"), "amount"),
                  "a pile saved by an InstantProductionPlaceSaveable takes its amount from the saved record "
                  "(startAmount); leave amount unset (-1), or the pile is filled twice");
    // Each node is judged alone: a pile on a parent and a record on its child don't count as a
    // pair.
    for (const auto& child : node.children) visit(child);
  };
  visit(t.root());
}

}  // namespace Brightfold
