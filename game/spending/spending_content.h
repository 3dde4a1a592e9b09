#pragma once
// Registers the spending room's content types: spend places and their conveyor helper, labels and
// capacity upgrade, chargers and their indicator, the vehicle kinds and their parts.

namespace Brightfold {

void RegisterSpendingContent();

}  // namespace Brightfold
