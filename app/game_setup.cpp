/*
 * Loads and checks the game content, reporting failures as text on the caller's stream, and
 * connects a running engine to the framework's start-up and the preference store. Main calls
 * LoadContent before it creates an engine, then WirePrefsToApplication and StartFramework before
 * the first scene.
 */
#include "app/game_setup.h"

#include "core/bootstrap/auto_loader.h"
#include "core/bootstrap/core_content.h"
#include "engine/content/content.h"
#include "engine/loop/engine.h"
#include "engine/prefs/prefs.h"
#include "game/game_content.h"

namespace app {

void RegisterContentTypes() {
  Corvo::RegisterCoreContent();
  Brightfold::RegisterGameContent();
}

std::string ContentRoot(const std::string& dir) { return dir.empty() ? std::string(BRIGHTFOLD_CONTENT_DIR) : dir; }

bool LoadContent(const std::string& dir, std::ostream& err) {
  RegisterContentTypes();
  const std::string root = ContentRoot(dir);
  if (engine::Content::Load(root)) {
    // A directory can load without errors and still lack what the game needs, so a clean load
    // alone does not return true.
    std::vector<std::string> missing;
    Brightfold::CheckGameContentPresent(engine::Content::Database(), missing);
    if (missing.empty()) return true;
    for (const auto& m : missing) err << "brightfold: " << root << ": " << m << "\n";
    err << "brightfold: " << root << " is not the game's content directory\n";
    return false;
  }
  const auto& errors = engine::Content::Database().errors();
  for (const auto& e : errors.list()) err << "brightfold: " << e.ToString() << "\n";
  err << "brightfold: content in " << root << " has " << errors.size() << " error(s); run `brightfold validate "
      << root << "` for the full report\n";
  return false;
}

void StartFramework() { Corvo::Core::AutoLoader::LoadAutoLoadableObjects(); }

void WirePrefsToApplication(engine::Engine& engine) {
  engine.AddApplicationListener([](const char* what, bool value) {
    std::string w = what;
    // The flag's sense differs by event: pause counts when true, focus when false, so resuming or
    // regaining focus writes nothing; quit ignores it.
    if ((w == "pause" && value) || (w == "focus" && !value) || w == "quit") engine::Prefs::Checkpoint();
  });
}

}  // namespace app
