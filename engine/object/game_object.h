#pragma once
// GameObject: a named node of the scene graph that owns its components and its children.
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

class GameObject final : public Object {
 public:
  // Creates an active object under `parent` (or as a root of the engine's active scene).
  // With `rect` the object gets a RectTransform instead of a Transform.
  static GameObject* Create(std::string name, Transform* parent = nullptr, bool rect = false);
  // Creates an object that stays inactive until SetActive(true); used to build hierarchies whose
  // hooks should run only once the whole tree exists.
  static GameObject* CreateInactive(std::string name, Transform* parent = nullptr, bool rect = false);

  ~GameObject() override;

  [[nodiscard]] Transform* transform() const { return transform_; }
  [[nodiscard]] RectTransform* rectTransform() const;
  [[nodiscard]] Scene* scene() const;
  [[nodiscard]] GameObject* parent() const { return parent_; }

  [[nodiscard]] bool activeSelf() const { return activeSelf_; }
  [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  [[nodiscard]] int layer() const { return layer_; }
  void SetLayer(int layer);
  void SetLayerRecursively(int layer);
  [[nodiscard]] const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  [[nodiscard]] bool CompareTag(const std::string& tag) const { return tag_ == tag; }

  // Marks a root object to survive scene loads (objects under a parent follow their root).
  void DontDestroyOnLoad();
  [[nodiscard]] bool survivesSceneLoad() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  // Adds an already constructed component (the content system builds components by type name).
  Component* AddComponent(std::unique_ptr<Component> component);

  template <class T>
  [[nodiscard]] T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
  }
  template <class T>
  [[nodiscard]] T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* g = this; g; g = g->parent_) {
      if (!includeInactive && !g->activeInHierarchy_) continue;
      if (T* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  // Depth-first, this object first, children in sibling order.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (const auto& child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
  }

  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }

 protected:
  void DestroyNow() override;

 private:
  friend class Transform;
  friend class Scene;
  friend class Engine;
  friend class Component;
  friend class Behaviour;
  GameObject(std::string name, bool rect);
  static GameObject* CreateIn(std::string name, Transform* parent, bool rect, bool active);

  void Attach(std::unique_ptr<Component> component);
  // Recomputes activeInHierarchy below this object and runs the hooks that follow from it.
  void RefreshActive(bool parentActive);
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);
  // Runs disable then destroy hooks for this subtree (parents before children for each phase).
  void RunDisableHooks();
  void RunDestroyHooks();
  void MarkDestroyPending();
  void MarkDestroying();
  std::unique_ptr<GameObject> DetachFromOwner();
  std::vector<std::unique_ptr<GameObject>>& OwnerList();

  Transform* transform_ = nullptr;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // the scene that holds the root of this object
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool dontDestroyOnLoad_ = false;
  bool destroying_ = false;  // teardown (disable and destroy hooks) in progress for this subtree
  int layer_ = 0;
  std::string tag_ = "Untagged";
};

template <class T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T> void Component::GetComponents(std::vector<T*>& out) const { owner_->GetComponents<T>(out); }
template <class T> T* Component::GetComponentInParent(bool inc) const { return owner_->GetComponentInParent<T>(inc); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return owner_->GetComponentInChildren<T>(inc); }
template <class T> void Component::GetComponentsInChildren(std::vector<T*>& out, bool inc) const {
  owner_->GetComponentsInChildren<T>(out, inc);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
  std::vector<T*> out;
  owner_->GetComponentsInChildren<T>(out, inc);
  return out;
}

}  // namespace engine
