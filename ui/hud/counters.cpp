/*
 * Keeps item counters on the HUD in step with what the player's character carries. After a
 * generation reset a counter pulls its count from the character; in between, its count event
 * pushes new values, and both paths end in SetConsumablesCount. The abstract base handles creation
 * and teardown, while a derived class supplies the item type and the pair of calls that bind its
 * event.
 */
#include "ui/hud/counters.h"

#include <string>

#include "core/events/events.h"
#include "engine/canvas/graphic.h"
#include "engine/content/field_visitor.h"
#include "game/player/character.h"
#include "game/player/player_consumables_counter.h"
#include "game/player/player_manager.h"
#include "game/settings/game_settings.h"
#include "ui/overlays/text_holders.h"

namespace Brightfold::UI {

using Corvo::Events;
using Corvo::Handler;

void ConsumablesInfo::Subscribe() { Events::AfterGenerationReset += Handler(this, &ConsumablesInfo::Show); }

// The icon is picked once, here, so GetConsumableType must already give its lasting answer at
// creation.
void IConsumableCounterInfo::OnCreate() {
  Base::OnCreate();
  if (engine::Image* icon = consumableIcon.Get())
    icon->SetSprite(GameSettings::Get().consumablesSettings.GetInfoByType(GetConsumableType()).icon.Get());
  Events::AfterGenerationReset += Handler(this, &IConsumableCounterInfo::OnAfterGenerationReset);
  SubscribeOnConsumablesCountChangedEvent();
}

// Undoes OnCreate pair by pair: a subscription added there needs its removal here.
void IConsumableCounterInfo::OnDestroy() {
  Events::AfterGenerationReset -= Handler(this, &IConsumableCounterInfo::OnAfterGenerationReset);
  UnsubscribeOnConsumablesCountChangedEvent();
  Base::OnDestroy();
}

// A missing manager, character or counter component shows 0, and a negative count is raised to 0.
void IConsumableCounterInfo::OnAfterGenerationReset() {
  PlayerManager* players = PlayerManager::GetInstance();
  Character* character = players ? players->GetCharacter() : nullptr;
  auto* counter = character ? character->Get<PlayerConsumablesCounter>() : nullptr;
  // A type no counter tracks reads as none carried.
  SetConsumablesCount(counter ? std::max(0, counter->GetConsumablesCount(GetConsumableType())) : 0);
}

void IConsumableCounterInfo::SetConsumablesCount(int count) {
  if (Corvo::UI::ResizableTextHolder* label = infoText.Get()) label->SetText(std::to_string(count));
}

void IConsumableCounterInfo::Fields(engine::FieldVisitor& v, IConsumableCounterInfo& self) {
  v("consumableIcon", self.consumableIcon);
  v("infoText", self.infoText);
}

// The event's argument goes straight to SetConsumablesCount, so the character is not queried
// again.
void BatteryCounterInfo::SubscribeOnConsumablesCountChangedEvent() {
  Events::PlayerBatteryConsumablesCountChanged += Handler(this, &BatteryCounterInfo::SetConsumablesCount);
}

void BatteryCounterInfo::UnsubscribeOnConsumablesCountChangedEvent() {
  Events::PlayerBatteryConsumablesCountChanged -= Handler(this, &BatteryCounterInfo::SetConsumablesCount);
}

}  // namespace Brightfold::UI
