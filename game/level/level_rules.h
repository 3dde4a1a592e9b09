#pragma once
// Rules over the game's content as a whole, run by `validate` after every file loaded cleanly:
// what loads but cannot be won or plays wrong. Each error names the file, the place in it and the
// reason.
//
//   - the game scene holds the managers play needs (GameManager, LevelsManager, ...);
//   - the character's speeds are above 0 and sane, its carry-capacity table has entries of 1 or
//     more items, and no price or item value in the game's settings is negative;
//   - every level in the level list has a plot that turns into a finish (a template with a
//     LevelFinish): without one the level can never be won;
//   - no price in a level is beyond what the level can ever earn: its coin piles once, plus its
//     chargers' best reward for kMaxChargesToPay charges;
//   - the places of a level (plots, producers, piles, chargers, the spawn point) stand inside its
//     walls (of its objects holding several solid box colliders, the one spanning the most), when it
//     has walls;
//   - no collider in a level above the ground covers a quarter or more of the play area.
#include <string>

#include "engine/content/content.h"
#include "engine/content/content_error.h"

namespace Brightfold {

// The charges a price may need at most (with the level's best charge reward) before it counts as
// never payable: at a few seconds a charge, days of play.
inline constexpr long long kMaxChargesToPay = 100000;

void CheckGameContentRules(const engine::ContentDatabase& db, engine::ContentErrors& errors);

}  // namespace Brightfold
