/*
 * Tells the content registry about the item classes and slot layouts, giving each a string name
 * and the name of its parent type. It works through two families, consumables under IConsumable
 * and layouts under IndexablePosition, and in both the abstract parent goes in before the classes
 * that name it. The names are plain literals, so the compiler does not notice when one stops
 * matching its class or its parent.
 */
#include "game/items/items_content.h"

#include "engine/content/content_registry.h"
#include "game/items/battery_consumable.h"
#include "game/items/battery_conveyor_indexable_position.h"
#include "game/items/character_bag_indexable_position.h"
#include "game/items/iconsumable.h"
#include "game/items/indexable_position.h"
#include "game/items/pile_indexable_position.h"
#include "game/items/soft_currency_consumable.h"
#include "game/items/video_soft_currency_consumable.h"

namespace Brightfold {

void RegisterItemsContent() {
  using engine::ContentRegistry;
  ContentRegistry::RegisterAbstractComponent<IConsumable>("IConsumable", "PoolableElement");
  ContentRegistry::RegisterComponent<BatteryConsumable>("BatteryConsumable", "IConsumable");
  ContentRegistry::RegisterComponent<SoftCurrencyConsumable>("SoftCurrencyConsumable", "IConsumable");
  ContentRegistry::RegisterComponent<VideoSoftCurrencyConsumable>("VideoSoftCurrencyConsumable", "IConsumable");

  ContentRegistry::RegisterAbstractComponent<IndexablePosition>("IndexablePosition", "Base");
  ContentRegistry::RegisterComponent<CharacterBagIndexablePosition>("CharacterBagIndexablePosition",
                                                                   "IndexablePosition");
  // This middle type is registered as abstract because it leaves the scale, the rotation and the
  // local point to its subclasses. The two piles below name it as their parent, which keeps their
  // shared grid fields in one place.
  ContentRegistry::RegisterAbstractComponent<PileIndexablePosition>("PileIndexablePosition", "IndexablePosition");
  ContentRegistry::RegisterComponent<BatteryProducationIndexablePosition>("BatteryProducationIndexablePosition",
                                                                         "PileIndexablePosition");
  ContentRegistry::RegisterComponent<SoftProductionIndexablePosition>("SoftProductionIndexablePosition",
                                                                     "PileIndexablePosition");
  ContentRegistry::RegisterComponent<BatteryConveyorIndexablePosition>("BatteryConveyorIndexablePosition",
                                                                      "IndexablePosition");
}

}  // namespace Brightfold
