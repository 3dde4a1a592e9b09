#pragma once
// ContentRegistry: the process-wide list of what content files may name — component types,
// settings asset types, enumerations, asset kinds and the loaders of asset files.
//
// A type registers once, with its name, the name of its base type and its fields:
//   ContentRegistry::RegisterComponent<Spinner>("Spinner", "Behaviour");      // Spinner::Fields
//   ContentRegistry::RegisterSettings<GameSettings>("GameSettings", "IAutoLoadableScriptable");
//   ContentRegistry::RegisterEnum<ConsumableType>("ConsumableType", {{"Battery", ConsumableType::Battery}});
// A type's fields are those of its own Fields function (or the function given at registration);
// the fields of its registered bases are visited first, so a Fields function lists only its own.
//
// Registrations are plain calls made by one function per room (engine::RegisterEngineComponents()
// for the engine's types; the framework and the game add theirs the same way) before content is
// loaded. There are no static self-registering objects: a static library drops object files that
// nothing references, and their registrations with them. Registering the same name for the same
// type again is harmless; the same name for another type throws std::logic_error.
//
// The roots "Component", "Behaviour", "Transform", "RectTransform" and "SettingsAsset" are always
// registered.
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/content/field_visitor.h"

namespace engine {

class ContentCheck;
class SettingsAsset;

enum class ContentTypeKind { Component, Settings };

// A registered component or settings type.
struct ContentType {
  std::string name;
  std::string baseName;  // empty for the roots "Component" and "SettingsAsset"
  std::type_index type{typeid(void)};
  ContentTypeKind kind = ContentTypeKind::Component;
  bool instantiable = false;   // content may place it (it has a factory)
  bool allowMultiple = false;  // settings: several assets of this type may exist
  std::function<std::unique_ptr<Object>()> create;
  std::function<void(FieldVisitor&, Object&)> fields;          // own fields only; may be empty
  std::function<void(const Object&, ContentCheck&)> check;     // optional content rules
  bool (*isInstance)(const Object*) = nullptr;

  // The registered base, or nullptr for a root (or a base that was never registered).
  [[nodiscard]] const ContentType* base() const;
  // This type, or one it derives from, is `other`.
  [[nodiscard]] bool IsA(const ContentType& other) const;
  [[nodiscard]] bool IsA(std::string_view otherName) const;
  // Visits the fields of the bases first, then this type's own.
  void VisitFields(FieldVisitor& v, Object& instance) const;
  // Runs the content rules of the bases first, then this type's own.
  void Check(const Object& instance, ContentCheck& check) const;
};

// Collects rule violations found in one loaded value ("speed must be positive").
class ContentCheck {
 public:
  // `field` is the field's name (or a JSON pointer below the fields object, e.g. "levels/0").
  void Error(std::string_view field, std::string message);
  struct Issue {
    std::string field;
    std::string message;
  };
  [[nodiscard]] const std::vector<Issue>& issues() const { return issues_; }

