#pragma once
// The content database: every asset, settings asset and template of one content directory.
//
// Layout of a content directory (any folders; files are found recursively and handled in the
// order of their '/'-separated relative paths):
//   *.asset.json      settings assets        *.template.json     object templates
//   *.png             textures and sprites   *.wav             audio clips
//   *.ttf             fonts                  *.anim.json       animation clips
//   *.material.json   materials
// An asset's name is its file name without the kind suffix ("sprites/coin.png" is the texture and
// the sprite "coin"); content refers to assets by that name, or by their path inside the root.
// Names are unique per kind. Other files are ignored, except unknown *.json kinds, which are errors.
//
// Loading collects every error it finds (see ContentError) and keeps going where it can: a file
// that cannot be read is left out, a bad field keeps its default, a component of an unknown type is
// left out of its template. Paths never leave the content root: absolute paths and ".." are
// rejected, and a symbolic link whose target lies outside the root is an error (links to folders
// are not followed).
//
// Content, the process-wide database, is what the framework and the game use:
//   Content::Load(dir);  Content::GetSettings<GameSettings>();  Content::TemplatesWithRoot<Level>();
// It is not cleared by engine resets; Load replaces it and Unload frees it.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/content/content_error.h"
#include "engine/content/content_registry.h"
#include "engine/content/settings_asset.h"
#include "engine/content/template.h"

namespace engine {

class ContentDatabase {
 public:
  ContentDatabase();
  ~ContentDatabase();
  ContentDatabase(const ContentDatabase&) = delete;
  ContentDatabase& operator=(const ContentDatabase&) = delete;

  // Loads every file under `dir` (the engine's own types and loaders are registered first).
  // Returns true when no error was found; errors() lists every one. Loading again starts afresh.
  bool Load(const std::string& dir);
  [[nodiscard]] const ContentErrors& errors() const { return errors_; }
  // The directory as given to Load, and its canonical form.
  [[nodiscard]] const std::string& directory() const { return directory_; }
  [[nodiscard]] const std::filesystem::path& root() const { return root_; }

  // ---- Settings
  // The one settings asset whose class is exactly T; throws ContentMissing naming the type when
  // there is none.
  template <class T>
  [[nodiscard]] T& GetSettings() const {
    return dynamic_cast<T&>(GetSettings(std::type_index(typeid(T))));
  }
  [[nodiscard]] SettingsAsset& GetSettings(std::type_index type) const;
  [[nodiscard]] SettingsAsset& GetSettings(std::string_view typeName) const;
  // The same, or nullptr.
  template <class T>
  [[nodiscard]] T* TryGetSettings() const {
    return dynamic_cast<T*>(TryGetSettings(std::type_index(typeid(T))));
  }
  [[nodiscard]] SettingsAsset* TryGetSettings(std::type_index type) const;
  // Every settings asset that is a T (subclasses included), in loading order.
  template <class T>
  [[nodiscard]] std::vector<T*> FindAllSettings() const {
    std::vector<T*> out;
    for (SettingsAsset* s : settings_)
      if (T* t = dynamic_cast<T*>(s)) out.push_back(t);
    return out;
  }
  [[nodiscard]] const std::vector<SettingsAsset*>& settings() const { return settings_; }

  // ---- Templates
  // By name ("level1") or path inside the root ("levels/level1.template.json"); nullptr when none.
  [[nodiscard]] Template* GetTemplate(std::string_view nameOrPath) const;
  // Every template whose root carries a component of the type or of a type derived from it,
  // ordered by relative path.
  [[nodiscard]] std::vector<Template*> TemplatesWithRoot(std::string_view typeName) const;
  template <class T>
  [[nodiscard]] std::vector<Template*> TemplatesWithRoot() const {
    const ContentType* t = ContentRegistry::FindType<T>();
    return t ? TemplatesWithRoot(t->name) : std::vector<Template*>{};
  }
  // Every template, ordered by relative path.
  [[nodiscard]] const std::vector<Template*>& templates() const { return templates_; }

  // ---- Assets
  // By kind ("material", "sprite", "texture", "mesh", "audio", "font", "animation", "template",
  // "settings") and name or path; nullptr when none. Mesh primitive names ("cube") are meshes.
  [[nodiscard]] Asset* FindAsset(std::string_view kind, std::string_view nameOrPath) const;
  template <class T>
  [[nodiscard]] T* Get(std::string_view nameOrPath) const {
    std::string error;
    return dynamic_cast<T*>(FindAsset(std::type_index(typeid(T)), std::is_base_of_v<SettingsAsset, T>, nameOrPath, error));
  }
  // The asset a field of `type` names; nullptr with `error` saying why.
  [[nodiscard]] Asset* FindAsset(std::type_index type, bool settings, std::string_view nameOrPath,
                                 std::string& error) const;
  // Number of loaded assets per kind name, in kind registration order, kinds with none left out.
  [[nodiscard]] std::vector<std::pair<std::string, std::size_t>> Counts() const;

