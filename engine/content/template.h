#pragma once
// Template: an object template loaded from a *.template.json file (level templates among them), owned
// by the content database that loaded it. Components keep one through Ref<Template>.
//
// Instantiate builds a fresh hierarchy from it: every object is created inactive, components are
// added and their fields read, references are resolved inside the new copy (a nested template's
// internal references point into that nested copy), overrides of nested instances are applied, and
// only then is the root activated, so OnCreate and OnEnable of every component run after the whole
// tree and all its references exist (in creation order: parents before children, components in
// file order). A root whose template says "active": false stays inactive. Needs a running Engine.
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content_registry.h"
#include "engine/content/template_reader.h"
#include "engine/math/math.h"
#include "engine/render/asset.h"

namespace engine {

class ContentDatabase;
class SceneObject;
class Transform;

class Template final : public Asset {
 public:
  // The name an object made from an unnamed node below the root gets (the root takes the
  // template's name).
  static constexpr const char* kUnnamedChildName = "SceneObject";

  Template(std::string name, std::string relativePath, std::string displayPath, TemplateNode root,
           const ContentDatabase* database);

  // "levels/level1.template.json"
  [[nodiscard]] const std::string& relativePath() const { return relativePath_; }
  // "content/levels/level1.template.json", as errors name it.
  [[nodiscard]] const std::string& displayPath() const { return displayPath_; }
  [[nodiscard]] const TemplateNode& root() const { return root_; }
  [[nodiscard]] const ContentDatabase& database() const { return *database_; }

  // Registered types of the components on the root object, a nested instance's included, in the
  // order they are added (Transform or RectTransform first).
  [[nodiscard]] const std::vector<const ContentType*>& rootComponentTypes() const { return rootTypes_; }
  // The first root component whose type is `typeName` or derives from it; nullptr when none.
  [[nodiscard]] const ContentType* RootComponentOf(std::string_view typeName) const;
  template <class T>
  [[nodiscard]] const ContentType* RootComponentOf() const {
    const ContentType* t = ContentRegistry::FindType<T>();
    return t ? RootComponentOf(t->name) : nullptr;
  }

  // A new copy under `parent` (a root of the active scene when null), placed where the template
  // places its root relative to the parent. Null (with an error logged) when asked for while an
  // instance of the same template is being made or woken: content that makes itself again.
  SceneObject* Instantiate(Transform* parent = nullptr) const;
  // A new copy with its root at this world position and rotation.
  SceneObject* Instantiate(const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr) const;

 private:
  friend class ContentDatabase;
  SceneObject* InstantiateImpl(Transform* parent, const Vector3* position, const Quaternion* rotation) const;

  std::string relativePath_;
  std::string displayPath_;
  TemplateNode root_;
  const ContentDatabase* database_;
  std::vector<const ContentType*> rootTypes_;
};

}  // namespace engine
