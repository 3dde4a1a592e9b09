#pragma once
// Registers the production places, producers, production upgrades, the Ferris wheel and the
// producer markers as content types.

namespace Brightfold {

void RegisterProductionContent();

}  // namespace Brightfold
