#include "game/save/template_saveables.h"

#include <algorithm>

#include "engine/content/content_registry.h"
#include "engine/content/template.h"
#include "engine/content/template_reader.h"

namespace Brightfold {

namespace {

// A component of the expanded tree: its registered type and what the result will report of it
// (path and active flag are filled in when the tree is flattened).
struct XComponent {
  const engine::ContentType* type = nullptr;
  TemplateSaveable saveable;
};

struct XObject {
  std::string name;
  bool active = true;
  std::vector<XComponent> components;
  std::vector<XObject> children;
};

constexpr int kMaxNesting = 64;

// The path of `child` below the object at `path` ("" is the root).
std::string ChildPath(const std::string& path, const XObject& child) {
  return path.empty() ? child.name : path + "/" + child.name;
}

// The pointer of the "saveHash" field of the component or override at `at`.
std::string HashPointer(const std::string& at) { return engine::JoinPointer(engine::JoinPointer(at, "fields"), "saveHash"); }

void ReadHash(const nlohmann::json& fields, TemplateSaveable& c) {
  if (!fields.is_object()) return;
  auto it = fields.find("saveHash");
  if (it == fields.end()) return;
  if (it->is_string()) {
    c.saveHash = it->get<std::string>();
    c.hashIsText = true;
  } else {
    c.saveHash.clear();
    c.hashIsText = false;
  }
}

XObject* Locate(XObject& root, const std::string& path) {
  XObject* at = &root;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t slash = path.find('/', start);
    const std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    auto next = std::find_if(at->children.begin(), at->children.end(),
                             [&](const XObject& child) { return child.name == segment; });
    if (next == at->children.end()) return nullptr;
    at = &*next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return at;
}

// Marks every component below `x` as coming through `instance`, with its path from its root.
void MarkInstance(XObject& x, const engine::TemplateNode& instance, const std::string& path) {
  for (XComponent& c : x.components) {
    c.saveable.instance = &instance;
    c.saveable.pathInInstance = path;
    c.saveable.pointer = instance.pointer;
    c.saveable.setByOverride = false;
  }
  for (XObject& child : x.children) MarkInstance(child, instance, ChildPath(path, child));
}

void AddComponents(const engine::TemplateNode& node, XObject& x) {
  for (const auto& tc : node.components) {
    XComponent c;
    c.type = engine::ContentRegistry::FindType(tc.type);
    c.saveable.typeName = tc.type;
    c.saveable.pointer = HashPointer(tc.pointer);
    ReadHash(tc.fields, c.saveable);
    x.components.push_back(std::move(c));
  }
}

// One override of a nested instance, in file order: a rename and an active flag take effect at
// once (later paths use the new name); a saveHash field goes to the first component of its type.
void ApplyOverride(XObject& instance, const engine::TemplateOverride& ov) {
  XObject* target = Locate(instance, ov.path);
  if (!target) return;  // the loader reports overrides that miss
  if (ov.name) target->name = *ov.name;
  if (ov.active) target->active = *ov.active;
  if (ov.type.empty() || !ov.fields.is_object() || !ov.fields.contains("saveHash")) return;
  auto c = std::find_if(target->components.begin(), target->components.end(),
                        [&](const XComponent& c) { return c.type && c.type->IsA(ov.type); });
  if (c == target->components.end()) return;
  ReadHash(ov.fields, c->saveable);
  c->saveable.pointer = HashPointer(ov.pointer);
  c->saveable.setByOverride = true;
}

XObject Build(const engine::TemplateNode& node, bool isRoot, int depth) {
  XObject x;
  if (node.nested && depth < kMaxNesting) {
    x = Build(node.nested->root(), true, depth + 1);
    MarkInstance(x, node, "");
    for (const auto& ov : node.overrides) ApplyOverride(x, ov);
  } else {
    x.name = isRoot ? std::string() : engine::Template::kUnnamedChildName;
  }
  if (node.name) x.name = *node.name;
  if (node.active) x.active = *node.active;
  AddComponents(node, x);
  for (const auto& child : node.children) x.children.push_back(Build(child, false, depth + 1));
  return x;
}

void Flatten(const XObject& x, const std::string& path, bool parentActive, const engine::ContentType* base,
             std::vector<TemplateSaveable>& out) {
  const bool active = parentActive && x.active;
  for (const XComponent& c : x.components) {
    if (!c.type || !c.type->IsA(*base)) continue;
    TemplateSaveable& s = out.emplace_back(c.saveable);
    s.path = path;
    s.active = active;
  }
  for (const XObject& child : x.children) Flatten(child, ChildPath(path, child), active, base, out);
}

}  // namespace

std::vector<TemplateSaveable> CollectTemplateSaveables(const engine::Template& t, const std::string& baseTypeName) {
  std::vector<TemplateSaveable> out;
  const engine::ContentType* base = engine::ContentRegistry::FindType(baseTypeName);
  if (!base) return out;
  XObject root = Build(t.root(), true, 0);
  Flatten(root, "", true, base, out);
  return out;
}

}  // namespace Brightfold
