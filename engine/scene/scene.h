#pragma once
// Scene: the set of root objects the engine runs. The engine has one active scene and one scene
// for objects that survive scene loads.
#include <memory>
#include <string>
#include <vector>

#include "engine/object/scene_object.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  [[nodiscard]] const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  [[nodiscard]] const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  [[nodiscard]] std::size_t rootCount() const { return roots_.size(); }

  // Root object by name, or nullptr.
  [[nodiscard]] SceneObject* FindRoot(const std::string& name) const;

  // Every component of type T in this scene, depth-first in root order, inactive ones included
  // when asked.
  template <class T>
  void FindAll(std::vector<T*>& out, bool includeInactive) const {
    for (const auto& r : roots_) r->GetAllInChildren<T>(out, includeInactive);
  }

  // Destroys every root at once (hooks run), used by scene loads and engine teardown.
  void DestroyAllImmediate(bool keepSurvivors);

 private:
  friend class SceneObject;
  friend class Transform;
  friend class Engine;
  std::string name_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
