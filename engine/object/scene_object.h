#pragma once
// SceneObject: a named node of the scene graph that owns its components and its children.
//
// Ownership: a scene owns its root objects, an object owns its children and components.
// Nothing else owns them; stored references are Ref<T>.
// Walking children or components while a hook adds or removes some is safe (index-based walks),
// but a walk may then see the new shape of the list.
#include <memory>
#include <string>
#include <vector>

#include "engine/object/component.h"

namespace engine {

class Scene;

namespace detail {
// A component known to be a T, as a T.
template <class T>
T* KindCast(Component* c) {
  if constexpr (requires { static_cast<T*>(c); }) return static_cast<T*>(c);
  else return dynamic_cast<T*>(c);
}
}  // namespace detail

class SceneObject final : public Object {
 public:
  // Creates an active object under `parent` (or as a root of the engine's active scene).
  // With `rect` the object gets a RectTransform instead of a Transform.
  static SceneObject* Create(std::string name, Transform* parent = nullptr, bool rect = false);
  // Creates an object that stays inactive until SetActive(true); used to build hierarchies whose
  // hooks should run only once the whole tree exists.
  static SceneObject* CreateInactive(std::string name, Transform* parent = nullptr, bool rect = false);

  ~SceneObject() override;

  [[nodiscard]] Transform* transform() const { return transform_; }
  [[nodiscard]] RectTransform* rectTransform() const;
  [[nodiscard]] Scene* scene() const;
  [[nodiscard]] SceneObject* parent() const { return parent_; }
  // Its place among its parent's children (or its scene's roots).
  [[nodiscard]] std::uint32_t siblingIndex() const { return siblingIndex_; }

  [[nodiscard]] bool IsActiveSelf() const { return activeSelf_; }
  [[nodiscard]] bool IsActiveInTree() const { return activeInHierarchy_; }
  void SetActive(bool active);

  [[nodiscard]] int layer() const { return layer_; }
  void SetLayer(int layer);
  void SetLayerRecursively(int layer);
  [[nodiscard]] const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  [[nodiscard]] bool CompareTag(const std::string& tag) const { return tag_ == tag; }

  // Marks a root object to survive scene loads (objects under a parent follow their root).
  void KeepAcrossSceneLoads();
  [[nodiscard]] bool survivesSceneLoad() const;

