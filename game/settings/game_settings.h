#pragma once
// GameSettings: the game's tunable values in one settings asset, in four sections (character,
// consumables, saving, levels). Components fetch it with ScriptableManager::GetSettingsAsset.
//
//   const auto& info = GameSettings::Get().consumablesSettings.GetInfoByType(ConsumableType::battery);
//
// The running game never changes it. Content rules (reported by `brightfold validate`): a level
// list that is not empty and holds Level templates, loopLevelsFromLevel within 1..number of
// levels, a walk-to-finish speed above 0, a save delay that is not negative.
#include <stdexcept>
#include <string>
#include <vector>

#include "core/bootstrap/scriptable_manager.h"
#include "engine/content/content_registry.h"
#include "engine/content/template.h"
#include "engine/object/object.h"
#include "engine/render/asset.h"
#include "game/settings/consumable_type.h"

namespace engine {
class Sprite;
}

namespace Brightfold {

struct CapacitySettings {
  int price = 0;     // coins to reach this level from the one before (never asked for level 0)
  int capacity = 0;  // items the character carries at this level

  static void Fields(engine::FieldVisitor& v, CapacitySettings& self) {
    v("price", self.price);
    v("capacity", self.capacity);
  }
};

struct CharacterSettings {
  float speed = 0.f;                      // walking speed
  float rotationLerp = 0.f;               // turning rate factor
  float additionalForwardRotation = 0.f;  // extra turn when facing the walking direction
  float walkToFinishSpeed = 0.f;          // speed of the walk to the finish after a win
  float purchaseDelay = 0.f;              // seconds between two payments into a purchasable place
  std::vector<CapacitySettings> capacitySettings;  // carried-stack capacity levels, index 0 first

  static void Fields(engine::FieldVisitor& v, CharacterSettings& self);
};

struct ConsumableInfo {
  std::string name;  // the kind's enumerator name, filled in by GameSettings::Validate
  ConsumableType consumableType = ConsumableType::soft_video;
  int priceValue = 0;                   // coins credited when picked up as currency
  engine::Ref<engine::Sprite> icon;     // picture in counters and place panels
  float moveToPickUpPointTime = 0.f;    // seconds: flight of a new item into its place's pile
  float moveToCharacterBagTime = 0.f;   // seconds: flight into the carried stack
  float moveToSpendPointTime = 0.f;     // seconds: flight to a spend place's point
  float characterPickUpDelay = 0.f;     // seconds between two pick-ups of this kind
  float characterSpendDelay = 0.f;      // seconds between two unloads of this kind

  static void Fields(engine::FieldVisitor& v, ConsumableInfo& self);
};

struct ConsumablesSettings {
  std::vector<ConsumableInfo> consumables;  // one per kind of carried item

  // The first entry of that kind. Throws std::out_of_range with the message
  // "No consumable with type <name> found in GameSettings." when there is none.
  [[nodiscard]] const ConsumableInfo& GetInfoByType(ConsumableType type) const;

  static void Fields(engine::FieldVisitor& v, ConsumablesSettings& self) { v("consumables", self.consumables); }
};

struct SaveSettings {
  float saveDelay = 0.f;  // seconds a delayed save waits after the last request

  static void Fields(engine::FieldVisitor& v, SaveSettings& self) { v("saveDelay", self.saveDelay); }
};

struct LevelSettings {
  int loopLevelsFromLevel = 1;                       // a level number from 1: where play loops back to
  std::vector<engine::Ref<engine::Template>> levels;  // level templates, level 1 first

  static void Fields(engine::FieldVisitor& v, LevelSettings& self) {
    v("loopLevelsFromLevel", self.loopLevelsFromLevel);
    v("levels", self.levels);
  }
};

class GameSettings : public Corvo::Scriptable::IAutoLoadableScriptable {
 public:
  CharacterSettings characterSettings;
  ConsumablesSettings consumablesSettings;
  SaveSettings saveSettings;
  LevelSettings levelSettings;

  // The packaged asset (throws engine::ContentMissing when there is none).
  [[nodiscard]] static GameSettings& Get() {
    return *Corvo::Scriptable::ScriptableManager::GetSettingsAsset<GameSettings>();
  }

  // Authoring correction, run while the asset is edited (never by the running game): a
  // loopLevelsFromLevel of 0 or less becomes 1; every consumable entry's name becomes the
  // enumerator name of its kind.
  void Validate();

  static void Fields(engine::FieldVisitor& v, GameSettings& self);
  static void CheckContent(const GameSettings& self, engine::ContentCheck& check);
};

}  // namespace Brightfold
