#pragma once
// Registers the upgrade stations' base and the upgrades manager as content types.

namespace Brightfold {

void RegisterUpgradesContent();

}  // namespace Brightfold
