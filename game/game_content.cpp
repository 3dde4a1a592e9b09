#include "game/game_content.h"

namespace Brightfold {

void RegisterGameContent() {}

}  // namespace Brightfold