  template <class T, class... Args>
  T* Add(Args&&... args) {
    auto owned = Component::New<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  // Adds an already constructed component (the content system builds components by type name).
  Component* Add(std::unique_ptr<Component> component);

  // The queries by type below answer from the component index (component_index.h states their
  // contract: the order of the depth-first walk, inactive objects, destroyed components). A
  // query over a small subtree walks it, with a table read per component; one that would visit
  // more components than the index holds candidates for asks the index instead.
  template <class T>
  [[nodiscard]] T* Get() const {
    const std::uint32_t kind = ComponentIndex::KindId<T>();
    for (std::size_t i = 0; i < components_.size(); ++i)
      if (IsKindAt(kind, i)) return detail::KindCast<T>(components_[i].get());
    return nullptr;
  }
  template <class T>
  void GetAll(std::vector<T*>& out) const {
    const std::uint32_t kind = ComponentIndex::KindId<T>();
    const std::size_t count = componentClasses_.size();
    for (std::size_t i = 0; i < count; ++i)
      if (IsKindAt(kind, i)) out.push_back(detail::KindCast<T>(components_[i].get()));
  }
  template <class T>
  [[nodiscard]] T* GetInParents(bool includeInactive = false) const {
    for (const SceneObject* g = this; g; g = g->parent_) {
      if (!includeInactive && !g->activeInHierarchy_) continue;
      if (T* t = g->Get<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  [[nodiscard]] T* GetInChildren(bool includeInactive = false) const {
    const std::uint32_t kind = ComponentIndex::KindId<T>();
    std::ptrdiff_t budget = WalkBudget(kind);
    Component* found = nullptr;
    if (FirstInWalk(kind, includeInactive, budget, found)) return found ? detail::KindCast<T>(found) : nullptr;
    Component* c = ComponentIndex::First(kind, {this, nullptr, nullptr, includeInactive});
    return c ? detail::KindCast<T>(c) : nullptr;
  }
  // Depth-first, this object first, children in sibling order; appended to `out`.
  template <class T>
  void GetAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    const std::uint32_t kind = ComponentIndex::KindId<T>();
    std::ptrdiff_t budget = WalkBudget(kind);
    const std::size_t start = out.size();
    if (AllInWalk(kind, includeInactive, budget, out)) return;
    out.resize(start);
    std::vector<Component*>& found = ComponentIndex::Scratch();
    found.clear();
    ComponentIndex::Collect(kind, {this, nullptr, nullptr, includeInactive}, found);
    for (Component* c : found) out.push_back(detail::KindCast<T>(c));
  }

  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  [[nodiscard]] const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }

 protected:
  void DestroyNow() override;

 private:
  friend class Transform;
  friend class Scene;
  friend class Engine;
  friend class Component;
  friend class Behaviour;
  friend class ComponentIndex;
  SceneObject(std::string name, bool rect);
  static SceneObject* CreateIn(std::string name, Transform* parent, bool rect, bool active);

  void Attach(std::unique_ptr<Component> component);
  // Whether the component at `i` is a live one of the kind, read off the class ids kept beside
  // the components (no look at the component itself unless it is of the kind).
  bool IsKindAt(std::uint32_t kind, std::size_t i) const {
    const auto& row = detail::g_kindOfClass[kind];
    const std::uint32_t cls = componentClasses_[i];
    const std::uint8_t known = cls < row.size() ? row[cls] : 0;
    if (known == 2) [[likely]] return false;
    if (known == 1) return !components_[i]->destroyed_;
    return !components_[i]->destroyed_ && ComponentIndex::IsKindId(kind, components_[i].get());
  }
  // How many components a walk may visit before the index is the cheaper way.
  static std::ptrdiff_t WalkBudget(std::uint32_t kind) {
    return 2 * static_cast<std::ptrdiff_t>(ComponentIndex::CandidateCount(kind)) + 32;
  }
  // The plain walk with a budget of visited components: false once it is spent (what it found
  // is then incomplete).
  bool FirstInWalk(std::uint32_t kind, bool includeInactive, std::ptrdiff_t& budget, Component*& found) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    for (std::size_t i = 0; i < components_.size(); ++i) {
      if (--budget < 0) return false;
      if (IsKindAt(kind, i)) {
        found = components_[i].get();
        return true;
      }
    }
    for (const auto& child : children_) {
      if (!child->FirstInWalk(kind, includeInactive, budget, found)) return false;
      if (found) return true;
    }
    return true;
  }
  template <class T>
  bool AllInWalk(std::uint32_t kind, bool includeInactive, std::ptrdiff_t& budget, std::vector<T*>& out) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    budget -= static_cast<std::ptrdiff_t>(components_.size());
    if (budget < 0) return false;
    for (std::size_t i = 0; i < components_.size(); ++i)
      if (IsKindAt(kind, i)) out.push_back(detail::KindCast<T>(components_[i].get()));
    for (const auto& child : children_)
      if (!child->AllInWalk(kind, includeInactive, budget, out)) return false;
    return true;
  }
  // Touches every component of this subtree in the index (its activity is about to change).
  void TouchSubtree() const;
  // Sibling indices of list[from…] after an insertion or removal.
  static void Renumber(std::vector<std::unique_ptr<SceneObject>>& list, std::size_t from);
  // Recomputes IsActiveInTree below this object and runs the hooks that follow from it.
  void RefreshActive(bool parentActive);
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);
  // Runs disable then destroy hooks for this subtree (parents before children for each phase).
  void RunDisableHooks();
  void RunDestroyHooks();
  void MarkDestroyPending();
  void MarkDestroying();
  std::unique_ptr<SceneObject> DetachFromOwner();
  std::vector<std::unique_ptr<SceneObject>>& OwnerList();

  Transform* transform_ = nullptr;
  SceneObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // the scene that holds the root of this object
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::uint32_t> componentClasses_;  // the class id of each of components_, in step
  std::vector<std::unique_ptr<SceneObject>> children_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool keepAcrossLoads_ = false;
  bool destroying_ = false;  // teardown (disable and destroy hooks) in progress for this subtree
  int layer_ = 0;
  std::uint32_t siblingIndex_ = 0;  // place in the owner's list (parent's children or scene's roots)
  std::string tag_ = "Untagged";
};

template <class T> T* Component::Get() const { return owner_->Get<T>(); }
template <class T> void Component::GetAll(std::vector<T*>& out) const { owner_->GetAll<T>(out); }
template <class T> T* Component::GetInParents(bool inc) const { return owner_->GetInParents<T>(inc); }
template <class T> T* Component::GetInChildren(bool inc) const { return owner_->GetInChildren<T>(inc); }
template <class T> void Component::GetAllInChildren(std::vector<T*>& out, bool inc) const {
  owner_->GetAllInChildren<T>(out, inc);
}
template <class T> std::vector<T*> Component::GetAllInChildren(bool inc) const {
  std::vector<T*> out;
  owner_->GetAllInChildren<T>(out, inc);
  return out;
}

}  // namespace engine
