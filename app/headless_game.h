#pragma once
// The game played headless by a script: the play bot earns the level through the joystick, as a
// player would. It walks over coins lying on piles, stands on the cheapest plot once its balance
// pays what the plot still owes, unloads carried batteries standing at a spend place, and
// otherwise collects batteries at the fullest pile; once the finish is bought it lets go and
// waits through the walk to the finish and the splash. One line is printed for each phase of the
// level cycle, each purchase and each change of goal.
#include <cstdint>
#include <iosfwd>

namespace app {

struct HeadlessGameReport {
  int resets = 0;
  int starts = 0;
  int wins = 0;
  int arrivals = 0;
  int purchases = 0;    // plots bought in play
  long long coinsEarned = 0;
};

// Subscribes the phase printer to the running engine's events; call after the engine exists and
// before the game scene loads, so the first reset is reported too.
void WatchGamePhases(std::ostream& out);
// One frame of the play bot's input, queued for the next engine step.
void ScriptHeadlessGame();
[[nodiscard]] const HeadlessGameReport& GameReport();

}  // namespace app
