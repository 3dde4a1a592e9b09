/*
 * Loads a folder of content files into a database of named assets and checks the templates before
 * anything is built from them. Load lists and sorts the files, runs the registered loaders, parses
 * templates, creates settings objects, links names, expands templates into Shapes and then checks
 * fields, overrides and loops, in an order where later steps use tables filled by earlier ones.
 * Problems found in the files collect in errors_ instead of ending the load, so one run can report
 * many of them. The assets belong to owned_; the lookup tables hold plain pointers to them, and
 * Clear drops both. Content keeps one such database for the whole process.
 */
#include "engine/content/content.h"

#include <algorithm>
#include <set>
#include <fstream>
#include <sstream>

#include "engine/content/content_json.h"
#include "engine/content/engine_types.h"
#include "engine/content/json_field_reader.h"
#include "engine/content/template.h"
#include "engine/content/template_reader.h"
#include "engine/log/log.h"
#include "engine/object/component.h"
#include "engine/object/layers.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The whole suffix is cut from the file name to get the asset's name, so "menu.template.json"
// gives "menu", not "menu.template".
constexpr std::string_view kTemplateSuffix = ".template.json";
constexpr std::string_view kSettingsSuffix = ".asset.json";

// The suffix must leave at least one character in front of it, so a string equal to the suffix
// does not match.
bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() > suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string FileName(const std::string& relativePath) {
  auto slash = relativePath.rfind('/');
  return slash == std::string::npos ? relativePath : relativePath.substr(slash + 1);
}

// Compares path elements, not characters, so with the root /data the path /database/x is outside
// although its text begins the same. Both paths must already be canonical, since "..", links and
// relative parts are not resolved here. The root counts as inside itself.
bool IsInside(const fs::path& root, const fs::path& p) {
  auto r = root.begin(), pe = p.begin();
  for (; r != root.end(); ++r, ++pe) {
    if (pe == p.end() || *r != *pe) {
      // A trailing empty element (root given with a final '/') matches the end.
      if (r->empty() && std::next(r) == root.end()) return true;
      return false;
    }
  }
  return true;
}

bool ReadFile(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  // An empty file sets the fail bit on ss, not on in, so testing in.bad() alone lets an empty file
  // count as read, with empty text. On failure `out` keeps its old value.
  ss << in.rdbuf();
  if (in.bad()) return false;
  out = ss.str();
  return true;
}

// Splits "a/b/c" into its names; false for empty segments ("a//b", "/a", "a/").
bool SplitPath(std::string_view path, std::vector<std::string_view>& out) {
  // An empty path gives no segments and succeeds, which callers take as the root object. The
  // segments are views into `path`, so the text must outlive them. For "a/" the last search starts
  // at the end of the text and yields an empty segment, hence false.
  out.clear();
  if (path.empty()) return true;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = path.find('/', start);
    std::string_view seg = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (seg.empty()) return false;
    out.push_back(seg);
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

std::string TypeNames(const std::vector<const ContentType*>& types) {
  std::string out;
  for (const ContentType* t : types) out += (out.empty() ? "" : ", ") + t->name;
  return out;
}

}  // namespace

// The objects and component types of a template with its nested instances expanded, used to check
// references and overrides before anything is built.
struct ContentDatabase::Shape {
  std::string name;
  bool rect = false;
  // The transform type comes first, then the components in file order. For an instance, the nested
  // template's components precede the ones the instance adds, and lookups that take the first
  // match depend on this order.
  std::vector<const ContentType*> components;
  std::vector<Shape> children;
  std::size_t ownChildrenStart = 0;  // children before this index come from a nested template

  // The object at `path`, or nullptr with `error` naming the first segment that does not resolve.
  const Shape* Find(std::string_view path, std::string& error) const {
    std::vector<std::size_t> indices;
    return Locate(path, indices, error) ? At(indices) : nullptr;
  }
  // The child indices leading from this object to the one at `path`; false with `error` as Find.
  bool Locate(std::string_view path, std::vector<std::size_t>& indices, std::string& error) const {
    // Cleared first, so the caller can reuse the vector. After a failure it may hold the steps
    // that did resolve, so it must not be used then.
    indices.clear();
    std::vector<std::string_view> segs;
    if (!SplitPath(path, segs)) {
      error = "malformed path '" + std::string(path) + "' (names separated by '/', \"\" for the root)";
      return false;
    }
    // Walks down one name at a time, and `walked` keeps the names passed so far for the messages.
    // With root "Menu" and path "Panel/Icon", a missing Icon is reported as 'Menu/Panel' has no
    // child 'Icon', followed by the children that do exist.
    const Shape* at = this;
    std::string walked = name;
    for (auto seg : segs) {
      const Shape* next = nullptr;
      int matches = 0;
      // The search goes on after the first match to count the others. Sibling names may repeat in
      // a template, but a reference through a repeated name is refused instead of quietly taking
      // the first.
      for (std::size_t i = 0; i < at->children.size(); ++i)
        if (at->children[i].name == seg) {
          if (!next) {
            next = &at->children[i];
            indices.push_back(i);
          }
          ++matches;
        }
      if (!next) {
        std::string names;
        for (const auto& c : at->children) names += (names.empty() ? "" : ", ") + c.name;
        error = "reference '" + std::string(path) + "' does not resolve: '" + walked + "' has no child '" +
                std::string(seg) + "'" + (names.empty() ? " (it has no children)" : " (children: " + names + ")");
        return false;
      }
      if (matches > 1) {
        error = "reference '" + std::string(path) + "' is ambiguous: '" + walked + "' has " + std::to_string(matches) +
                " children named '" + std::string(seg) + "'";
        return false;
      }
      walked += '/';
      walked += seg;
      at = next;
    }
    return true;
  }
  // The object the indices of Locate lead to, or nullptr when they no longer fit.
  const Shape* At(const std::vector<std::size_t>& indices) const {
    // No indices lead to this object itself. Indices are kept rather than pointers because a Shape
    // is copied into the templates that nest it and moves when its parent's child list grows; a
    // position still holds after that.
    const Shape* at = this;
    for (std::size_t i : indices) {
      if (i >= at->children.size()) return nullptr;
      at = &at->children[i];
    }
    return at;
  }
  Shape* AtMutable(const std::vector<std::size_t>& indices) { return const_cast<Shape*>(At(indices)); }
};

