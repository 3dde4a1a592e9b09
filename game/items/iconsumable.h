#pragma once
// IConsumable: one pooled item that moves between holders (a production place's pile, the carried
// stack, a spend place's conveyor). It carries only its slot number in its latest holder's layout;
// the holder reserves the slot when it sends the item and lists the item when the item reports its
// arrival. Forced moves report at once; flights report from their last tween's finish step, so at
// the earliest on the tween library's next update.
//
// Flight shapes (all tweens sine ease-in unless said otherwise):
//   MoveForceUtil  – parent (keeping the world position), scale, local position and rotation at once.
//   MoveUtil       – parent at once, then scale, local position and local rotation over t as three
//                    sequences side by side; the rotation's sequence then calls the callback.
//   MoveUtilInOut  – as MoveUtil, but local y rises to the slot + 0.2 over 0.7 t and falls back over
//                    0.3 t (ease-out), so the item hops into the carried stack.
// A move does not stop the tweens of an earlier move on the same item.
#include <functional>
#include <typeindex>

#include "core/pool/poolable_element.h"
#include "engine/math/math.h"
#include "game/settings/consumable_type.h"

namespace Brightfold {

class CharacterCarryableBagAbility;
struct ConsumablesSettings;
class IndexablePosition;
class ProductionPlace;
class SpendPlace;
struct ConsumableInfo;

class IConsumable : public Corvo::Pool::PoolableElement {
 public:
  // The slot number in the layout of the item's latest holder.
  int PositionIndex = 0;

  // The consumables section of the game settings, fetched by the first item created; cleared at
  // every engine start so a reloaded content set is read again.
  static const ConsumablesSettings* settings;

  // Creation step: loads `settings` if it is not loaded yet.
  void OnCreate() override;

  [[nodiscard]] virtual ConsumableType GetConsumableType() = 0;
  // Whether picking the item up needs a free place in the carried stack.
  [[nodiscard]] virtual bool IsNeedToCheckBagFull() = 0;

  virtual void ForceMoveToCharacterPickUpPoint(ProductionPlace* place, int index);
  virtual void MoveToCharacterPickUpPoint(ProductionPlace* place, int index);
  virtual void ForceMoveToCharacterBag(CharacterCarryableBagAbility* bag, int index);
  virtual void MoveToCharacterBag(CharacterCarryableBagAbility* bag, int index);
  // One slot down in the carried stack, at once (local position and rotation; parent and scale kept).
  virtual void DecrementPositionHashInCharacterBag(CharacterCarryableBagAbility* bag);
  virtual void ForceMoveToSpendPlacePoint(SpendPlace* place, int index);
  virtual void MoveToSpendPlacePoint(SpendPlace* place, int index);
  // Used up: back to the pool.
  virtual void OnConsumed();

  void MoveForceUtil(IndexablePosition* layout, int index);
  void MoveUtil(IndexablePosition* layout, int index, float time, std::function<void()> onFinish);
  void MoveUtilInOut(IndexablePosition* layout, int index, float time, std::function<void()> onFinish);

  // The settings entry of this item's type (throws when the settings have none).
  [[nodiscard]] const ConsumableInfo& GetInfo();


 private:
  // `settings`, fetched first if it is not loaded yet.
  static const ConsumablesSettings& LoadSettings();
  // The rotation leg of a flight, then the callback (if any).
  void RotateAndFinish(const engine::Quaternion& rotation, float time, std::function<void()> onFinish);
};

// The item class of a type: soft_video -> VideoSoftCurrencyConsumable, soft -> SoftCurrencyConsumable,
// battery -> BatteryConsumable. Any other value throws std::invalid_argument with
// "Not found class type of <name or number>".
[[nodiscard]] std::type_index GetConsumableClassType(ConsumableType type);

}  // namespace Brightfold
