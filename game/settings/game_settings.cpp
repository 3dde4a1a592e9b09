/*
 * Binds the settings sections to their content keys, looks up consumables by kind, and holds two
 * separate passes over the asset. Validate changes values in place while authoring, whereas
 * CheckContent takes the asset as const and only reports. Both lean on ToString or the level list,
 * so a new consumable kind also needs a case in that switch to get a readable name.
 */
#include "game/settings/game_settings.h"


#include "engine/content/content_registry.h"
#include "engine/render/texture.h"
#include "engine/render/asset.h"
#include "game/settings/level.h"

namespace Brightfold {

std::string ToString(ConsumableType type) {
  switch (type) {
    case ConsumableType::soft_video: return "soft_video";
    case ConsumableType::soft: return "soft";
    case ConsumableType::battery: return "battery";
  }
  return std::to_string(static_cast<int>(type));
}

void CharacterSettings::Fields(engine::FieldVisitor& v, CharacterSettings& self) {
  v("speed", self.speed);
  v("rotationLerp", self.rotationLerp);
  v("additionalForwardRotation", self.additionalForwardRotation);
  v("walkToFinishSpeed", self.walkToFinishSpeed);
  v("purchaseDelay", self.purchaseDelay);
  v("capacitySettings", self.capacitySettings);
}

void ConsumableInfo::Fields(engine::FieldVisitor& v, ConsumableInfo& self) {
  v("name", self.name);
  v("consumableType", self.consumableType);
  v("priceValue", self.priceValue);
  v("icon", self.icon);
  v("moveToPickUpPointTime", self.moveToPickUpPointTime);
  v("moveToCharacterBagTime", self.moveToCharacterBagTime);
  v("moveToSpendPointTime", self.moveToSpendPointTime);
  v("characterPickUpDelay", self.characterPickUpDelay);
  v("characterSpendDelay", self.characterSpendDelay);
}

// Scans the list in order, so of two entries with the same kind the later one is never returned.
// The reference points into the vector and dies if the list is resized.
const ConsumableInfo& ConsumablesSettings::GetInfoByType(ConsumableType type) const {
  for (const ConsumableInfo& info : consumables)
    if (info.consumableType == type) return info;
  throw std::out_of_range("No consumable with type " + ToString(type) + " found in GameSettings.");
}

void GameSettings::Validate() {
  // Only the lower bound is corrected here: with 3 levels, 0 becomes 1, but 9 stays and is left
  // for CheckContent to report.
  if (levelSettings.loopLevelsFromLevel <= 0) levelSettings.loopLevelsFromLevel = 1;
  for (ConsumableInfo& info : consumablesSettings.consumables) info.name = ToString(info.consumableType);
}

void GameSettings::Fields(engine::FieldVisitor& v, GameSettings& self) {
  v("characterSettings", self.characterSettings);
  v("consumablesSettings", self.consumablesSettings);
  v("saveSettings", self.saveSettings);
  v("levelSettings", self.levelSettings);
}

void GameSettings::CheckContent(const GameSettings& self, engine::ContentCheck& check) {
  const LevelSettings& levels = self.levelSettings;
  const int count = static_cast<int>(levels.levels.size());
  // An empty list gets one error and skips the range test, since no loop number could fit it.
  if (count == 0) {
    check.Error("levelSettings/levels", "the level list is empty: at least one level template is needed");
  } else if (levels.loopLevelsFromLevel < 1 || levels.loopLevelsFromLevel > count) {
    check.Error("levelSettings/loopLevelsFromLevel",
                "loopLevelsFromLevel is " + std::to_string(levels.loopLevelsFromLevel) + ": it must be a level number from 1 to " +
                    std::to_string(count) + " (the number of levels)");
  }
  for (int i = 0; i < count; ++i) {
    // Each bad entry gets its own error, with an index from 0, so levels[0] is level 1. The null
    // test has to come before the root component is asked for.
    const engine::Template* t = levels.levels[static_cast<std::size_t>(i)].Get();
    const std::string field = "levelSettings/levels/" + std::to_string(i);
    if (!t) {
      check.Error(field, "levels[" + std::to_string(i) + "] names no template");
    } else if (!t->RootComponentOf<Level>()) {
      check.Error(field, "level template '" + t->name() + "' has no Level component at its root");
    }
  }
  // Written as a negated comparison so that NaN is rejected along with zero and negatives.
  if (!(self.characterSettings.walkToFinishSpeed > 0.f))
    check.Error("characterSettings/walkToFinishSpeed",
                "walkToFinishSpeed must be above 0 (the walk to the finish takes distance / walkToFinishSpeed)");
  if (self.saveSettings.saveDelay < 0.f) check.Error("saveSettings/saveDelay", "saveDelay must not be negative");
}

}  // namespace Brightfold