 private:
  std::vector<Issue> issues_;
};

// A kind of asset content can name ("material", "sprite", ...), keyed by its C++ type.
struct AssetKind {
  std::string name;
  std::type_index type{typeid(void)};
  // Assets of this kind that exist without a file (mesh primitives); may be empty.
  std::function<Asset*(std::string_view name)> builtin;
  std::function<bool(std::string_view name)> hasBuiltin;
};

// One asset file handed to its loader.
struct AssetFile {
  std::string relativePath;  // "sprites/coin.png", '/'-separated, inside the content root
  std::string name;          // "coin": the file name without its kind suffix
  std::string displayPath;   // the path as errors name it, e.g. "content/sprites/coin.png"
  std::string bytes;         // the file's content
};

// What a loader can do while loading one file.
class AssetLoadContext {
 public:
  virtual ~AssetLoadContext() = default;
  // Keeps an asset made from the file. Its kind is the kind registered for `type`.
  virtual void Add(std::unique_ptr<Asset> asset, std::type_index type) = 0;
  template <class T>
  T* Add(std::unique_ptr<T> asset) {
    T* raw = asset.get();
    Add(std::unique_ptr<Asset>(std::move(asset)), std::type_index(typeid(T)));
    return raw;
  }
  // Reports an error at `pointer` inside the file (empty: the whole file).
  virtual void Error(std::string pointer, std::string message) = 0;
  // An asset of `type` loaded before this file (earlier phase, or earlier in the same phase), by
  // name or by path inside the content root. nullptr with `error` set when there is none.
  virtual Asset* Find(std::type_index type, std::string_view nameOrPath, std::string& error) = 0;
  template <class T>
  T* Find(std::string_view nameOrPath, std::string& error) {
    return dynamic_cast<T*>(Find(std::type_index(typeid(T)), nameOrPath, error));
  }
};

using FileLoader = std::function<void(const AssetFile&, AssetLoadContext&)>;

class Template;
// A rule over a whole loaded template (what no single component can see, e.g. values that must be
// unique within it). Its issues name a JSON pointer inside the template file as their `field`.
struct TemplateRule {
  std::string name;
  std::function<void(const Template&, ContentCheck&)> check;
};

// A loader for files whose name ends with `suffix` (".png", ".material.json"). Loaders run by
// phase (lower first), so a material (phase 1) finds the textures (phase 0) it names.
struct FileLoaderEntry {
  std::string suffix;
  int phase = 0;
  FileLoader load;
};

// How a settings asset type registers. Outside the registry so that its member initialisers are
// complete where RegisterSettings takes it as a default argument (clang requires that).
struct ContentSettingsOptions {
  bool allowMultiple = false;  // by default a second asset of the type is a load error
};

class ContentRegistry {
 public:
  template <class T>
  using FieldsFn = void (*)(FieldVisitor&, T&);
  template <class T>
  using CheckFn = void (*)(const T&, ContentCheck&);

  // A component content can place. `fields` defaults to T's own Fields function, if it has one.
  template <class T>
  static const ContentType& RegisterComponent(std::string name, std::string baseName, FieldsFn<T> fields = nullptr,
                                              CheckFn<T> check = nullptr) {
    static_assert(std::is_base_of_v<Component, T>, "RegisterComponent takes a Component type");
    static_assert(!std::is_abstract_v<T> && std::is_default_constructible_v<T>,
                  "a placeable component needs a default constructor; use RegisterAbstractComponent");
    ContentType t = Describe<T>(std::move(name), std::move(baseName), ContentTypeKind::Component, fields, check);
    t.instantiable = true;
    t.create = [] { return std::unique_ptr<Object>(Component::New<T>()); };
    return Add(std::move(t));
  }
  // A base type content may name in references, queries and overrides but never places itself.
  template <class T>
  static const ContentType& RegisterAbstractComponent(std::string name, std::string baseName,
                                                      FieldsFn<T> fields = nullptr, CheckFn<T> check = nullptr) {
    static_assert(std::is_base_of_v<Component, T>, "RegisterAbstractComponent takes a Component type");
    return Add(Describe<T>(std::move(name), std::move(baseName), ContentTypeKind::Component, fields, check));
  }

  using SettingsOptions = ContentSettingsOptions;
  // A settings asset type (a SettingsAsset subclass); one *.asset.json per asset names it in
  // "type". Abstract classes register as bases that no file may name.
  template <class T>
  static const ContentType& RegisterSettings(std::string name, std::string baseName = "SettingsAsset",
                                             SettingsOptions options = {}, FieldsFn<T> fields = nullptr,
                                             CheckFn<T> check = nullptr) {
    static_assert(std::is_base_of_v<SettingsAsset, T>, "RegisterSettings takes a SettingsAsset type");
    ContentType t = Describe<T>(std::move(name), std::move(baseName), ContentTypeKind::Settings, fields, check);
    t.allowMultiple = options.allowMultiple;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      t.instantiable = true;
      t.create = [] { return std::unique_ptr<Object>(new T()); };
    }
    return Add(std::move(t));
  }

