#pragma once

namespace Brightfold {

// Plots, their labels and the pop-in of bought places.
void RegisterPurchaseContent();

}  // namespace Brightfold
