#pragma once
// SaveHashesSetup: authoring helper placed on a template's root. SetupHashes gives every active
// ISaveable at or below it, in hierarchy order, the saveHash "0", "1", "2", ... The running game
// never calls it.
//
// Authoring on files (for a `brightfold` command): SetupSaveHashesInFile numbers the saveables of
// one template file the same way, from the loaded content: components written in the file get
// their "saveHash" field, components that come from a nested template get an override on the
// instance node. The file is rewritten only when something changed.
//
// Content rule (CheckSaveHashes, run by `brightfold validate` on every template): every saveable
// of a template, nested instances included, has a non-empty save hash unique within the template.
#include <ostream>
#include <string>
#include <vector>

#include "core/base/base.h"

namespace engine {
class Template;
class ContentCheck;
class ContentDatabase;
}  // namespace engine

namespace Brightfold {

class SaveHashesSetup : public Corvo::Core::Base {
 public:
  void SetupHashes();
};

struct SetupHashesResult {
  bool ok = false;              // the file was read (and written, when changed)
  bool changed = false;         // the file was rewritten
  int numbered = 0;             // saveables given a hash
  std::vector<std::string> skipped;  // inactive saveables left as they were ("path (Type)")
  std::string error;            // why it failed
};

// Numbers the saveables of template `nameOrPath` of the loaded database `db` and rewrites its file
// (2-space indented JSON) when a hash changed.
[[nodiscard]] SetupHashesResult SetupSaveHashesInFile(const engine::ContentDatabase& db, const std::string& nameOrPath);

// The command behind it: loads content directory `dir` (types already registered), numbers the
// saveables of template `nameOrPath`, prints what it did to `out` (or why not to `err`) and
// returns the exit status (0 done, 1 failed). Errors of the content other than missing or repeated
// save hashes are listed but do not stop it.
int RunSetupSaveHashes(const std::string& dir, const std::string& nameOrPath, std::ostream& out, std::ostream& err);

// The content rule: one error per saveable without a hash and per hash used twice.
void CheckSaveHashes(const engine::Template& t, engine::ContentCheck& check);

}  // namespace Brightfold
