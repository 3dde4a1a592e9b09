#pragma once
// UpgradesManager: upgrade stations of a level stay switched off until the second place of that
// level is bought. Each AfterGenerationReset sets the count of bought places to 0 and switches
// upgrades off; each PlacePurchased counts one, and the second switches them on. Places restored as
// bought at level load raise PlacePurchased too, so a reloaded level with two bought places has
// its upgrades active at once.
#include "core/base/base_singleton.h"

namespace engine {
class SceneObject;
}

namespace Brightfold {

class UpgradesManager : public Corvo::Utils::BaseSingleton<UpgradesManager> {
 public:
  void OnCreate() override;

  [[nodiscard]] int GetPurchasesCount() const { return purchasesCount; }

 private:
  void OnAfterGenerationReset();
  void OnPlacePurchased(engine::SceneObject* place);

  int purchasesCount = 0;
};

}  // namespace Brightfold
