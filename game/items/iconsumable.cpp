/*
 * Turns a holder and a slot number into either immediate transform writes or a set of tweens, and
 * tells the holder once the item has arrived. Each move takes the slot's values from the holder's
 * layout and, for a flight, the duration from the settings entry of the item's type. The helpers
 * record the slot in PositionIndex before the item starts to move, so a later shift down the
 * carried stack counts from the right number. Flights remember their holder by id and resolve it
 * on landing; a holder that no longer resolves is not notified.
 */
#include "game/items/iconsumable.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "core/pool/pools_manager.h"
#include "engine/loop/engine.h"
#include "engine/scene/transform.h"
#include "game/items/battery_consumable.h"
#include "game/items/indexable_position.h"
#include "game/items/soft_currency_consumable.h"
#include "game/items/video_soft_currency_consumable.h"
#include "game/player/bag/character_carryable_bag_ability.h"
#include "game/production/production_place.h"
#include "game/settings/game_settings.h"
#include "game/spending/spend_place.h"

namespace Brightfold {

using engine::Ease;

const ConsumablesSettings* IConsumable::settings = nullptr;

namespace {
// Clears only the cached pointer; the next LoadSettings call fetches the section again and adds
// the hook again.
void ResetSettings() { IConsumable::settings = nullptr; }
}  // namespace

const ConsumablesSettings& IConsumable::LoadSettings() {
  if (!settings) {
    engine::Engine::AddResetHook(&ResetSettings);
    settings = &GameSettings::Get().consumablesSettings;
  }
  return *settings;
}

void IConsumable::OnCreate() { LoadSettings(); }

// The type comes from the virtual GetConsumableType, so a subclass gets its own flight times
// without overriding any move.
const ConsumableInfo& IConsumable::GetInfo() { return LoadSettings().GetInfoByType(GetConsumableType()); }

void IConsumable::ForceMoveToCharacterPickUpPoint(ProductionPlace* place, int index) {
  MoveForceUtil(place->GetIndexablePosition(), index);
  place->OnConsumableReachedPickUpPoint(this);
}

void IConsumable::MoveToCharacterPickUpPoint(ProductionPlace* place, int index) {
  // The holder by id: a closure of two words is stored without an allocation.
  const engine::ObjectId target = place->id();
  // The item is listed by the place only when this callback runs. Until then the slot is reserved
  // but the item is still in the air.
  MoveUtil(place->GetIndexablePosition(), index, GetInfo().moveToPickUpPointTime, [this, target] {
    if (auto* p = static_cast<ProductionPlace*>(engine::Object::Resolve(target))) p->OnConsumableReachedPickUpPoint(this);
  });
}

void IConsumable::ForceMoveToCharacterBag(CharacterCarryableBagAbility* bag, int index) {
  MoveForceUtil(bag->GetIndexablePosition(), index);
  bag->OnConsumableReachedBag(this);
}

void IConsumable::MoveToCharacterBag(CharacterCarryableBagAbility* bag, int index) {
  const engine::ObjectId target = bag->id();
  MoveUtilInOut(bag->GetIndexablePosition(), index, GetInfo().moveToCharacterBagTime, [this, target] {
    if (auto* b = static_cast<CharacterCarryableBagAbility*>(engine::Object::Resolve(target))) b->OnConsumableReachedBag(this);
  });
}

void IConsumable::DecrementPositionHashInCharacterBag(CharacterCarryableBagAbility* bag) {
  // The number drops first, so the layout is asked for the new slot: an item in slot 5 is placed
  // at slot 4. The item must be above slot 0, as the number is not clamped here.
  --PositionIndex;
  IndexablePosition* layout = bag->GetIndexablePosition();
  SetLocalPosition(layout->GetIndexablePosition(PositionIndex));
  SetLocalRotation(layout->GetIndexableRotation(PositionIndex));
}

void IConsumable::ForceMoveToSpendPlacePoint(SpendPlace* place, int index) {
  MoveForceUtil(place->GetIndexablePosition(), index);
  place->OnConsumableReachedSpendPoint(this);
}

void IConsumable::MoveToSpendPlacePoint(SpendPlace* place, int index) {
  const engine::ObjectId target = place->id();
  MoveUtil(place->GetIndexablePosition(), index, GetInfo().moveToSpendPointTime, [this, target] {
    if (auto* p = static_cast<SpendPlace*>(engine::Object::Resolve(target))) p->OnConsumableReachedSpendPoint(this);
  });
}

void IConsumable::OnConsumed() { Corvo::Pool::PoolsManager::ReturnElement(this); }

// The parent is set first because re-parenting keeps the world position and so rewrites the local
// one; a local position set earlier would be lost.
void IConsumable::MoveForceUtil(IndexablePosition* layout, int index) {
  PositionIndex = index;
  SetParent(layout->GetIndexableParent(index));
  SetScale(layout->GetIndexableScale(index));
  SetLocalPosition(layout->GetIndexablePosition(index));
  SetLocalRotation(layout->GetIndexableRotation(index));
}

void IConsumable::MoveUtil(IndexablePosition* layout, int index, float time, std::function<void()> onFinish) {
  PositionIndex = index;
  SetParent(layout->GetIndexableParent(index));
  // All three legs last the same time, so the end of the rotation also marks the end of the move
  // and scale.
  Sequence({Scale(layout->GetIndexableScale(index), time).Ease(Ease::InSine)});
  Sequence({MoveLocal(layout->GetIndexablePosition(index), time).Ease(Ease::InSine)});
  RotateAndFinish(layout->GetIndexableRotation(index), time, std::move(onFinish));
}

void IConsumable::MoveUtilInOut(IndexablePosition* layout, int index, float time, std::function<void()> onFinish) {
  const engine::Vector3 p = layout->GetIndexablePosition(index);  // read before re-parenting
  PositionIndex = index;
  SetParent(layout->GetIndexableParent(index));
  Sequence({Scale(layout->GetIndexableScale(index), time).Ease(Ease::InSine)});
  Sequence({MoveLocalX(p.x, time).Ease(Ease::InSine)});
  Sequence({MoveLocalZ(p.z, time).Ease(Ease::InSine)});
  // Height has its own sequence so that it can follow a different curve from x and z. With time
  // 0.5 and a slot at y 1.0, the item rises to 1.2 in 0.35 s and drops to 1.0 in 0.15 s, landing
  // together with the other legs.
  Sequence({MoveLocalY(p.y + 0.2f, 0.7f * time).Ease(Ease::InSine),
            MoveLocalY(p.y, 0.3f * time).Ease(Ease::OutSine)});
  RotateAndFinish(layout->GetIndexableRotation(index), time, std::move(onFinish));
}

void IConsumable::RotateAndFinish(const engine::Quaternion& rotation, float time, std::function<void()> onFinish) {
  engine::Tween rotate = RotateLocal(rotation, time).Ease(Ease::InSine);
  // An empty function is left out of the sequence, since calling an empty std::function throws.
  if (onFinish) Sequence({rotate, OnFinish(std::move(onFinish))});
  else Sequence({rotate});
}

// The switch has no default, so compilers can warn when a new enumerator lacks a case; values
// outside the enum reach the throw.
std::type_index GetConsumableClassType(ConsumableType type) {
  switch (type) {
    case ConsumableType::soft_video: return std::type_index(typeid(VideoSoftCurrencyConsumable));
    case ConsumableType::soft: return std::type_index(typeid(SoftCurrencyConsumable));
    case ConsumableType::battery: return std::type_index(typeid(BatteryConsumable));
  }
  throw std::invalid_argument("Not found class type of " + ToString(type));
}

}  // namespace Brightfold