// ---- resolvers ---------------------------------------------------------------------------------

namespace {

// Looks the name up, lets the slot test the object found, and stores it when `assign` is true. An
// empty return means success, otherwise it is the error text. With `assign` false the same checks
// run and the field is left alone.
std::string AssignAsset(const ContentDatabase& db, std::string_view name, const AssetRefSlot& slot, bool assign) {
  std::string error;
  Asset* a = db.FindAsset(slot.declared, slot.settings, name, error);
  if (!a) return error;
  // The lookup goes by asset kind, which can be wider than the field's type: settings assets of
  // different types share one kind. The slot has the last word, and the message names the object's
  // dynamic type next to the declared one.
  if (!slot.accepts(a)) {
    const ContentType* actual = ContentRegistry::FindType(std::type_index(typeid(*a)));
    const ContentType* wanted = ContentRegistry::FindType(slot.declared);
    return "'" + std::string(name) + "' is " + (actual ? "a " + actual->name : std::string("another kind of asset")) +
           ", not " + (wanted ? "a " + wanted->name : std::string("what this field holds"));
  }
  if (assign) slot.assign(slot.ref, a);
  return {};
}

}  // namespace

class ContentDatabase::StaticResolver final : public FieldResolver {
 public:
  // Checks references against a template's Shape without setting them, because the real objects do
  // not exist yet. When `refs` is given, resolved references to templates are also recorded there,
  // for CheckTemplateLoops. It borrows the database, the scope and the list, so it must not
  // outlive them.
  StaticResolver(const ContentDatabase& db, const Shape& scope, std::vector<TemplateFieldRef>* refs = nullptr,
                 const Template* from = nullptr, std::string pointer = {})
      : db_(db), scope_(scope), refs_(refs), from_(from), pointer_(std::move(pointer)) {}
  std::string ResolveObject(std::string_view path, const ContentType* type, const ObjectRefSlot&) override {
    std::string error;
    const Shape* target = scope_.Find(path, error);
    if (!target) return error;
    // Without a required type, it is enough that the object exists.
    if (!type) return {};
    for (const ContentType* c : target->components)
      if (c->IsA(*type)) return {};
    return "object '" + (path.empty() ? scope_.name : std::string(path)) + "' has no " + type->name +
           " component (it has: " + TypeNames(target->components) + ")";
  }
  std::string ResolveAsset(std::string_view name, const AssetRefSlot& slot) override {
    std::string error = AssignAsset(db_, name, slot, false);
    // Recorded only for fields declared as Template, after the name has resolved. The pointer is
    // the one given to the constructor, so a loop reported later points at the component's fields
    // object, not at the single field.
    if (error.empty() && refs_ && slot.declared == std::type_index(typeid(Template))) {
      std::string ignored;
      if (auto* to = dynamic_cast<const Template*>(db_.FindAsset(slot.declared, false, name, ignored)))
        refs_->push_back({from_, to, pointer_});
    }
    return error;
  }

 private:
  const ContentDatabase& db_;
  const Shape& scope_;
  std::vector<TemplateFieldRef>* refs_;
  const Template* from_;
  std::string pointer_;
};

class ContentDatabase::SettingsResolver final : public FieldResolver {
 public:
  // Settings are read into their real objects, so asset references are assigned here, unlike in
  // StaticResolver. This needs the assets that fields may name to be registered first, which is
  // why Load reads settings fields in a later step than it creates the objects.
  explicit SettingsResolver(const ContentDatabase& db) : db_(db) {}
  std::string ResolveObject(std::string_view, const ContentType*, const ObjectRefSlot&) override {
    return "a settings asset cannot refer to objects inside a template; name the template or an asset instead";
  }
  std::string ResolveAsset(std::string_view name, const AssetRefSlot& slot) override {
    return AssignAsset(db_, name, slot, true);
  }

 private:
  const ContentDatabase& db_;
};

// ---- loader context ----------------------------------------------------------------------------

class ContentDatabase::LoadContext final : public AssetLoadContext {
 public:
  // Made for one file and used during that file's load call. It keeps references to the file and a
  // view of the loader's suffix, so it must not be kept after the call.
  LoadContext(ContentDatabase& db, const AssetFile& file, std::string_view suffix)
      : db_(db), file_(file), suffix_(suffix) {}
  // A loader may add several assets from one file. An asset without a name takes the file's, so
  // two unnamed assets of the same kind from one file clash in AddEntry, where the second is
  // reported and dropped. A null asset is ignored without an error.
  void Add(std::unique_ptr<Asset> asset, std::type_index type) override {
    if (!asset) return;
    const AssetKind* kind = ContentRegistry::FindAssetKind(type);
    if (!kind) {
      Error("", std::string("the loader made an asset of a type with no registered kind (") + type.name() + ")");
      return;
    }
    std::string name = asset->name().empty() ? file_.name : asset->name();
    db_.AddEntry(std::move(asset), kind, std::move(name), file_.relativePath, suffix_);
  }
  void Error(std::string pointer, std::string message) override {
    db_.errors_.Add(file_.displayPath, std::move(pointer), std::move(message));
  }
  // Sees what is registered so far: assets of earlier phases, of files earlier in path order
  // within the same phase, and built-in ones. A loader that needs another loader's assets must
  // therefore have a later phase or be sure of that order.
  Asset* Find(std::type_index type, std::string_view nameOrPath, std::string& error) override {
    return db_.FindAsset(type, false, nameOrPath, error);
  }

 private:
  ContentDatabase& db_;
  const AssetFile& file_;
  std::string_view suffix_;
};

// ---- database ----------------------------------------------------------------------------------

ContentDatabase::ContentDatabase() = default;
ContentDatabase::~ContentDatabase() { Clear(); }