  template <class E>
  static const EnumType& RegisterEnum(std::string name, std::initializer_list<std::pair<const char*, E>> values) {
    static_assert(std::is_enum_v<E>, "RegisterEnum takes an enum type");
    EnumType e;
    e.name = std::move(name);
    e.type = std::type_index(typeid(E));
    for (const auto& [n, v] : values) e.values.emplace_back(n, static_cast<long long>(v));
    return AddEnum(std::move(e));
  }
  static const EnumType& AddEnum(EnumType e);

  template <class T>
  static const AssetKind& RegisterAssetKind(std::string kind) {
    static_assert(std::is_base_of_v<Asset, T>, "RegisterAssetKind takes an Asset type");
    AssetKind k;
    k.name = std::move(kind);
    k.type = std::type_index(typeid(T));
    return AddAssetKind(std::move(k));
  }
  static const AssetKind& AddAssetKind(AssetKind kind);
  static void RegisterFileLoader(std::string suffix, int phase, FileLoader loader);
  // Runs `check` on every template once all of them are loaded and their fields checked.
  // Registering the same name again replaces the rule.
  static void AddTemplateRule(std::string name, std::function<void(const Template&, ContentCheck&)> check);
  [[nodiscard]] static std::vector<const TemplateRule*> TemplateRules();

  [[nodiscard]] static const ContentType* FindType(std::string_view name);
  [[nodiscard]] static const ContentType* FindType(std::type_index type);
  template <class T>
  [[nodiscard]] static const ContentType* FindType() { return FindType(std::type_index(typeid(T))); }
  [[nodiscard]] static const EnumType* FindEnum(std::type_index type);
  [[nodiscard]] static const EnumType* FindEnum(std::string_view name);
  [[nodiscard]] static const AssetKind* FindAssetKind(std::type_index type);
  [[nodiscard]] static const AssetKind* FindAssetKind(std::string_view name);
  // The kind of an asset object: its registered type, or the nearest registered base of it.
  [[nodiscard]] static const AssetKind* KindOf(const Asset& asset);
  // The loader whose suffix ends `fileName` (the longest such suffix), or nullptr.
  [[nodiscard]] static const FileLoaderEntry* FindFileLoader(std::string_view fileName);
  [[nodiscard]] static std::vector<const ContentType*> Types();
  [[nodiscard]] static std::vector<const AssetKind*> AssetKinds();
  [[nodiscard]] static std::vector<const FileLoaderEntry*> FileLoaders();
  // Mistakes in the registrations themselves (a base type that was never registered, a loop of
  // bases), one message each.
  [[nodiscard]] static std::vector<std::string> CheckRegistrations();

 private:
  template <class T>
  static ContentType Describe(std::string name, std::string baseName, ContentTypeKind kind, FieldsFn<T> fields,
                              CheckFn<T> check) {
    ContentType t;
    t.name = std::move(name);
    t.baseName = std::move(baseName);
    t.type = std::type_index(typeid(T));
    t.kind = kind;
    t.isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
    if (fields) {
      t.fields = [fields](FieldVisitor& v, Object& o) { fields(v, dynamic_cast<T&>(o)); };
    } else if constexpr (field_detail::HasStaticFields<T>) {
      t.fields = [](FieldVisitor& v, Object& o) { T::Fields(v, dynamic_cast<T&>(o)); };
    }
    if (check) {
      t.check = [check](const Object& o, ContentCheck& c) { check(dynamic_cast<const T&>(o), c); };
    } else if constexpr (requires(const T& self, ContentCheck& c) {
                           static_cast<void (*)(const T&, ContentCheck&)>(&T::CheckContent);
                         }) {
      t.check = [](const Object& o, ContentCheck& c) { T::CheckContent(dynamic_cast<const T&>(o), c); };
    }
    return t;
  }
  static const ContentType& Add(ContentType type);
};

}  // namespace engine
