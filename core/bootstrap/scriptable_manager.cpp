/*
 * Keeps one map from concrete settings type to its loaded asset, and every read goes through it.
 * TypeInitializer rebuilds the map from the loaded content, Find and Count make sure that has
 * happened before they look, and a reset hook empties it.
 */
#include "core/bootstrap/scriptable_manager.h"

#include "engine/content/content.h"
#include "engine/log/log.h"

namespace Corvo::Scriptable {

std::map<std::type_index, engine::Ref<IAutoLoadableScriptable>>& ScriptableManager::scriptables() {
  static std::map<std::type_index, engine::Ref<IAutoLoadableScriptable>> map;
  return map;
}

void ScriptableManager::ResetScriptables() { scriptables().clear(); }

// The hook is added before the content check, so it is in place even when nothing is loaded. In
// that case the map stays empty and Find throws for every type.
void ScriptableManager::TypeInitializer() {
  engine::Engine::AddResetHook(&ResetScriptables);
  auto& map = scriptables();
  map.clear();
  if (!engine::Content::IsLoaded()) {
    engine::Log::Error("ScriptableManager: no content is loaded, so no settings asset is registered");
    return;
  }
  for (IAutoLoadableScriptable* asset : engine::Content::FindAllSettings<IAutoLoadableScriptable>()) {
    // Dereferencing gives the asset's dynamic type. GetSettingsAsset looks up exactly T, so asking
    // for a base class does not find a derived asset.
    const std::type_index type(typeid(*asset));
    auto [it, added] = map.emplace(type, engine::Ref<IAutoLoadableScriptable>(asset));
    if (!added) {
      const IAutoLoadableScriptable* first = it->second.Get();
      engine::Log::Error("ScriptableManager: a second settings asset of one type (" + asset->sourcePath() +
                         ") is ignored; the first is " + (first ? first->sourcePath() : std::string("gone")));
    }
  }
}

IAutoLoadableScriptable* ScriptableManager::Find(std::type_index type, const char* cxxName) {
  EnsureTypeInitialized();
  auto& map = scriptables();
  if (auto it = map.find(type); it != map.end()) {
    // A Ref that yields null counts as missing and falls through to the throw.
    if (IAutoLoadableScriptable* asset = it->second.Get()) return asset;
  }
  const engine::ContentType* registered = engine::ContentRegistry::FindType(type);
  throw engine::ContentMissing("ScriptableManager: no settings asset of type " +
                               (registered ? registered->name : std::string(cxxName)) + " is packaged");
}

std::size_t ScriptableManager::Count() {
  EnsureTypeInitialized();
  return scriptables().size();
}

}  // namespace Corvo::Scriptable
