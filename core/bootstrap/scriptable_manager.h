#pragma once
// The registry of settings assets: every packaged IAutoLoadableScriptable, one per concrete type.
//
//   const GameSettings* settings = Corvo::Scriptable::ScriptableManager::GetSettingsAsset<GameSettings>();
//
// Filled by its type initialiser (the bootstrap, or the first GetSettingsAsset) from the loaded
// content. Asking for a type with no packaged asset throws engine::ContentMissing naming the type;
// a second asset of one concrete type is reported in the error log and the first one is kept.
#include <map>
#include <string>
#include <typeindex>

#include "core/bootstrap/auto_loadable.h"
#include "engine/content/settings_asset.h"
#include "engine/object/object.h"

namespace Corvo::Scriptable {

// The base of every settings asset the registry loads (GameSettings, ColorSettings, ...).
class IAutoLoadableScriptable : public engine::SettingsAsset {
 public:
  ~IAutoLoadableScriptable() override = default;

 protected:
  IAutoLoadableScriptable() = default;
};

class ScriptableManager : public Core::AutoLoadable<ScriptableManager> {
 public:
  template <class T>
  [[nodiscard]] static T* GetSettingsAsset() {
    return static_cast<T*>(Find(std::type_index(typeid(T)), typeid(T).name()));
  }
  // Number of registered assets (one per concrete type).
  [[nodiscard]] static std::size_t Count();

 private:
  friend AutoLoadable;
  static void TypeInitializer();
  static IAutoLoadableScriptable* Find(std::type_index type, const char* cxxName);
  static void ResetScriptables();
  static std::map<std::type_index, engine::Ref<IAutoLoadableScriptable>>& scriptables();
};

}  // namespace Corvo::Scriptable