// The tables that point at assets, entries and template nodes go first, the owners last. Pointers
// to assets, entries or shapes taken from this database are invalid afterwards. Load calls this
// too, so loading twice starts from nothing.
void ContentDatabase::Clear() {
  shapes_.clear();
  shapeState_.clear();
  overrideTargets_.clear();
  templateFieldRefs_.clear();
  byName_.clear();
  entries_.clear();
  templates_.clear();
  settings_.clear();
  settingsByType_.clear();
  // Free in reverse load order: later assets may refer to earlier ones.
  while (!owned_.empty()) owned_.pop_back();
  errors_.Clear();
}

// The path as given to Load plus the relative one, with forward slashes, so that messages show the
// folder the way the caller wrote it.
std::string ContentDatabase::Display(const std::string& relativePath) const {
  return (fs::path(directory_) / relativePath).generic_string();
}

// A check of the text alone, without touching the disk. It refuses an empty path, a leading slash
// or backslash, a colon as second character and any segment that is exactly "..". A name such as
// "a..b" passes, since whole segments are compared.
bool ContentDatabase::CheckRelativePath(std::string_view path, std::string& error) {
  if (path.empty()) {
    error = "empty path";
    return false;
  }
  if (path.front() == '/' || path.front() == '\\' || (path.size() > 1 && path[1] == ':')) {
    error = "path '" + std::string(path) + "' leaves the content root (absolute paths are not allowed)";
    return false;
  }
  std::size_t start = 0;
  // The bound includes the end of the text so that an empty last segment is still looked at. In
  // "a/.." the segments start at 0 and 2; the next start is 5, past the length of 4, and ends the
  // loop.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") {
      error = "path '" + std::string(path) + "' leaves the content root ('..' is not allowed)";
      return false;
    }
    start = end + 1;
  }
  return true;
}

bool ContentDatabase::ResolvePath(std::string_view relativePath, fs::path& out, std::string& error) const {
  if (!CheckRelativePath(relativePath, error)) return false;
  std::error_code ec;
  // The text check cannot see links, so the path is resolved on disk and compared with the root
  // once more. weakly_canonical also accepts a path whose last parts do not exist, so success does
  // not mean that the file is there. `out` is set on success only.
  fs::path p = fs::weakly_canonical(root_ / fs::path(std::string(relativePath)), ec);
  if (ec || !IsInside(root_, p)) {
    error = "path '" + std::string(relativePath) + "' leaves the content root";
    return false;
  }
  out = p;
  return true;
}

// Registers an asset under its kind and name and takes ownership. On a duplicate the first asset
// stays, the new one is destroyed on return and false comes back, so a caller holding a raw
// pointer must drop it then.
bool ContentDatabase::AddEntry(std::unique_ptr<Asset> asset, const AssetKind* kind, std::string name,
                               const std::string& relativePath, std::string_view suffix) {
  auto& names = byName_[kind];
  if (auto it = names.find(name); it != names.end()) {
    errors_.Add(Display(relativePath), "",
                "duplicate " + kind->name + " name '" + name + "': " + it->second->displayPath + " and " +
                    Display(relativePath) + " (names are unique per kind)");
    return false;
  }
  asset->SetName(name);
  // Entries are allocated one by one because byName_ keeps their addresses while entries_ grows.
  auto e = std::make_unique<Entry>();
  e->asset = asset.get();
  e->kind = kind;
  e->name = std::move(name);
  e->relativePath = relativePath;
  // The path without its suffix, so "ui/menu.template.json" can also be named "ui/menu".
  e->stemPath = EndsWith(relativePath, suffix) ? relativePath.substr(0, relativePath.size() - suffix.size()) : relativePath;
  e->displayPath = Display(relativePath);
  names.emplace(e->name, e.get());
  entries_.push_back(std::move(e));
  owned_.push_back(std::move(asset));
  return true;
}

const ContentDatabase::Entry* ContentDatabase::FindEntry(const AssetKind& kind, std::string_view nameOrPath) const {
  auto k = byName_.find(&kind);
  if (k == byName_.end()) return nullptr;
  // A plain name takes the direct lookup. A text with a slash or a dot is first compared with the
  // paths of the kind's entries, with and without suffix, and then tried as a name, since asset
  // names may contain dots. If one file made several assets of the kind, its path gives the first
  // one the table reaches.
  if (nameOrPath.find('/') == std::string_view::npos && nameOrPath.find('.') == std::string_view::npos) {
    auto it = k->second.find(nameOrPath);
    return it == k->second.end() ? nullptr : it->second;
  }
  for (const auto& [n, e] : k->second)
    if (e->relativePath == nameOrPath || e->stemPath == nameOrPath) return e;
  auto it = k->second.find(nameOrPath);
  return it == k->second.end() ? nullptr : it->second;
}

Asset* ContentDatabase::FindAsset(std::string_view kindName, std::string_view nameOrPath) const {
  const AssetKind* kind = ContentRegistry::FindAssetKind(kindName);
  if (!kind) return nullptr;
  std::string error;
  return FindAsset(kind->type, kind->name == "settings", nameOrPath, error);
}

Asset* ContentDatabase::FindAsset(std::type_index type, bool settings, std::string_view nameOrPath,
                                  std::string& error) const {
  // Settings assets are filed under the one SettingsAsset kind whatever their concrete type, so
  // the result can be of another settings type than the one asked for. AssignAsset catches that
  // through the slot.
  const AssetKind* kind = settings ? ContentRegistry::FindAssetKind(std::type_index(typeid(SettingsAsset)))
                                   : ContentRegistry::FindAssetKind(type);
  if (!kind) {
    error = std::string("no asset kind is registered for this field's type (") + type.name() + ")";
    return nullptr;
  }
  // Gives a path that leaves the root its own message instead of a plain "no such name". An empty
  // name does not get here, which keeps the hint about null below.
  if (nameOrPath.find('/') != std::string_view::npos || nameOrPath.find("..") != std::string_view::npos) {
    if (!CheckRelativePath(nameOrPath, error)) return nullptr;
  }
  if (nameOrPath.empty()) {
    error = "empty " + kind->name + " name (use null for none)";
    return nullptr;
  }
  // Loaded content comes before built-in assets, so a file can replace a built-in asset by using
  // its name.
  if (const Entry* e = FindEntry(*kind, nameOrPath)) return e->asset;
  if (kind->hasBuiltin && kind->hasBuiltin(nameOrPath) && kind->builtin) {
    if (Asset* a = kind->builtin(nameOrPath)) return a;
  }
  error = "no " + kind->name + " named '" + std::string(nameOrPath) + "'";
  return nullptr;
}

