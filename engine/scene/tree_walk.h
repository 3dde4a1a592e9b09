#pragma once
// The plain walk of the queries by type: every object and component visited, each component
// tested with dynamic_cast. It is what the indexed queries of SceneObject, Scene and Engine must
// answer, result for result and in the same order; the table test and bench_scene hold them to it.
// Nothing in the running game calls it.
#include <vector>

#include "engine/loop/engine.h"
#include "engine/object/scene_object.h"
#include "engine/scene/scene.h"

namespace engine::TreeWalk {

template <class T>
void GetAll(const SceneObject& g, std::vector<T*>& out) {
  for (const auto& c : g.components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
}

template <class T>
T* Get(const SceneObject& g) {
  for (const auto& c : g.components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
  return nullptr;
}

// Depth-first, the object first, children in sibling order.
template <class T>
void GetAllInChildren(const SceneObject& g, std::vector<T*>& out, bool includeInactive) {
  if (!includeInactive && !g.IsActiveInTree()) return;
  GetAll<T>(g, out);
  for (const auto& child : g.children()) GetAllInChildren<T>(*child, out, includeInactive);
}

template <class T>
T* GetInChildren(const SceneObject& g, bool includeInactive) {
  if (!includeInactive && !g.IsActiveInTree()) return nullptr;
  if (T* t = Get<T>(g)) return t;
  for (const auto& child : g.children())
    if (T* t = GetInChildren<T>(*child, includeInactive)) return t;
  return nullptr;
}

template <class T>
void FindAll(const Scene& scene, std::vector<T*>& out, bool includeInactive) {
  for (const auto& r : scene.roots()) GetAllInChildren<T>(*r, out, includeInactive);
}

// Survivors first, then the active scene; `out` is emptied first.
template <class T>
void FindAll(Engine& engine, std::vector<T*>& out, bool includeInactive) {
  out.clear();
  FindAll<T>(engine.survivorScene(), out, includeInactive);
  FindAll<T>(engine.activeScene(), out, includeInactive);
}

template <class T>
T* FindFirst(Engine& engine, bool includeInactive) {
  for (Scene* scene : {&engine.survivorScene(), &engine.activeScene()})
    for (const auto& r : scene->roots())
      if (T* t = GetInChildren<T>(*r, includeInactive)) return t;
  return nullptr;
}

}  // namespace engine::TreeWalk
