#pragma once
// CharacterPurchaseAbility: pays coins into the plot the character stands on. Every physics step,
// for each plot in trigger contact: when the plot is not bought, the character stands and the
// "tm" cooldown has ended, it pays min(batch, still owed, balance) with a notifying decrease and
// starts the cooldown (purchaseDelay). A balance of 0 pays nothing and starts no cooldown; a
// decrease that could not be stored pays nothing either. Each payment saves at once, in one store
// transaction with the coins it took, so no kill can take the coins without the plot's record.
#include <string_view>

#include "core/base/base.h"
#include "engine/object/object.h"
#include "game/settings/game_settings.h"

namespace Brightfold {

class Character;
class PurchasablePlace;

class CharacterPurchaseAbility : public Corvo::Core::Base {
 public:
  static constexpr std::string_view TimeoutSequenceId = "tm";

  void OnCreate() override;
  void OnTriggerStay(engine::Collider* other) override;

  void TryPurchase(PurchasablePlace* place);
  [[nodiscard]] bool IsTimeOutRunning() { return ContainsSequence(TimeoutSequenceId); }
  void RunTimeout();

 private:
  engine::Ref<Character> character;
  CharacterSettings settings;
};

}  // namespace Brightfold
