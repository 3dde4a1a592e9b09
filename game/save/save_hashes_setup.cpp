/*
 * Numbers saveables from 0 in hierarchy order, on live objects or in a template's JSON file, and
 * checks that hashes are present and unique. The file route takes order, active flags and
 * effective hashes from the loaded template through CollectTemplateSaveables, but makes its edits
 * in a freshly parsed copy of the JSON, addressed by the pointers recorded at load. The database
 * must therefore match the file as it stands on disk. RunSetupSaveHashes loads the content, runs
 * that edit and reports the result.
 */
#include "game/save/save_hashes_setup.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/content/content_registry.h"
#include "engine/content/template.h"
#include "engine/object/scene_object.h"
#include "game/save/isaveable.h"
#include "game/save/template_saveables.h"

namespace Brightfold {

void SaveHashesSetup::SetupHashes() {
  std::vector<ISaveable*> saveables;
  sceneObject()->GetAllInChildren<ISaveable>(saveables, false);
  for (std::size_t i = 0; i < saveables.size(); ++i) saveables[i]->saveHash = std::to_string(i);
}

namespace {

std::string Describe(const TemplateSaveable& s) {
  return s.typeName + " on '" + (s.path.empty() ? std::string("(root)") : s.path) + "'";
}

// The override of instance node `node` for the component of type `typeName` on the object at
// `path`; a new one (with empty fields) is appended when the node has none.
nlohmann::ordered_json& OverrideOf(nlohmann::ordered_json& node, const std::string& path, const std::string& typeName) {
  // Indexing adds a null "overrides" member when the node has none, which the next line turns into
  // an array.
  nlohmann::ordered_json& overrides = node["overrides"];
  if (!overrides.is_array()) overrides = nlohmann::ordered_json::array();
  for (auto& ov : overrides)
    if (ov.is_object() && ov.value("path", std::string()) == path && ov.value("type", std::string()) == typeName) return ov;
  overrides.push_back({{"path", path}, {"type", typeName}, {"fields", nlohmann::ordered_json::object()}});
  return overrides.back();
}

}  // namespace

void CheckSaveHashes(const engine::Template& t, engine::ContentCheck& check) {
  const std::vector<TemplateSaveable> saveables = CollectTemplateSaveables(t);
  // Points into saveables, which stays unchanged while the map lives. The first holder of a hash
  // keeps its entry, so hashes "0", "1", "0", "0" give two errors, both naming the first saveable.
  // Inactive saveables count here too, although the numbering skips them.
  std::map<std::string, const TemplateSaveable*> byHash;
  for (const TemplateSaveable& s : saveables) {
    if (!s.hashIsText) continue;  // the field reader already reports a saveHash that is not text
    if (s.saveHash.empty()) {
      check.Error(s.pointer, "saveable " + Describe(s) + " has no save hash (saveHash is empty)");
      continue;
    }
    auto [it, added] = byHash.emplace(s.saveHash, &s);
    if (!added)
      check.Error(s.pointer, "save hash \"" + s.saveHash + "\" of " + Describe(s) + " is already used by " +
                                 Describe(*it->second) + "; save hashes must be unique within a template");
  }
}

SetupHashesResult SetupSaveHashesInFile(const engine::ContentDatabase& db, const std::string& nameOrPath) {
  SetupHashesResult result;
  const engine::Template* t = db.GetTemplate(nameOrPath);
  if (!t) {
    result.error = "no template '" + nameOrPath + "' in " + db.directory();
    return result;
  }
  std::filesystem::path file;
  std::string error;
  if (!db.ResolvePath(t->relativePath(), file, error)) {
    result.error = error;
    return result;
  }
  // The ordered variant keeps the members in file order, so a rewrite does not shuffle the keys.
  nlohmann::ordered_json doc;
  {
    // The inner scope closes this stream before the same file is opened for writing below.
    std::ifstream in(file);
    if (!in) {
      result.error = "cannot read " + file.string();
      return result;
    }
    try {
      doc = nlohmann::ordered_json::parse(in);
    } catch (const nlohmann::json::exception& e) {
      result.error = file.string() + " is not valid JSON: " + e.what();
      return result;
    }
  }

  int next = 0;
  for (const TemplateSaveable& s : CollectTemplateSaveables(*t)) {
    if (!s.active) {
      result.skipped.push_back(s.path + " (" + s.typeName + ")");
      continue;
    }
    // The number is used up even when the file already holds it; inactive saveables use none.
    // Active, inactive, active thus gives "0", skipped, "1".
    const std::string hash = std::to_string(next++);
    ++result.numbered;
    // An own hash that already matches is left alone. A matching hash that is merely inherited
    // still gets an override, so renumbering the nested template later does not change it here.
    if (s.saveHash == hash && s.hashIsText && (!s.instance || s.setByOverride)) continue;
    if (!s.instance) {
      // pointer is ".../components/<i>/fields/saveHash"
      doc[nlohmann::ordered_json::json_pointer(s.pointer)] = hash;
    } else {
      // The edit goes to the outermost instance node in this file; the nested template's own file
      // is not touched.
      nlohmann::ordered_json& node = doc[nlohmann::ordered_json::json_pointer(s.instance->pointer)];
      OverrideOf(node, s.pathInInstance, s.typeName)["fields"]["saveHash"] = hash;
    }
    result.changed = true;
  }
  if (result.changed) {
    std::ofstream out(file, std::ios::trunc);
    out << doc.dump(2) << "\n";
    if (!out) {
      result.error = "cannot write " + file.string();
      return result;
    }
  }
  result.ok = true;
  return result;
}

int RunSetupSaveHashes(const std::string& dir, const std::string& nameOrPath, std::ostream& out, std::ostream& err) {
  engine::ContentDatabase db;
  db.Load(dir);
  // Missing and repeated hashes are what this command renumbers, so they are not listed. The
  // filter goes by text: the messages of CheckSaveHashes must keep the words "save hash".
  for (const auto& e : db.errors().list())
    if (e.message.find("save hash") == std::string::npos) err << e.ToString() << "\n";
  const SetupHashesResult result = SetupSaveHashesInFile(db, nameOrPath);
  if (!result.ok) {
    err << "setup-hashes: " << result.error << "\n";
    return 1;
  }
  out << "setup-hashes: " << nameOrPath << ": " << result.numbered << (result.numbered == 1 ? " saveable" : " saveables")
      << " numbered, " << (result.changed ? "file rewritten" : "file unchanged") << "\n";
  for (const std::string& s : result.skipped) out << "  inactive, left as it was: " << s << "\n";
  return 0;
}

}  // namespace Brightfold
