/*
 * Holds one process-wide table of the types, enums, asset kinds, file loaders and template rules
 * that content may name. Registration calls fill it and lookups return pointers into it, with
 * nullptr for an unknown name or class. Types refer to their bases by name, so inheritance is
 * resolved at query time and a base may be registered after the types that use it. Registering the
 * same entry again overwrites it in place, which keeps pointers handed out earlier valid.
 * CheckRegistrations belongs after the registration calls, when missing bases and loops can be
 * told apart from bases still to come.
 */
#include "engine/content/content_registry.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "engine/content/settings_asset.h"
#include "engine/content/template.h"
#include "engine/scene/rect_transform.h"

namespace engine {
namespace {

// The deques own the entries and the maps index them by pointer. A deque does not move its
// elements when it grows at the end, so those pointers last; a vector would break them. The
// std::less<> comparator allows lookup by string_view without building a string.
struct RegistryState {
  std::deque<ContentType> types;
  std::map<std::string, const ContentType*, std::less<>> byName;
  std::map<std::type_index, const ContentType*> byType;
  std::deque<EnumType> enums;
  std::map<std::type_index, const EnumType*> enumsByType;
  std::map<std::string, const EnumType*, std::less<>> enumsByName;
  std::deque<AssetKind> kinds;
  std::map<std::type_index, const AssetKind*> kindsByType;
  std::map<std::string, const AssetKind*, std::less<>> kindsByName;
  std::deque<FileLoaderEntry> loaders;
  std::deque<TemplateRule> templateRules;