std::vector<std::pair<std::string, std::size_t>> ContentDatabase::Counts() const {
  std::vector<std::pair<std::string, std::size_t>> out;
  for (const AssetKind* k : ContentRegistry::AssetKinds()) {
    auto it = byName_.find(k);
    if (it != byName_.end() && !it->second.empty()) out.emplace_back(k->name, it->second.size());
  }
  return out;
}

SettingsAsset* ContentDatabase::TryGetSettings(std::type_index type) const {
  // Matches the exact concrete type the asset was created with. Asking for a base type does not
  // find an asset of a derived one.
  auto it = settingsByType_.find(type);
  return it == settingsByType_.end() ? nullptr : it->second;
}

// For callers that cannot go on without the settings: it throws ContentMissing instead of
// returning null, with one text for an unregistered type and another for a type that has no file.
SettingsAsset& ContentDatabase::GetSettings(std::type_index type) const {
  if (SettingsAsset* s = TryGetSettings(type)) return *s;
  const ContentType* t = ContentRegistry::FindType(type);
  if (!t) throw ContentMissing(std::string("settings type ") + type.name() + " is not registered with the content registry");
  throw ContentMissing("no settings asset of type '" + t->name + "' in " + (directory_.empty() ? "the content" : directory_) +
                       " (add a *.asset.json file whose \"type\" is \"" + t->name + "\")");
}

SettingsAsset& ContentDatabase::GetSettings(std::string_view typeName) const {
  const ContentType* t = ContentRegistry::FindType(typeName);
  if (!t || t->kind != ContentTypeKind::Settings)
    throw ContentMissing("'" + std::string(typeName) + "' is not a registered settings type");
  return GetSettings(t->type);
}

Template* ContentDatabase::GetTemplate(std::string_view nameOrPath) const {
  // Looks at loaded entries and ignores built-in assets, and gives null when nothing matches. The
  // cast relies on the Template kind holding nothing but Template objects.
  const AssetKind* kind = ContentRegistry::FindAssetKind(std::type_index(typeid(Template)));
  const Entry* e = kind ? FindEntry(*kind, nameOrPath) : nullptr;
  return e ? static_cast<Template*>(e->asset) : nullptr;
}

std::vector<Template*> ContentDatabase::TemplatesWithRoot(std::string_view typeName) const {
  std::vector<Template*> out;
  for (Template* t : templates_)
    if (t->RootComponentOf(typeName)) out.push_back(t);
  return out;
}

// ---- loading -----------------------------------------------------------------------------------

