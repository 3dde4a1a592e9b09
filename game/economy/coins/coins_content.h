#pragma once
// Registers the coin balance's content types (CoinsManager). Calling it again is harmless.
namespace Brightfold {
void RegisterCoinsContent();
}
