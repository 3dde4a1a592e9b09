#pragma once
// What every run of the game does before its first scene: register the content types of the
// framework and the program, load the content directory, and run the framework's start-up.
#include <ostream>
#include <string>

namespace engine {
class Engine;
}

namespace app {

// `dir`, or the built-in content directory when it is empty.
[[nodiscard]] std::string ContentRoot(const std::string& dir);
// Registers every content type the program knows (framework and program components).
void RegisterContentTypes();
// Loads `dir` (empty: the built-in content directory). Writes each error to `err` and returns
// false when there is any.
bool LoadContent(const std::string& dir, std::ostream& err);
// Runs the framework's start-up services; needs a running engine and loaded content.
void StartFramework();
// The preference store checkpoints to disk when the application pauses, loses focus or quits.
void WirePrefsToApplication(engine::Engine& engine);

}  // namespace app