bool ContentDatabase::Load(const std::string& dir) {
  // Type and kind lookups below go through the registry, so the engine's own types have to be in
  // it before the first file is read.
  RegisterEngineComponents();
  Clear();
  directory_ = dir;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    errors_.Add(dir, "", fs::exists(dir, ec) ? "not a directory" : "content directory does not exist");
    return false;
  }
  // Kept canonical because IsInside compares resolved link targets with it element by element.
  root_ = fs::weakly_canonical(fs::absolute(dir), ec);
  for (const auto& problem : ContentRegistry::CheckRegistrations()) errors_.Add("", "", "content registry: " + problem);

  // Every file under the root, by relative path.
  std::vector<std::string> files;
  fs::recursive_directory_iterator it(root_, fs::directory_options::skip_permission_denied, ec), end;
  if (ec) errors_.Add(dir, "", "cannot list the directory: " + ec.message());
  // The calls on single entries share `ec`, but increment sets it anew before the loop tests it. A
  // failure on one entry therefore skips that entry, while a failure to move on ends the listing
  // and is reported below.
  for (; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    std::string rel = entry.path().lexically_relative(root_).generic_string();
    std::string fname = entry.path().filename().string();
    // Names starting with a dot are skipped and such folders are not entered. This also keeps out
    // a file called just ".template.json", whose asset name would be empty.
    if (!fname.empty() && fname[0] == '.') {
      if (entry.is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    // A link to a file inside the root is loaded under the link's own path. One that leads outside
    // is an error, even if it points to a folder.
    if (entry.is_symlink(ec)) {
      std::error_code tec;
      fs::path target = fs::weakly_canonical(entry.path(), tec);
      if (tec) {
        errors_.Add(Display(rel), "", "cannot follow the link: " + tec.message());
        continue;
      }
      if (!IsInside(root_, target)) {
        errors_.Add(Display(rel), "", "path leaves the content root (a link to " + target.generic_string() + ")");
        continue;
      }
      if (fs::is_directory(target, tec)) continue;  // links to folders are not followed
    }
    if (entry.is_regular_file(ec)) files.push_back(rel);
  }
  if (ec) errors_.Add(dir, "", "cannot list the directory: " + ec.message());
  // Directory order differs between systems. Sorting makes the load order, and with it which of
  // two duplicates is kept, the same everywhere.
  std::sort(files.begin(), files.end());

  // Sort the files by what reads them.
  std::vector<std::pair<const FileLoaderEntry*, std::string>> assetFiles;
  std::vector<std::string> templateFiles, settingsFiles;
  for (const auto& rel : files) {
    // The two built-in suffixes are tested before the registered loaders, so a loader for a
    // broader suffix cannot take these files. Unclaimed .json files are reported, which catches a
    // misspelled suffix; unclaimed files of other types are passed over without a message.
    if (EndsWith(rel, kTemplateSuffix)) templateFiles.push_back(rel);
    else if (EndsWith(rel, kSettingsSuffix)) settingsFiles.push_back(rel);
    else if (const FileLoaderEntry* l = ContentRegistry::FindFileLoader(rel)) assetFiles.emplace_back(l, rel);
    else if (EndsWith(rel, ".json")) {
      std::string known = "*.asset.json, *.template.json";
      for (const FileLoaderEntry* f : ContentRegistry::FileLoaders())
        if (EndsWith(f->suffix, ".json")) known += ", *" + f->suffix;
      errors_.Add(Display(rel), "", "unknown kind of content file (known: " + known + ")");
    }
  }
  // Stable, so files of the same phase stay in path order.
  std::stable_sort(assetFiles.begin(), assetFiles.end(),
                   [](const auto& a, const auto& b) { return a.first->phase < b.first->phase; });

  // 1. Asset files, phase by phase.
  for (const auto& [loader, rel] : assetFiles) {
    AssetFile file;
    file.relativePath = rel;
    std::string fname = FileName(rel);
    file.name = fname.substr(0, fname.size() - loader->suffix.size());
    file.displayPath = Display(rel);
    if (!ReadFile(root_ / rel, file.bytes)) {
      errors_.Add(file.displayPath, "", "cannot read the file");
      continue;
    }
    LoadContext ctx(*this, file, loader->suffix);
    // A loader that throws costs its own file an error and the load goes on. Assets it added
    // before throwing stay registered.
    try {
      loader->load(file, ctx);
    } catch (const std::exception& e) {
      ctx.Error("", e.what());
    }
  }

  // 2. Templates (structure only), then settings assets (created, fields read later).
  for (const auto& rel : templateFiles) {
    std::string bytes;
    if (!ReadFile(root_ / rel, bytes)) errors_.Add(Display(rel), "", "cannot read the file");
    else LoadTemplateFile(rel, bytes);
  }
  // Settings objects are registered now, but their fields wait here until templates and all
  // settings assets exist, so two settings assets can refer to each other whatever their file
  // order.
  std::vector<std::pair<SettingsAsset*, json>> pendingSettings;
  for (const auto& rel : settingsFiles) {
    std::string bytes;
    if (!ReadFile(root_ / rel, bytes)) errors_.Add(Display(rel), "", "cannot read the file");
    else LoadSettingsFile(rel, bytes, pendingSettings);
  }

  // 3. Link templates: nested templates, component types and layers; then their shapes.
  for (Template* t : templates_) LinkNode(*t, t->root_);
  for (Template* t : templates_) {
    std::vector<const Template*> stack;
    if (const Shape* s = ShapeOf(*t, stack)) t->rootTypes_ = s->components;
  }

  // 4. Settings fields (they may name any asset, template or other settings asset).
  for (auto& [settings, fields] : pendingSettings) {
    // The list holds base pointers, so the concrete type comes from the object itself. With
    // SettingsAsset's type the fields of the derived class would be missed.
    const ContentType* type = ContentRegistry::FindType(std::type_index(typeid(*settings)));
    std::string display = Display(settings->sourcePath());
    SettingsResolver resolver(*this);
    JsonFieldReader reader(fields, display, "/fields", errors_, resolver, true);
    ContentCheck check;
    try {
      reader.Read(*type, *settings);
      type->Check(*settings, check);
    } catch (const std::exception& e) {
      errors_.Add(display, "/fields", "reading the fields of " + type->name + " failed: " + e.what());
    }
    for (const auto& issue : check.issues())
      errors_.Add(display, issue.field.empty() ? "/fields" : "/fields/" + issue.field, issue.message);
  }

  // 5. Template fields and overrides, each checked against its template's shape.
  for (Template* t : templates_) {
    auto s = shapes_.find(t);
    if (s == shapes_.end() || !s->second) continue;
    // The shape is passed twice: as the scope in which references resolve, which stays the whole
    // template, and as the root's own shape, which narrows as the walk goes down.
    ValidateNode(*t, t->root_, *s->second, *s->second);
  }

  // 6. No template may make itself again, through nested instances and template fields together.
  CheckTemplateLoops();

  // 7. Rules over whole templates.
  for (const TemplateRule* rule : ContentRegistry::TemplateRules()) {
    // Rules also run on templates that already have errors, so a check must cope with a node whose
    // nested template did not resolve.
    for (Template* t : templates_) {
      ContentCheck check;
      try {
        rule->check(*t, check);
      } catch (const std::exception& e) {
        errors_.Add(t->displayPath(), "", "the rule '" + rule->name + "' failed: " + e.what());
      }
      for (const auto& issue : check.issues()) errors_.Add(t->displayPath(), issue.field, issue.message);
    }
  }
  return errors_.empty();
}

void ContentDatabase::LoadTemplateFile(const std::string& rel, const std::string& bytes) {
  std::string display = Display(rel);
  TemplateParseResult parsed = TemplateReader::Parse(bytes, display);
  // Messages are kept whether or not the parse succeeded; only a failed parse stops the template
  // from being registered.
  errors_.Append(parsed.errors);
  if (!parsed.ok) return;
  std::string fname = FileName(rel);
  std::string name = fname.substr(0, fname.size() - kTemplateSuffix.size());
  auto t = std::make_unique<Template>(name, rel, display, std::move(parsed.root), this);
  Template* raw = t.get();
  const AssetKind* kind = ContentRegistry::FindAssetKind(std::type_index(typeid(Template)));
  // The raw pointer is valid only if AddEntry kept the template, so it joins templates_ under that
  // condition.
  if (AddEntry(std::move(t), kind, name, rel, kTemplateSuffix)) templates_.push_back(raw);
}

void ContentDatabase::LoadSettingsFile(const std::string& rel, const std::string& bytes,
                                       std::vector<std::pair<SettingsAsset*, json>>& pending) {
  std::string display = Display(rel);
  json doc;
  ContentJsonError error;
  if (!ParseContentJson(bytes, doc, error)) {
    errors_.Add(display, error.pointer, error.message);
    return;
  }
  if (!doc.is_object()) {
    errors_.Add(display, "", std::string("expected a settings object {\"type\": ..., \"fields\": {...}}, got ") +
                                 TemplateReader::KindName(doc));
    return;
  }
  std::string typeName;
  bool hasType = false;
  for (const auto& [key, value] : doc.items()) {
    // Keys that begin with '$' are skipped without an error. An unknown key is reported but does
    // not stop the asset from being created.
    if (!key.empty() && key[0] == '$') continue;
    if (key == "type") {
      if (value.is_string()) {
        typeName = value.get<std::string>();
        hasType = true;
      } else {
        errors_.Add(display, "/type", std::string("expected string, got ") + TemplateReader::KindName(value));
      }
    } else if (key == "fields") {
      if (!value.is_object()) errors_.Add(display, "/fields", std::string("expected object, got ") + TemplateReader::KindName(value));
    } else {
      errors_.Add(display, JoinPointer("", key), "unknown key '" + key + "' in settings asset (known: type, fields)");
    }
  }
  if (!hasType) {
    if (!doc.contains("type")) errors_.Add(display, "", "settings asset has no \"type\"");
    return;
  }
  const ContentType* type = ContentRegistry::FindType(typeName);
  if (!type || type->kind != ContentTypeKind::Settings) {
    errors_.Add(display, "/type",
                type ? "'" + typeName + "' is a component type, not a settings type" : "unknown settings type '" + typeName + "'");
    return;
  }
  if (!type->instantiable || !type->create) {
    errors_.Add(display, "/type", "settings type '" + typeName + "' is abstract; name one of its concrete types");
    return;
  }
  // The check is by type, not by name: two files with different names but the same type clash
  // here, while equal file names in different folders clash in AddEntry.
  if (!type->allowMultiple) {
    if (SettingsAsset* other = TryGetSettings(type->type)) {
      errors_.Add(display, "/type",
                  "duplicate settings asset of type '" + typeName + "': " + Display(other->sourcePath()) + " and " + display +
                      " (one asset per settings type)");
      return;
    }
  }
  std::unique_ptr<Object> made;
  try {
    made = type->create();
  } catch (const std::exception& e) {
    errors_.Add(display, "/type", "creating a " + typeName + " failed: " + e.what());
    return;
  }
  // A registered type could create some other Object. While the cast is untested `made` still owns
  // the object, so the early return frees it; ownership passes to an Asset pointer only after
  // that.
  auto* settings = dynamic_cast<SettingsAsset*>(made.get());
  if (!settings) {
    errors_.Add(display, "/type", "settings type '" + typeName + "' does not make a SettingsAsset");
    return;
  }
  made.release();
  std::unique_ptr<Asset> owned(settings);
  // Set before registration because duplicate messages and the later reading of the fields take
  // the file's name from here.
  settings->sourcePath_ = rel;
  std::string fname = FileName(rel);
  std::string name = fname.substr(0, fname.size() - kSettingsSuffix.size());
  const AssetKind* kind = ContentRegistry::FindAssetKind(std::type_index(typeid(SettingsAsset)));
  if (!AddEntry(std::move(owned), kind, name, rel, kSettingsSuffix)) return;
  settings_.push_back(settings);
  settingsByType_.emplace(type->type, settings);
  // The fields are copied because `doc` ends with this function. Missing fields, or fields that
  // are not an object, become a null value, so the asset still goes through its check in Load.
  pending.emplace_back(settings, doc.contains("fields") && doc["fields"].is_object() ? doc["fields"] : json());
}

void ContentDatabase::LinkNode(Template& t, TemplateNode& node) {
  const std::string& file = t.displayPath();
  auto linkLayer = [&](const std::optional<std::string>& name, const std::optional<int>& index, int& out,
                       const std::string& pointer) {
    // The index is applied first and the name second, so the name wins if both are given. With an
    // unknown name the layer keeps the index, or its earlier value when there is none.
    if (index) out = *index;
    if (name) {
      int l = Layers::NameToLayer(*name);
      if (l < 0) errors_.Add(file, JoinPointer(pointer, "layer"), "unknown layer '" + *name + "'");
      else out = l;
    }
  };
  linkLayer(node.layerName, node.layerIndex, node.layer, node.pointer);
  if (!node.templateName.empty()) {
    node.nested = GetTemplate(node.templateName);
    if (!node.nested) {
      std::string error;
      // The path check picks the better message: "../x" is reported as leaving the content root, a
      // plain misspelling as a missing template.
      if (!CheckRelativePath(node.templateName, error)) errors_.Add(file, JoinPointer(node.pointer, "template"), error);
      else errors_.Add(file, JoinPointer(node.pointer, "template"), "no template named '" + node.templateName + "'");
    }
  }
  for (auto& ov : node.overrides) linkLayer(ov.layerName, ov.layerIndex, ov.layer, ov.pointer);
  for (const auto& c : node.components) {
    const ContentType* type = ContentRegistry::FindType(c.type);
    std::string at = JoinPointer(c.pointer, "type");
    // Reports component types that cannot be placed. BuildShape and ValidateNode skip the same
    // components without a word, so each has one message instead of several.
    if (!type) errors_.Add(file, at, "unknown component type '" + c.type + "'");
    else if (type->kind != ContentTypeKind::Component)
      errors_.Add(file, at, "'" + c.type + "' is a settings type, not a component type");
    else if (type->IsA("Transform"))
      errors_.Add(file, at, "every object has its " + c.type + "; set it with \"transform\" or \"rect\"");
    else if (!type->instantiable)
      errors_.Add(file, at, "component type '" + c.type + "' is a base type and cannot be placed");
  }
  for (auto& child : node.children) LinkNode(t, child);
}

const ContentDatabase::Shape* ContentDatabase::ShapeOf(const Template& t, std::vector<const Template*>& stack) {
  // 0 is not visited, 1 is being built, 2 is done. A template nested in many places is built once
  // and copied from then on. Meeting state 1 means that the template was reached again from inside
  // itself.
  int& state = shapeState_[&t];
  if (state == 2) return shapes_[&t].get();
  if (state == 1) return nullptr;  // a loop; the caller reports it
  state = 1;
  stack.push_back(&t);
  auto shape = std::make_unique<Shape>();
  // The const_cast is needed because BuildShape clears a nested pointer that closes a loop, which
  // changes the template.
  BuildShape(t, const_cast<Template&>(t).root_, *shape, stack);
  stack.pop_back();
  shapeState_[&t] = 2;
  auto& slot = shapes_[&t];
  slot = std::move(shape);
  return slot.get();
}

// Fills `out` with the node as it will look when made: a copy of the nested template's shape with
// the overrides' renames applied, or a plain object, then the node's own name, components and
// children.
void ContentDatabase::BuildShape(const Template& t, TemplateNode& node, Shape& out, std::vector<const Template*>& stack) {
  const bool isRoot = &node == &t.root_;
  if (node.nested) {
    const Shape* inner = ShapeOf(*node.nested, stack);
    if (!inner) {
      std::string chain;
      // The stack holds the templates being built, outermost first. If A nests B and B nests A, it
      // is A, B when A turns up again, and the text reads A -> B -> A.
      for (const Template* s : stack) chain += s->name() + " -> ";
      errors_.Add(t.displayPath(), JoinPointer(node.pointer, "template"),
                  "template '" + node.nested->name() + "' contains itself (" + chain + node.nested->name() + ")");
      // Cuts the loop, so later walks over nested pointers end. The node then goes on as a plain
      // object in the branch below.
      node.nested = nullptr;
    } else {
      out = *inner;
      if (node.rect && !out.rect)
        errors_.Add(t.displayPath(), JoinPointer(node.pointer, "rect"),
                    "\"rect\" on an instance of '" + node.nested->name() + "', whose root has no RectTransform");
      // Each override's path names the object as earlier overrides of this instance left it; a
      // rename takes effect at once, so later overrides and the template's references use the new name.
      for (const auto& ov : node.overrides) {
        OverrideTarget& target = overrideTargets_[&ov];
        // Resolved now and stored, because names change as the overrides go on. If the first
        // override renames "Icon" to "Badge", the second must say "Badge", yet the first one's
        // indices still lead to the same object in the finished shape. A failed path leaves its
        // error for ValidateNode to report.
        if (!out.Locate(ov.path, target.indices, target.error)) continue;
        if (ov.name)
          if (Shape* renamed = out.AtMutable(target.indices)) renamed->name = *ov.name;
      }
    }
  }
  if (!node.nested) {
    out.name = isRoot ? t.name() : Template::kUnnamedChildName;
    out.rect = node.rect;
    // The transform counts as a component, so a reference that asks for a Transform resolves on a
    // plain object.
    out.components = {ContentRegistry::FindType(node.rect ? "RectTransform" : "Transform")};
  }
  if (node.name) out.name = *node.name;
  for (const auto& c : node.components) {
    const ContentType* type = ContentRegistry::FindType(c.type);
    if (type && type->kind == ContentTypeKind::Component && type->instantiable) out.components.push_back(type);
  }
  // Children of the nested template come first, the node's own after them. If the nested root has
  // two children, this is 2 and the node's first own child gets index 2. Overrides were located
  // before this point, so they cannot reach the node's own children.
  out.ownChildrenStart = out.children.size();
  for (auto& child : node.children) BuildShape(t, child, out.children.emplace_back(), stack);
}

void ContentDatabase::ValidateComponent(const Template& t, const ContentType& type, const json& fields,
                                        const std::string& pointer, const Shape& scope, bool onlyGivenFields) {
  if (!type.create) return;
  ContentCheck check;
  try {
    // Reads the fields into a throwaway object, so bad values and broken rules show up at load
    // time and not when an instance is made. The resolver checks references without setting them;
    // the object is destroyed at the end of the block.
    std::unique_ptr<Object> scratch = type.create();
    StaticResolver resolver(*this, scope, &templateFieldRefs_, &t, pointer);
    JsonFieldReader reader(fields, t.displayPath(), pointer, errors_, resolver, false);
    reader.Read(type, *scratch);
    type.Check(*scratch, check);
  } catch (const std::exception& e) {
    errors_.Add(t.displayPath(), pointer, "checking the fields of " + type.name + " failed: " + e.what());
  }
  for (const auto& issue : check.issues()) {
    // An override's scratch copy holds only the values the override gives; the other fields are
    // the nested template's, checked in its own file, so only rules on given fields are reported.
    if (onlyGivenFields) {
      // The part before the first slash is the top-level field, so an issue at "colors/2" counts
      // if the override gives "colors". An issue without a field concerns the component as a whole
      // and is left out for overrides.
      const std::string first = issue.field.substr(0, issue.field.find('/'));
      if (first.empty() || !fields.is_object() || !fields.contains(first)) continue;
    }
    errors_.Add(t.displayPath(), issue.field.empty() ? pointer : pointer + "/" + issue.field, issue.message);
  }
}

// Walks the template's nodes and their shapes side by side. `scope` stays the root's shape, since
// references are paths from the root, while `here` is the shape of this node.
void ContentDatabase::ValidateNode(const Template& t, const TemplateNode& node, const Shape& scope, const Shape& here) {
  const std::string& file = t.displayPath();
  for (const auto& c : node.components) {
    const ContentType* type = ContentRegistry::FindType(c.type);
    if (!type || type->kind != ContentTypeKind::Component || !type->instantiable) continue;
    if (c.enabled && !type->IsA("Behaviour"))
      errors_.Add(file, JoinPointer(c.pointer, "enabled"), "'" + c.type + "' is not a Behaviour and cannot be disabled");
    ValidateComponent(t, *type, c.fields, JoinPointer(c.pointer, "fields"), scope);
  }
  // Also true for an instance whose nested pointer BuildShape cleared because of a loop. Its shape
  // is a plain object, so checking the overrides would add misleading errors.
  const bool unresolvedInstance = !node.templateName.empty() && !node.nested;
  for (const auto& ov : node.overrides) {
    if (unresolvedInstance) break;  // already reported: the template does not exist
    auto located = overrideTargets_.find(&ov);
    if (located == overrideTargets_.end()) continue;  // the instance's shape was not built
    if (!located->second.error.empty()) {
      errors_.Add(file, JoinPointer(ov.pointer, "path"), located->second.error);
      continue;
    }
    const Shape* target = here.At(located->second.indices);
    if (!target) continue;
    if (ov.placement.HasRect() && !target->rect)
      errors_.Add(file, JoinPointer(ov.pointer, "rect"), "object '" + target->name + "' has no RectTransform");
    if (ov.type.empty()) continue;
    const ContentType* named = ContentRegistry::FindType(ov.type);
    if (!named || named->kind != ContentTypeKind::Component) {
      errors_.Add(file, JoinPointer(ov.pointer, "type"), "unknown component type '" + ov.type + "'");
      continue;
    }
    const ContentType* concrete = nullptr;
    // An override may name a base type. The first component that fits is taken, in the order of
    // the shape, and its fields are checked against that component's concrete type.
    for (const ContentType* ct : target->components)
      if (ct->IsA(*named)) {
        concrete = ct;
        break;
      }
    if (!concrete) {
      errors_.Add(file, JoinPointer(ov.pointer, "type"),
                  "object '" + target->name + "' has no " + ov.type + " component (it has: " + TypeNames(target->components) + ")");
      continue;
    }
    if (!concrete->create) {
      errors_.Add(file, JoinPointer(ov.pointer, "type"),
                  concrete->name + " has no fields to override; set placement with \"transform\" or \"rect\"");
      continue;
    }
    ValidateComponent(t, *concrete, ov.fields, JoinPointer(ov.pointer, "fields"), scope, true);
  }
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    // Skips the children that came from the nested template; they are checked with their own
    // template.
    std::size_t at = here.ownChildrenStart + i;
    if (at < here.children.size()) ValidateNode(t, node.children[i], scope, here.children[at]);
  }
}

