#include "engine/scene/scene.h"

#include <algorithm>

namespace engine {

Scene::~Scene() { roots_.clear(); }

SceneObject* Scene::FindRoot(const std::string& name) const {
  for (const auto& r : roots_)
    if (r->name() == name) return r.get();
  return nullptr;
}

void Scene::DestroyAllImmediate(bool keepSurvivors) {
  // Walk from the back so that objects created by destruction hooks are seen too; stop when only
  // survivors remain. A root whose teardown is already running (this was called from one of its
  // hooks) stays until that teardown finishes; it is skipped so the walk ends.
  std::vector<ObjectId> skipped;
  for (;;) {
    SceneObject* victim = nullptr;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) {
      if (keepSurvivors && (*it)->keepAcrossLoads_) continue;
      if (std::find(skipped.begin(), skipped.end(), (*it)->id()) != skipped.end()) continue;
      victim = it->get();
      break;
    }
    if (!victim) return;
    const ObjectId id = victim->id();
    Object::DestroyNow(victim);
    if (Object::IsAlive(id)) skipped.push_back(id);
  }
}

}  // namespace engine
