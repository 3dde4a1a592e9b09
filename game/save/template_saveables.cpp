#include "game/save/template_saveables.h"

#include <functional>

#include "engine/content/content_registry.h"
#include "engine/content/template.h"
#include "engine/content/template_reader.h"

namespace Brightfold {

namespace {

struct XComponent {
  const engine::ContentType* type = nullptr;
  std::string typeName;
  std::string saveHash;
  bool hashIsText = true;
  std::string pointer;
  const engine::TemplateNode* instance = nullptr;
  std::string pathInInstance;
  bool setByOverride = false;
};

struct XObject {
  std::string name;
  bool active = true;
  std::vector<XComponent> components;
  std::vector<XObject> children;
};

constexpr int kMaxNesting = 64;

void ReadHash(const nlohmann::json& fields, XComponent& c) {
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
    XObject* next = nullptr;
    for (XObject& child : at->children)
      if (child.name == segment) {
        next = &child;
        break;
      }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return at;
}

// Marks every component below `x` as coming through `instance`, with its path from its root.
void MarkInstance(XObject& x, const engine::TemplateNode& instance, const std::string& path) {
  for (XComponent& c : x.components) {
    c.instance = &instance;
    c.pathInInstance = path;
    c.pointer = instance.pointer;
    c.setByOverride = false;
  }
  for (XObject& child : x.children) MarkInstance(child, instance, path.empty() ? child.name : path + "/" + child.name);
}

void AddComponents(const engine::TemplateNode& node, XObject& x) {
  for (const auto& tc : node.components) {
    XComponent c;
    c.type = engine::ContentRegistry::FindType(tc.type);
    c.typeName = tc.type;
    c.pointer = engine::JoinPointer(engine::JoinPointer(tc.pointer, "fields"), "saveHash");
    ReadHash(tc.fields, c);
    x.components.push_back(std::move(c));
  }
}

XObject Build(const engine::TemplateNode& node, bool isRoot, int depth) {
  XObject x;
  if (node.nested && depth < kMaxNesting) {
    x = Build(node.nested->root(), true, depth + 1);
    MarkInstance(x, node, "");
    for (const auto& ov : node.overrides) {
      XObject* target = Locate(x, ov.path);
      if (!target) continue;  // the loader reports overrides that miss
      if (ov.name) target->name = *ov.name;
      if (ov.active) target->active = *ov.active;
      if (ov.type.empty()) continue;
      for (XComponent& c : target->components) {
        if (!c.type || !c.type->IsA(ov.type)) continue;
        if (ov.fields.is_object() && ov.fields.contains("saveHash")) {
          ReadHash(ov.fields, c);
          c.pointer = engine::JoinPointer(engine::JoinPointer(ov.pointer, "fields"), "saveHash");
          c.setByOverride = true;
        }
        break;  // the first component of that type is the one changed
      }
    }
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
    TemplateSaveable s;
    s.path = path;
    s.typeName = c.typeName;
    s.saveHash = c.saveHash;
    s.hashIsText = c.hashIsText;
    s.active = active;
    s.pointer = c.pointer;
    s.instance = c.instance;
    s.pathInInstance = c.pathInInstance;
    s.setByOverride = c.setByOverride;
    out.push_back(std::move(s));
  }
  for (const XObject& child : x.children)
    Flatten(child, path.empty() ? child.name : path + "/" + child.name, active, base, out);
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
