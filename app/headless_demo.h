#pragma once
// The headless runner's scene until the game's own exists: the engine's demo template (the same
// one the window shows), with a scripted click on its button so input, canvas dispatch and audio
// run too.
#include <iosfwd>

namespace app {
// Instantiates the demo; false (with the reason logged) when its template is missing.
bool BuildHeadlessDemo();
// Queues the scripted input for frame `frame` (a press on the button at frame 90, the release at 91).
void ScriptHeadlessDemo(int frame);
// One line describing the scene's state, printed by the headless runner once per second.
void DescribeHeadlessDemo(std::ostream& out);
}  // namespace app
