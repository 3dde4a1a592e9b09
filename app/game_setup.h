#pragma once
// What every run of the game does before its first scene: register the content types of the
// framework and the program, load the content directory, and run the framework's start-up.
#include <ostream>
#include <string>

namespace app {

// Registers every content type the program knows (framework and program components).
void RegisterContentTypes();
// Loads `dir` (empty: the built-in content directory). Writes each error to `err` and returns
// false when there is any.
bool LoadContent(const std::string& dir, std::ostream& err);
// Runs the framework's start-up services; needs a running engine and loaded content.
void StartFramework();
// `brightfold setup-hashes DIR`: gives every saveable of every template in DIR a save hash that is
// unique within its template and rewrites the changed files. Returns the exit status.
int RunSetupHashes(const std::string& dir, std::ostream& out, std::ostream& err);

}  // namespace app
