#include "app/game_setup.h"

#include "core/bootstrap/auto_loader.h"
#include "core/bootstrap/core_content.h"
#include "engine/content/content.h"
#include "engine/content/template.h"
#include "game/game_content.h"
#include "game/save/save_hashes_setup.h"

namespace app {

void RegisterContentTypes() {
  Corvo::RegisterCoreContent();
  Brightfold::RegisterGameContent();
}

bool LoadContent(const std::string& dir, std::ostream& err) {
  RegisterContentTypes();
  const std::string root = dir.empty() ? std::string(BRIGHTFOLD_CONTENT_DIR) : dir;
  if (engine::Content::Load(root)) return true;
  const auto& errors = engine::Content::Database().errors();
  for (const auto& e : errors.list()) err << "brightfold: " << e.ToString() << "\n";
  err << "brightfold: content in " << root << " has " << errors.size() << " error(s); run `brightfold validate "
      << root << "` for the full report\n";
  return false;
}

void StartFramework() { Corvo::Core::AutoLoader::LoadAutoLoadableObjects(); }

int RunSetupHashes(const std::string& dir, std::ostream& out, std::ostream& err) {
  if (!LoadContent(dir, err)) return 1;
  int failed = 0, changed = 0;
  const std::vector<engine::Template*> roots = engine::Content::TemplatesWithRoot<Brightfold::SaveHashesSetup>();
  for (engine::Template* t : roots) {
    const Brightfold::SetupHashesResult r = Brightfold::SetupSaveHashesInFile(engine::Content::Database(), t->relativePath());
    if (!r.ok) {
      err << "brightfold: " << t->displayPath() << ": " << r.error << "\n";
      ++failed;
      continue;
    }
    if (r.changed) ++changed;
    out << t->displayPath() << ": " << r.numbered << " saveable(s) numbered" << (r.changed ? ", file rewritten" : ", unchanged")
        << "\n";
    for (const std::string& s : r.skipped) out << "  left as it was (inactive): " << s << "\n";
  }
  out << roots.size() << " template(s) with a SaveHashesSetup root, " << changed << " rewritten, " << failed
      << " failed\n";
  return failed ? 1 : 0;
}

}  // namespace app
