#pragma once
// Registers the carried stack as a content type.

namespace Brightfold {

void RegisterBagContent();

}  // namespace Brightfold
