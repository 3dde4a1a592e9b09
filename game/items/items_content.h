#pragma once
// Registers the consumables and the slot layouts as content types.

namespace Brightfold {

void RegisterItemsContent();

}  // namespace Brightfold
