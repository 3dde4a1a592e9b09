#pragma once
// A small scene that exercises the frame loop until the game's own scene exists: a ground,
// spinning crates and an orbiting marker driven by a routine.
#include <iosfwd>

namespace app {
void BuildHeadlessDemo();
// One line describing the scene's state, printed by the headless runner once per second.
void DescribeHeadlessDemo(std::ostream& out);
}  // namespace app
