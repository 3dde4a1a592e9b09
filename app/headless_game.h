#pragma once
// The game played headless by a script: the play bot presses the joystick, steers the character
// onto the level's unlock plate, lets go once the level is won, and waits through the walk to the
// finish and the splash. One line is printed for each phase of the level cycle it passes.
#include <cstdint>
#include <iosfwd>

namespace app {

struct HeadlessGameReport {
  int resets = 0;
  int starts = 0;
  int wins = 0;
  int arrivals = 0;
};

// Subscribes the phase printer to the running engine's events; call after the engine exists and
// before the game scene loads, so the first reset is reported too.
void WatchGamePhases(std::ostream& out);
// One frame of the play bot's input, queued for the next engine step.
void ScriptHeadlessGame();
[[nodiscard]] const HeadlessGameReport& GameReport();

}  // namespace app