// Builds a graph of templates with an edge for a nested instance and one for a template named in a
// component field, then searches it for loops. The field edges come from ValidateComponent, so it
// must run after all templates are validated.
void ContentDatabase::CheckTemplateLoops() {
  if (templateFieldRefs_.empty()) return;  // loops of nested instances alone are reported with the shapes
  struct Edge {
    const Template* to;
    std::string pointer;
    bool field;
  };
  std::map<const Template*, std::vector<Edge>> edges;
  for (Template* t : templates_) {
    std::vector<const TemplateNode*> open = {&t->root()};
    while (!open.empty()) {
      const TemplateNode* n = open.back();
      open.pop_back();
      if (n->nested) edges[t].push_back({n->nested, JoinPointer(n->pointer, "template"), false});
      for (const auto& c : n->children) open.push_back(&c);
    }
  }
  for (const auto& r : templateFieldRefs_) edges[r.from].push_back({r.to, r.pointer, true});

  // Depth-first with an explicit stack; a edge back to a template on the path closes a loop.
  std::map<const Template*, int> state;  // 1 on the path, 2 done
  std::set<std::string> reported;
  struct Step {
    const Template* t;
    std::size_t next;
    const Edge* via;  // the edge that led here
  };
  for (Template* start : templates_) {
    if (state[start]) continue;
    std::vector<Step> path = {{start, 0, nullptr}};
    state[start] = 1;
    while (!path.empty()) {
      Step& top = path.back();
      // A template without edges gets an empty list here. Inserting into a std::map moves no other
      // element, so `out` and the Edge pointers kept in the path stay valid.
      const auto& out = edges[top.t];
      if (top.next == out.size()) {
        state[top.t] = 2;
        path.pop_back();
        continue;
      }
      // The position advances before anything is pushed, because push_back may move the path's
      // elements and leave `top` dangling.
      const Edge& e = out[top.next++];
      if (state[e.to] == 0) {
        state[e.to] = 1;
        path.push_back({e.to, 0, &e});
        continue;
      }
      // A finished template is not walked again, so the search follows each edge once.
      if (state[e.to] != 1) continue;
      // The loop: from e.to along the path back to top, then e.
      std::size_t from = path.size() - 1;
      while (path[from].t != e.to) --from;
      // Looks for a field among the edges of the loop itself. The edge that led to path[from] lies
      // outside it, hence i > from. With path A, B, C and an edge from C back to B, `from` is 1,
      // the names are B and C, and the text reads B -> C -> B.
      bool throughField = e.field;
      std::vector<std::string> names;
      for (std::size_t i = from; i < path.size(); ++i) {
        names.push_back(path[i].t->name());
        if (i > from && path[i].via->field) throughField = true;
      }
      if (!throughField) continue;
      // Sorting the names makes one key for a loop whichever template it is entered from, so the
      // same set of templates is reported once.
      std::vector<std::string> key = names;
      std::sort(key.begin(), key.end());
      std::string keyText;
      for (const auto& k : key) keyText += k + "\n";
      if (!reported.insert(keyText).second) continue;
      std::string chain;
      for (const auto& n : names) chain += n + " -> ";
      chain += e.to->name();
      // The error goes to the file that holds the closing edge, the last template on the path,
      // which need not be the one named first in the message.
      errors_.Add(path.back().t->displayPath(), e.pointer,
                  "template '" + e.to->name() + "' makes itself again (" + chain +
                      "): making an instance would never end");
    }
  }
}

// ---- process-wide content ----------------------------------------------------------------------

namespace {
// Kept as a plain pointer that is never destroyed at exit: the assets are Objects, and freeing them
// after the object table's own static has gone would touch freed memory.
ContentDatabase*& Current() {
  static ContentDatabase* db = nullptr;
  return db;
}
}  // namespace

// The new database replaces the current one even when it has errors; the result tells the caller
// whether to go on with it. The old one is deleted here, so references and asset pointers taken
// from it become invalid. If loading throws, the old database stays in place.
bool Content::Load(const std::string& dir) {
  auto db = std::make_unique<ContentDatabase>();
  bool ok = db->Load(dir);
  for (const auto& e : db->errors().list()) Log::Error(e.ToString(), "content");
  delete Current();
  Current() = db.release();
  return ok;
}

void Content::Unload() {
  delete Current();
  Current() = nullptr;
}

bool Content::IsLoaded() { return Current() != nullptr; }

// The reference holds until the next Load or Unload, so fetch it again after either of them.
ContentDatabase& Content::Database() {
  if (!Current()) throw ContentMissing("no content is loaded (call Content::Load first)");
  return *Current();
}

}  // namespace engine
