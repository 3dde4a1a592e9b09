/*
 * Turns the current upgrade index into a capacity and two meshes by looking it up in a table.
 * Lookups of a single level go through one bounds-checked accessor that yields null outside the
 * table, and each caller turns that null into its own fallback: empty text, a price of 0, or a
 * logged error. The index is inherited state that this code only reads.
 */
#include "game/spending/spend_place_capacity_upgrade.h"

#include "game/settings/content_bounds.h"
#include "engine/content/content_registry.h"
#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "game/spending/spend_place.h"

namespace Brightfold {

// The pointer leads into the settings vector, so use it at once and don't keep it across a change
// to the table.
const SpendPlaceCapacityUpgrade::CapacitySettings* SpendPlaceCapacityUpgrade::Entry(int index) const {
  if (index < 0 || index >= static_cast<int>(settings.size())) return nullptr;
  return &settings[static_cast<std::size_t>(index)];
}

std::string SpendPlaceCapacityUpgrade::GetUpgradeLevelInfo() {
  const CapacitySettings* entry = Entry(upgradeIndex);
  return entry ? std::to_string(entry->capacity) : std::string();
}

int SpendPlaceCapacityUpgrade::GetNextUpgradePrice() {
  // A price is stored on the level it leads to: with three entries, index 1 reads entry 2, while
  // index 2 finds no entry 3 and gives 0.
  const CapacitySettings* entry = Entry(upgradeIndex + 1);
  return entry ? entry->price : 0;
}

void SpendPlaceCapacityUpgrade::UpdateAccordingUpgradeIndex() {
  const CapacitySettings* entry = Entry(upgradeIndex);
  if (!entry) {
    engine::Log::Error("SpendPlaceCapacityUpgrade: level " + std::to_string(upgradeIndex) + " is not in its table of " +
                           std::to_string(settings.size()) + " levels; nothing is applied",
                       sceneObject()->name());
    return;
  }
  // Each target is optional and skipped when unset. Capacity listeners run inside this call, while
  // the old meshes are still shown.
  if (SpendPlace* p = place.Get()) p->SetCapacity(entry->capacity);
  if (engine::MeshFilter* f = meshHolder.Get()) f->SetSharedMesh(entry->meshHolder.Get());
  if (engine::MeshFilter* f = meshConveyor.Get()) f->SetSharedMesh(entry->meshConveyor.Get());
}

void SpendPlaceCapacityUpgrade::Fields(engine::FieldVisitor& v, SpendPlaceCapacityUpgrade& self) {
  v("place", self.place);
  v("meshHolder", self.meshHolder);
  v("meshConveyor", self.meshConveyor);
  v("settings", self.settings);
}

void SpendPlaceCapacityUpgrade::CheckContent(const SpendPlaceCapacityUpgrade& self, engine::ContentCheck& check) {
  if (self.settings.empty()) check.Error("settings", "the capacity track needs at least one level");
  for (std::size_t i = 0; i < self.settings.size(); ++i)
  {
    // The path names the failing entry, for example settings/2/price.
    const std::string at = "settings/" + std::to_string(i);
    if (self.settings[i].capacity < 1 || self.settings[i].capacity > kMaxPlaceItems)
      check.Error(at + "/capacity", "capacity is " + std::to_string(self.settings[i].capacity) + ": a place holds 1 to " +
                                        std::to_string(kMaxPlaceItems) + " items");
    if (self.settings[i].price < 0) check.Error(at + "/price", "price must not be negative (buying it would pay coins)");
  }
}

}  // namespace Brightfold