  // ---- Files
  // The absolute path of a file inside the root; false with `error` for absolute paths, "..",
  // and paths that resolve (through links) outside the root.
  [[nodiscard]] bool ResolvePath(std::string_view relativePath, std::filesystem::path& out, std::string& error) const;
  // Rejects paths that are empty, absolute or contain a ".." segment.
  [[nodiscard]] static bool CheckRelativePath(std::string_view path, std::string& error);

  // Frees everything loaded.
  void Clear();

 private:
  struct Entry {
    Asset* asset = nullptr;
    const AssetKind* kind = nullptr;
    std::string name;
    std::string relativePath;  // "sprites/coin.png"
    std::string stemPath;      // "sprites/coin"
    std::string displayPath;
  };
  struct Shape;
  class LoadContext;
  class StaticResolver;
  class SettingsResolver;
  friend class Template;

  std::string Display(const std::string& relativePath) const;
  bool AddEntry(std::unique_ptr<Asset> asset, const AssetKind* kind, std::string name, const std::string& relativePath,
                std::string_view suffix);
  const Entry* FindEntry(const AssetKind& kind, std::string_view nameOrPath) const;
  void LoadSettingsFile(const std::string& relativePath, const std::string& bytes,
                        std::vector<std::pair<SettingsAsset*, nlohmann::json>>& pending);
  void LoadTemplateFile(const std::string& relativePath, const std::string& bytes);
  void LinkNode(Template& t, TemplateNode& node);
  const Shape* ShapeOf(const Template& t, std::vector<const Template*>& stack);
  void BuildShape(const Template& t, TemplateNode& node, Shape& out, std::vector<const Template*>& stack);
  void ValidateNode(const Template& t, const TemplateNode& node, const Shape& scope, const Shape& here);
  void ValidateComponent(const Template& t, const ContentType& type, const nlohmann::json& fields,
                         const std::string& pointer, const Shape& scope, bool onlyGivenFields = false);

  std::string directory_;
  std::filesystem::path root_;
  ContentErrors errors_;
  std::vector<std::unique_ptr<Asset>> owned_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::map<const AssetKind*, std::map<std::string, const Entry*, std::less<>>> byName_;
  std::vector<Template*> templates_;
  std::vector<SettingsAsset*> settings_;
  std::map<std::type_index, SettingsAsset*> settingsByType_;
  std::map<const Template*, std::unique_ptr<Shape>> shapes_;
  std::map<const Template*, int> shapeState_;  // 1 building, 2 done
  // Where each override of a nested instance points, found while the shapes are built.
  struct OverrideTarget {
    std::vector<std::size_t> indices;
    std::string error;
  };
  std::map<const TemplateOverride*, OverrideTarget> overrideTargets_;
  // Templates named by the template fields of components (variants, models, pooled items, what a
  // plot turns into), found while the fields are checked: with the nested instances they make the
  // graph that must have no loop.
  struct TemplateFieldRef {
    const Template* from = nullptr;
    const Template* to = nullptr;
    std::string pointer;  // the fields of the component (or override) naming `to`
  };
  std::vector<TemplateFieldRef> templateFieldRefs_;
  void CheckTemplateLoops();
};

// The process-wide content database.
class Content {
 public:
  // Loads `dir` in place of the current content; every error is also written to the log.
  // Returns true when there was none.
  static bool Load(const std::string& dir);
  static void Unload();
  [[nodiscard]] static bool IsLoaded();
  // Throws ContentMissing when nothing is loaded.
  [[nodiscard]] static ContentDatabase& Database();

  template <class T>
  [[nodiscard]] static T& GetSettings() { return Database().GetSettings<T>(); }
  template <class T>
  [[nodiscard]] static T* TryGetSettings() { return IsLoaded() ? Database().TryGetSettings<T>() : nullptr; }
  template <class T>
  [[nodiscard]] static std::vector<T*> FindAllSettings() { return Database().FindAllSettings<T>(); }
  template <class T>
  [[nodiscard]] static std::vector<Template*> TemplatesWithRoot() { return Database().TemplatesWithRoot<T>(); }
  [[nodiscard]] static Template* GetTemplate(std::string_view nameOrPath) { return Database().GetTemplate(nameOrPath); }
  template <class T>
  [[nodiscard]] static T* Get(std::string_view nameOrPath) { return Database().Get<T>(nameOrPath); }
};

}  // namespace engine
