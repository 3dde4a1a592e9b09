#include "game/settings/game_settings.h"

#include <sstream>

#include "engine/content/content_registry.h"
#include "engine/render/texture.h"
#include "engine/render/asset.h"
#include "game/settings/level.h"
#include "game/settings/content_bounds.h"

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

const ConsumableInfo& ConsumablesSettings::GetInfoByType(ConsumableType type) const {
  for (const ConsumableInfo& info : consumables)
    if (info.consumableType == type) return info;
  throw std::out_of_range("No consumable with type " + ToString(type) + " found in GameSettings.");
}

void GameSettings::Validate() {
  if (levelSettings.loopLevelsFromLevel <= 0) levelSettings.loopLevelsFromLevel = 1;
  for (ConsumableInfo& info : consumablesSettings.consumables) info.name = ToString(info.consumableType);
}

void GameSettings::Fields(engine::FieldVisitor& v, GameSettings& self) {
  v("characterSettings", self.characterSettings);
  v("consumablesSettings", self.consumablesSettings);
  v("saveSettings", self.saveSettings);
  v("levelSettings", self.levelSettings);
}

namespace {
std::string SpeedText(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}
}  // namespace

void GameSettings::CheckContent(const GameSettings& self, engine::ContentCheck& check) {
  const LevelSettings& levels = self.levelSettings;
  const int count = static_cast<int>(levels.levels.size());
  if (count == 0) {
    check.Error("levelSettings/levels", "the level list is empty: at least one level template is needed");
  } else if (levels.loopLevelsFromLevel < 1 || levels.loopLevelsFromLevel > count) {
    check.Error("levelSettings/loopLevelsFromLevel",
                "loopLevelsFromLevel is " + std::to_string(levels.loopLevelsFromLevel) + ": it must be a level number from 1 to " +
                    std::to_string(count) + " (the number of levels)");
  }
  for (int i = 0; i < count; ++i) {
    const engine::Template* t = levels.levels[static_cast<std::size_t>(i)].Get();
    const std::string field = "levelSettings/levels/" + std::to_string(i);
    if (!t) {
      check.Error(field, "levels[" + std::to_string(i) + "] names no template");
    } else if (!t->RootComponentOf<Level>()) {
      check.Error(field, "level template '" + t->name() + "' has no Level component at its root");
    }
  }
  const CharacterSettings& character = self.characterSettings;
  for (const auto& [field, speed] : {std::pair<const char*, float>{"speed", character.speed},
                                     std::pair<const char*, float>{"walkToFinishSpeed", character.walkToFinishSpeed}})
    if (!(speed > 0.f && speed <= kMaxWalkSpeed))
      check.Error(std::string("characterSettings/") + field,
                  std::string(field) + " is " + SpeedText(speed) + ": a walking speed is above 0 and at most " +
                      SpeedText(kMaxWalkSpeed) + " m/s (0 or less never gets anywhere)");
  if (character.capacitySettings.empty())
    check.Error("characterSettings/capacitySettings",
                "the carry-capacity table is empty: the character could carry nothing (entry 0 is the starting capacity)");
  for (std::size_t i = 0; i < character.capacitySettings.size(); ++i) {
    const CapacitySettings& entry = character.capacitySettings[i];
    const std::string at = "characterSettings/capacitySettings/" + std::to_string(i);
    if (entry.capacity < 1 || entry.capacity > kMaxPlaceItems)
      check.Error(at + "/capacity", "capacity is " + std::to_string(entry.capacity) + ": the character carries 1 to " +
                                        std::to_string(kMaxPlaceItems) + " items");
    if (entry.price < 0) check.Error(at + "/price", "price must not be negative (buying it would pay coins)");
  }
  const auto& consumables = self.consumablesSettings.consumables;
  for (std::size_t i = 0; i < consumables.size(); ++i)
    if (consumables[i].priceValue < 0)
      check.Error("consumablesSettings/consumables/" + std::to_string(i) + "/priceValue",
                  "priceValue must not be negative (picking the item up would take coins)");
  if (self.saveSettings.saveDelay < 0.f) check.Error("saveSettings/saveDelay", "saveDelay must not be negative");
}

}  // namespace Brightfold