  RegistryState();
  const ContentType& AddType(ContentType t);
  const AssetKind& AddKind(AssetKind k);
};

template <class T>
ContentType Root(std::string name, std::string base, ContentTypeKind kind) {
  // No factory is set and instantiable stays false, so a root can be named as a base but not
  // placed by content.
  ContentType t;
  t.name = std::move(name);
  t.baseName = std::move(base);
  t.type = std::type_index(typeid(T));
  t.kind = kind;
  t.isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
  return t;
}

// Runs while the static in State() is still being initialised, so it must call the member
// functions directly. Going through ContentRegistry would enter State() again before it is ready.
RegistryState::RegistryState() {
  AddType(Root<Component>("Component", "", ContentTypeKind::Component));
  AddType(Root<Behaviour>("Behaviour", "Component", ContentTypeKind::Component));
  AddType(Root<Transform>("Transform", "Component", ContentTypeKind::Component));
  AddType(Root<RectTransform>("RectTransform", "Transform", ContentTypeKind::Component));
  AddType(Root<SettingsAsset>("SettingsAsset", "", ContentTypeKind::Settings));
  AssetKind settings;
  settings.name = "settings";
  settings.type = std::type_index(typeid(SettingsAsset));
  AddKind(std::move(settings));
  AssetKind templates;
  templates.name = "template";
  templates.type = std::type_index(typeid(Template));
  AddKind(std::move(templates));
}

// Keeps names and classes one to one. A known name with a different class throws, and so does a
// known class under a different name; both tests come before anything is changed.
const ContentType& RegistryState::AddType(ContentType t) {
  if (t.name.empty()) throw std::logic_error("content type registered without a name");
  auto byN = byName.find(t.name);
  auto byT = byType.find(t.type);
  if (byN != byName.end() && byN->second->type != t.type)
    throw std::logic_error("content type name '" + t.name + "' is already registered for another class");
  if (byT != byType.end() && byT->second->name != t.name)
    throw std::logic_error("class registered as '" + t.name + "' is already registered as '" + byT->second->name + "'");
  if (byN != byName.end()) {
    // Same name, same class: a room's registration function ran again. Keep the latest description.
    auto& existing = const_cast<ContentType&>(*byN->second);
    // Assigning into the existing element keeps its address, and since name and class are equal to
    // the old ones, both maps stay correct without an update.
    existing = std::move(t);
    return existing;
  }
  types.push_back(std::move(t));
  const ContentType* p = &types.back();
  byName.emplace(p->name, p);
  byType.emplace(p->type, p);
  return *p;
}

// Follows the same scheme as AddType: one name per class, and a repeated registration replaces the
// entry at its old address.
const AssetKind& RegistryState::AddKind(AssetKind k) {
  auto byN = kindsByName.find(k.name);
  if (byN != kindsByName.end()) {
    if (byN->second->type != k.type)
      throw std::logic_error("asset kind '" + k.name + "' is already registered for another class");
    auto& existing = const_cast<AssetKind&>(*byN->second);
    existing = std::move(k);
    return existing;
  }
  // The name is new at this point, so finding the class here means it already goes by another
  // name.
  if (kindsByType.count(k.type))
    throw std::logic_error("class of asset kind '" + k.name + "' is already registered as another kind");
  kinds.push_back(std::move(k));
  const AssetKind* p = &kinds.back();
  kindsByName.emplace(p->name, p);
  kindsByType.emplace(p->type, p);
  return *p;
}

// Built on the first call, so registration works no matter in which order source files are
// initialised.
RegistryState& State() {
  static RegistryState s;
  return s;
}

}  // namespace

const EnumType* FindEnumType(std::type_index type) { return ContentRegistry::FindEnum(type); }

// If several names share a value, the first one listed wins. The result points into this enum's
// own list, so registering the enum again invalidates it.
const std::string* EnumType::NameOf(long long value) const {
  for (const auto& [n, v] : values)
    if (v == value) return &n;
  return nullptr;
}

// The match is exact, including case, and value is left untouched when nothing matches.
bool EnumType::Parse(std::string_view text, long long& value) const {
  for (const auto& [n, v] : values)
    if (n == text) {
      value = v;
      return true;
    }
  return false;
}

std::string EnumType::Names() const {
  std::string out;
  for (const auto& [n, v] : values) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// Looked up by name on each call. nullptr means either a root or a base that is not registered;
// baseName tells the two apart.
const ContentType* ContentType::base() const {
  if (baseName.empty()) return nullptr;
  return ContentRegistry::FindType(baseName);
}

// Comparing addresses is enough because each registered type has a single entry. The guard ends
// the walk after 64 types, so a loop of bases gives false instead of hanging.
bool ContentType::IsA(const ContentType& other) const {
  int guard = 0;
  for (const ContentType* t = this; t && guard < 64; t = t->base(), ++guard)
    if (t == &other) return true;
  return false;
}

bool ContentType::IsA(std::string_view otherName) const {
  int guard = 0;
  for (const ContentType* t = this; t && guard < 64; t = t->base(), ++guard)
    if (t->name == otherName) return true;
  return false;
}

// The chain is gathered from this type up to the root and then run backwards. For RectTransform
// the slots hold RectTransform, Transform, Component, and the visit goes from slot 2 down to 0.
// The limit of 64 protects the array if the bases form a loop.
void ContentType::VisitFields(FieldVisitor& v, Object& instance) const {
  const ContentType* chain[64];
  int n = 0;
  for (const ContentType* t = this; t && n < 64; t = t->base()) chain[n++] = t;
  for (int i = n - 1; i >= 0; --i)
    if (chain[i]->fields) chain[i]->fields(v, instance);
}

// Uses the same root-first order as VisitFields, so the rules of a base report their issues before
// those of a derived type.
void ContentType::Check(const Object& instance, ContentCheck& c) const {
  const ContentType* chain[64];
  int n = 0;
  for (const ContentType* t = this; t && n < 64; t = t->base()) chain[n++] = t;
  for (int i = n - 1; i >= 0; --i)
    if (chain[i]->check) chain[i]->check(instance, c);
}

void ContentCheck::Error(std::string_view field, std::string message) {
  issues_.push_back({std::string(field), std::move(message)});
}

// A type that is its own base can be rejected at once. Longer loops are left to
// CheckRegistrations, because the other types may not be registered yet.
const ContentType& ContentRegistry::Add(ContentType type) {
  if (type.baseName == type.name) throw std::logic_error("content type '" + type.name + "' names itself as its base");
  return State().AddType(std::move(type));
}

// Both lookups are needed: one catches a name taken by another enum, the other an enum already
// known under another name. A repeat replaces the value list in place.
const EnumType& ContentRegistry::AddEnum(EnumType e) {
  auto& s = State();
  auto byT = s.enumsByType.find(e.type);
  auto byN = s.enumsByName.find(e.name);
  if (byN != s.enumsByName.end() && byN->second->type != e.type)
    throw std::logic_error("enum name '" + e.name + "' is already registered for another enum");
  if (byT != s.enumsByType.end()) {
    if (byT->second->name != e.name)
      throw std::logic_error("enum registered as '" + e.name + "' is already registered as '" + byT->second->name + "'");
    auto& existing = const_cast<EnumType&>(*byT->second);
    existing = std::move(e);
    return existing;
  }
  s.enums.push_back(std::move(e));
  const EnumType* p = &s.enums.back();
  s.enumsByType.emplace(p->type, p);
  s.enumsByName.emplace(p->name, p);
  return *p;
}

const AssetKind& ContentRegistry::AddAssetKind(AssetKind kind) { return State().AddKind(std::move(kind)); }

// A known suffix gets the new phase and loader but keeps its position, which decides its order
// among loaders of the same phase.
void ContentRegistry::RegisterFileLoader(std::string suffix, int phase, FileLoader loader) {
  auto& s = State();
  for (auto& l : s.loaders)
    if (l.suffix == suffix) {
      l.phase = phase;
      l.load = std::move(loader);
      return;
    }
  s.loaders.push_back({std::move(suffix), phase, std::move(loader)});
}

void ContentRegistry::AddTemplateRule(std::string name, std::function<void(const Template&, ContentCheck&)> check) {
  auto& s = State();
  for (auto& r : s.templateRules)
    if (r.name == name) {
      r.check = std::move(check);
      return;
    }
  s.templateRules.push_back({std::move(name), std::move(check)});
}

std::vector<const TemplateRule*> ContentRegistry::TemplateRules() {
  std::vector<const TemplateRule*> out;
  for (const auto& r : State().templateRules) out.push_back(&r);
  return out;
}

const ContentType* ContentRegistry::FindType(std::string_view name) {
  auto& s = State();
  auto it = s.byName.find(name);
  return it == s.byName.end() ? nullptr : it->second;
}

const ContentType* ContentRegistry::FindType(std::type_index type) {
  auto& s = State();
  auto it = s.byType.find(type);
  return it == s.byType.end() ? nullptr : it->second;
}

const EnumType* ContentRegistry::FindEnum(std::type_index type) {
  auto& s = State();
  auto it = s.enumsByType.find(type);
  return it == s.enumsByType.end() ? nullptr : it->second;
}

const EnumType* ContentRegistry::FindEnum(std::string_view name) {
  auto& s = State();
  auto it = s.enumsByName.find(name);
  return it == s.enumsByName.end() ? nullptr : it->second;
}

const AssetKind* ContentRegistry::FindAssetKind(std::type_index type) {
  auto& s = State();
  auto it = s.kindsByType.find(type);
  return it == s.kindsByType.end() ? nullptr : it->second;
}

const AssetKind* ContentRegistry::FindAssetKind(std::string_view name) {
  auto& s = State();
  auto it = s.kindsByName.find(name);
  return it == s.kindsByName.end() ? nullptr : it->second;
}

// typeid gives the object's actual class, which must match a kind exactly. Settings assets are the
// exception: their subclasses are not kinds themselves, so they share the "settings" kind.
const AssetKind* ContentRegistry::KindOf(const Asset& asset) {
  if (const AssetKind* k = FindAssetKind(std::type_index(typeid(asset)))) return k;
  if (dynamic_cast<const SettingsAsset*>(&asset)) return FindAssetKind(std::type_index(typeid(SettingsAsset)));
  return nullptr;
}

// The longest suffix wins whatever the registration order. With both ".json" and ".material.json"
// registered, "gold.material.json" goes to the latter.
const FileLoaderEntry* ContentRegistry::FindFileLoader(std::string_view fileName) {
  const FileLoaderEntry* best = nullptr;
  for (const auto& l : State().loaders) {
    if (fileName.size() <= l.suffix.size()) continue;  // a suffix alone is no file name
    if (fileName.substr(fileName.size() - l.suffix.size()) != l.suffix) continue;
    if (!best || l.suffix.size() > best->suffix.size()) best = &l;
  }
  return best;
}

std::vector<const ContentType*> ContentRegistry::Types() {
  std::vector<const ContentType*> out;
  for (const auto& t : State().types) out.push_back(&t);
  return out;
}

std::vector<const AssetKind*> ContentRegistry::AssetKinds() {
  std::vector<const AssetKind*> out;
  for (const auto& k : State().kinds) out.push_back(&k);
  return out;
}

// The sort must be stable so that loaders of equal phase keep their registration order.
std::vector<const FileLoaderEntry*> ContentRegistry::FileLoaders() {
  std::vector<const FileLoaderEntry*> out;
  for (const auto& l : State().loaders) out.push_back(&l);
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->phase < b->phase; });
  return out;
}

std::vector<std::string> ContentRegistry::CheckRegistrations() {
  std::vector<std::string> out;
  for (const auto& t : State().types) {
    if (t.baseName.empty()) continue;
    const ContentType* b = t.base();
    if (!b) {
      out.push_back("type '" + t.name + "' names base '" + t.baseName + "', which is not registered");
      // The remaining tests need the base entry, so a type without one is done here.
      continue;
    }
    if (b->kind != t.kind)
      out.push_back("type '" + t.name + "' and its base '" + t.baseName + "' are not both components or both settings");
    // Counts the types from t upwards. RectTransform stops at 3, while a loop never reaches a null
    // base and runs on to 65, which the next test reports. Types that merely derive from a member
    // of the loop are reported too.
    int steps = 0;
    for (const ContentType* p = &t; p && steps <= 64; p = p->base()) ++steps;
    if (steps > 64) out.push_back("type '" + t.name + "' has a loop in its bases");
  }
  return out;
}

}  // namespace engine
