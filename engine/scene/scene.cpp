#include "engine/scene/scene.h"

namespace engine {

Scene::~Scene() { roots_.clear(); }

GameObject* Scene::FindRoot(const std::string& name) const {
  for (const auto& r : roots_)
    if (r->name() == name) return r.get();
  return nullptr;
}

void Scene::DestroyAllImmediate(bool keepSurvivors) {
  // Walk from the back so that objects created by destruction hooks are seen too; stop when only
  // survivors remain.
  for (;;) {
    GameObject* victim = nullptr;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
      if (!keepSurvivors || !(*it)->dontDestroyOnLoad_) {
        victim = it->get();
        break;
      }
    if (!victim) return;
    Object::DestroyImmediate(victim);
  }
}

}  // namespace engine
