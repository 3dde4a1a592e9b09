#pragma once
// Scene: the set of root objects the engine runs. The engine has one active scene and one scene
// for objects that survive scene loads.
#include <cstdint>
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
  // when asked; appended to `out`. Answered from the component index unless T's candidates are
  // a large share of every component, when the walk is as cheap.
  template <class T>
  void FindAll(std::vector<T*>& out, bool includeInactive) const {
    const std::uint32_t kind = ComponentIndex::KindId<T>();
    if (ComponentIndex::CandidateCount(kind) * 8 >= ComponentIndex::AttachedCount()) {
      std::ptrdiff_t unlimited = PTRDIFF_MAX;
      for (const auto& r : roots_) r->AllInWalk<T>(kind, includeInactive, unlimited, out);
      return;
    }
    std::vector<Component*>& found = ComponentIndex::Scratch();
    found.clear();
    ComponentIndex::Collect(kind, {nullptr, this, nullptr, includeInactive}, found);
    for (Component* c : found) out.push_back(detail::KindCast<T>(c));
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
