#include "engine/content/template.h"

#include <algorithm>

#include <stdexcept>

#include "engine/content/content.h"
#include "engine/content/json_field_reader.h"
#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "engine/scene/rect_transform.h"

namespace engine {
namespace {

using nlohmann::json;

// Values that are not given leave the object as it is, so the same function serves a node's own
// placement and an override of it. The anchor, pivot and size values are ignored on an object
// without a RectTransform.
void ApplyPlacement(SceneObject* go, const TemplatePlacement& p) {
  Transform* t = go->transform();
  if (p.position) t->SetLocalPosition(*p.position);
  if (p.rotation) t->SetLocalRotation(*p.rotation);
  if (p.scale) t->SetLocalScale(*p.scale);
  if (RectTransform* r = go->rectTransform()) {
    if (p.anchorMin) r->SetAnchorMin(*p.anchorMin);
    if (p.anchorMax) r->SetAnchorMax(*p.anchorMax);
    if (p.pivot) r->SetPivot(*p.pivot);
    if (p.anchoredPosition) r->SetAnchoredPosition(*p.anchoredPosition);
    if (p.sizeDelta) r->SetSizeDelta(*p.sizeDelta);
  }
}

// The object at a '/'-separated path of child names below `from` ("" is `from`); first match.
SceneObject* FindPath(SceneObject* from, std::string_view path, std::string& error) {
  SceneObject* at = from;
  std::size_t start = 0;
  // For "arm/hand" the first round finds "arm" and moves start to 4, and the second finds "hand"
  // below it and stops. A trailing slash is harmless: "arm/" ends the loop with "arm" as the
  // result.
  while (at && start < path.size()) {
    std::size_t slash = path.find('/', start);
    std::string_view seg = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    SceneObject* next = nullptr;
    for (const auto& child : at->children())
      if (child->name() == seg) {
        next = child.get();
        break;
      }
    if (!next) {
      error = "reference '" + std::string(path) + "' does not resolve: '" + at->name() + "' has no child '" +
              std::string(seg) + "'";
      return nullptr;
    }
    at = next;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return at;
}

// References resolved inside the copy being built.
class LiveResolver final : public FieldResolver {
 public:
  LiveResolver(const ContentDatabase& db, SceneObject* scope) : db_(db), scope_(scope) {}
  std::string ResolveObject(std::string_view path, const ContentType* type, const ObjectRefSlot& slot) override {
    std::string error;
    SceneObject* go = FindPath(scope_, path, error);
    if (!go) return error;
    if (!type) {
      slot.assign(slot.ref, go);
      return {};
    }
    for (const auto& c : go->components())
      if (type->isInstance(c.get()) && slot.accepts(c.get())) {
        slot.assign(slot.ref, c.get());
        return {};
      }
    return "object '" + go->name() + "' has no " + type->name + " component";
  }
  std::string ResolveAsset(std::string_view name, const AssetRefSlot& slot) override {
    std::string error;
    Asset* a = db_.FindAsset(slot.declared, slot.settings, name, error);
    if (!a) return error;
    // Without this test, assign would store null for an asset of another class and no error would
    // appear.
    if (!slot.accepts(a)) return "'" + std::string(name) + "' is not the kind of asset this field holds";
    slot.assign(slot.ref, a);
    return {};
  }

 private:
  const ContentDatabase& db_;
  SceneObject* scope_;
};

// State of a single instantiation. `objects` and `active` are parallel: every object is pushed
// with its flag, and entry i of one belongs to entry i of the other. Pending entries point into
// the template's data, so the templates must stay alive until ApplyAll is done.
struct Builder {
  const ContentDatabase& db;
  struct Pending {
    const Template* file;
    SceneObject* scope;  // the copy's object for the root of the template that gives the values
    // Component fields:
    Component* component = nullptr;
    const ContentType* type = nullptr;
    const json* fields = nullptr;
    std::string pointer;
    // Or an override of a nested instance:
    SceneObject* target = nullptr;  // the object the override's path named when the instance was built
    std::string targetError;
    const TemplateOverride* override = nullptr;
  };
  std::vector<Pending> pending;
  std::vector<SceneObject*> objects;  // in creation order; the root first
  std::vector<bool> active;          // the active flag each object ends up with
  ContentErrors errors;

  // Returns objects.size() when the object was not built here, so compare the result before using
  // it as an index, unless the object is known to come from Build.
  std::size_t IndexOf(SceneObject* go) const {
    for (std::size_t i = 0; i < objects.size(); ++i)
      if (objects[i] == go) return i;
    return objects.size();
  }

  // A null scope means that this node is the root of a copy, and the object made for it becomes
  // the scope handed to everything below.
  SceneObject* Build(const Template& file, const TemplateNode& node, Transform* parent, SceneObject* scope) {
    SceneObject* go;
    if (node.nested) {
      // The null scope gives the nested copy a scope of its own, so paths written in the nested
      // file start at that file's root, wherever the copy sits.
      go = Build(*node.nested, node.nested->root(), parent, nullptr);
      if (node.name) go->SetName(*node.name);
      if (node.active) active[IndexOf(go)] = *node.active;
      // Set only when given, so that the nested template's own layer survives otherwise.
      if (node.layerName || node.layerIndex) go->SetLayer(node.layer);
      if (node.tag) go->SetTag(*node.tag);
      ApplyPlacement(go, node.placement);
      if (!scope) scope = go;
      // Paths and renames are taken in order now, as loading checked them, so that every reference
      // read later finds the objects by the names the overrides give them.
      for (const auto& ov : node.overrides) {
        Pending p;
        p.file = &file;
        p.scope = scope;
        // An override's path starts at the nested instance, while references among its field
        // values start at `scope`. Renames count at once: after one override renames "arm" to
        // "left", a later one has to say "left".
        p.target = FindPath(go, ov.path, p.targetError);
        if (p.target && ov.name) p.target->SetName(*ov.name);
        p.override = &ov;
        pending.push_back(std::move(p));
      }
    } else {
      // The root is recognised by its address, so `node` must be the template's own node and not a
      // copy. An unnamed root takes the template's name.
      std::string name = node.name ? *node.name : (&node == &file.root() ? file.name() : std::string(Template::kUnnamedChildName));
      go = SceneObject::CreateInactive(std::move(name), parent, node.rect);
      objects.push_back(go);
      active.push_back(node.active.value_or(true));
      go->SetLayer(node.layer);
      if (node.tag) go->SetTag(*node.tag);
      ApplyPlacement(go, node.placement);
      if (!scope) scope = go;
    }
    for (const auto& c : node.components) {
      const ContentType* type = ContentRegistry::FindType(c.type);
      if (!type || type->kind != ContentTypeKind::Component || !type->instantiable || !type->create) continue;
      std::unique_ptr<Object> made;
      try {
        made = type->create();
      } catch (const std::exception& e) {
        errors.Add(file.displayPath(), c.pointer, "creating a " + type->name + " failed: " + e.what());
        continue;
      }
      // The cast comes before release, so an object that is not a Component is still deleted by
      // `made`. After Add the scene object owns the component, and the raw pointer serves the
      // queue.
      auto* component = dynamic_cast<Component*>(made.get());
      if (!component) continue;
      made.release();
      go->Add(std::unique_ptr<Component>(component));
      if (c.enabled)
        if (auto* b = dynamic_cast<Behaviour*>(component)) b->SetEnabled(*c.enabled);
      // Fields wait in the queue because they may refer to siblings or children that have not been
      // built yet.
      Pending p;
      p.file = &file;
      p.scope = scope;
      p.component = component;
      p.type = type;
      p.fields = &c.fields;
      p.pointer = JoinPointer(c.pointer, "fields");
      pending.push_back(std::move(p));
    }
    for (const auto& child : node.children) Build(file, child, go->transform(), scope);
    return go;
  }

  void ApplyOverride(const Pending& p) {
    const TemplateOverride& ov = *p.override;
    const std::string& file = p.file->displayPath();
    SceneObject* target = p.target;
    if (!target) {
      errors.Add(file, JoinPointer(ov.pointer, "path"), p.targetError);
      return;
    }
    // Only noted here. Calling SetActive now would come before the remaining fields have been
    // read.
    if (ov.active) {
      std::size_t i = IndexOf(target);
      if (i < active.size()) active[i] = *ov.active;
    }
    if (ov.layerName || ov.layerIndex) target->SetLayer(ov.layer);
    if (ov.tag) target->SetTag(*ov.tag);
    ApplyPlacement(target, ov.placement);
    // An override without a type changes just the object, not a component.
    if (ov.type.empty()) return;
    const ContentType* named = ContentRegistry::FindType(ov.type);
    Component* component = nullptr;
    if (named)
      for (const auto& c : target->components())
        if (named->isInstance(c.get())) {
          component = c.get();
          break;
        }
    if (!component) {
      errors.Add(file, JoinPointer(ov.pointer, "type"), "object '" + target->name() + "' has no " + ov.type + " component");
      return;
    }
    // Fields are read by the component's actual class, so an override that names a base type can
    // still set fields of the derived one. The named type is used when that class is not
    // registered.
    const ContentType* concrete = ContentRegistry::FindType(std::type_index(typeid(*component)));
    LiveResolver resolver(db, p.scope);
    JsonFieldReader reader(ov.fields, file, JoinPointer(ov.pointer, "fields"), errors, resolver, true);
    reader.Read(concrete ? *concrete : *named, *component);
  }

  // A setter that throws leaves that component's remaining fields unread and the build goes on.
  void ApplyAll() {
    // Queue order decides which value wins. A nested template's own fields come first, then the
    // overrides of the template that contains it, then those further out: a speed of 90 in the
    // nested file followed by an override of 45 ends as 45.
    for (const auto& p : pending) {
      try {
        if (p.override) {
          ApplyOverride(p);
          continue;
        }
        LiveResolver resolver(db, p.scope);
        JsonFieldReader reader(*p.fields, p.file->displayPath(), p.pointer, errors, resolver, true);
        reader.Read(*p.type, *p.component);
      } catch (const std::exception& e) {
        errors.Add(p.file->displayPath(), p.override ? p.override->pointer : p.pointer, std::string("failed: ") + e.what());
      }
    }
  }
};

}  // namespace

// The database is kept as a plain pointer that the template does not own. Instantiating
// dereferences it, so it must be non-null and still alive then.
Template::Template(std::string name, std::string relativePath, std::string displayPath, TemplateNode root,
                   const ContentDatabase* database)
    : Asset(std::move(name)),
      relativePath_(std::move(relativePath)),
      displayPath_(std::move(displayPath)),
      root_(std::move(root)),
      database_(database) {}

// A base type's name matches too, and the first match in the order of rootTypes_ is returned.
const ContentType* Template::RootComponentOf(std::string_view typeName) const {
  for (const ContentType* t : rootTypes_)
    if (t->IsA(typeName)) return t;
  return nullptr;
}

// Without a position and rotation the root keeps the placement written in the template.
SceneObject* Template::Instantiate(Transform* parent) const { return InstantiateImpl(parent, nullptr, nullptr); }

SceneObject* Template::Instantiate(const Vector3& position, const Quaternion& rotation, Transform* parent) const {
  return InstantiateImpl(parent, &position, &rotation);
}

namespace {
// The templates whose instances are being made or woken up right now, innermost last: a component
// that makes another instance while it wakes (a producer making its model) adds to it.
std::vector<const Template*>& Making() {
  static std::vector<const Template*> making;
  return making;
}
}  // namespace

SceneObject* Template::InstantiateImpl(Transform* parent, const Vector3* position, const Quaternion* rotation) const {
  // A template that makes itself again while its instance wakes (through a template field; the
  // validator refuses such content) would never stop: the inner copy is not made.
  auto& making = Making();
  if (std::find(making.begin(), making.end(), this) != making.end()) {
    Log::Error("template '" + name() + "' asks for an instance of itself while one is being made; it is not made again",
               "content");
    return nullptr;
  }
  making.push_back(this);
  struct Done {
    std::vector<const Template*>& making;
    ~Done() { making.pop_back(); }
  } done{making};
  Builder b{*database_, {}, {}, {}, {}};
  SceneObject* root = b.Build(*this, root_, parent, nullptr);
  b.ApplyAll();
  for (const auto& e : b.errors.list()) Log::Error(e.ToString(), root->name());
  if (position && rotation) root->transform()->SetPositionAndRotation(*position, *rotation);
  // Every object below the root takes its own flag while the root is still inactive (no hooks run),
  // then the root's activation runs the hooks of the whole tree.
  for (std::size_t i = 1; i < b.objects.size(); ++i) b.objects[i]->SetActive(b.active[i]);
  root->SetActive(b.active.empty() ? true : b.active[0]);
  return root;
}

}  // namespace engine
