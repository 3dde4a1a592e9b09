#pragma once
// SettingsAsset: the base of every settings asset. One *.asset.json file holds one asset; its
// "type" names a class registered with ContentRegistry::RegisterSettings and its "fields" give the
// values. The content database owns the loaded assets; components fetch them by type
// (Content::GetSettings<T>()) and keep them through Ref<T> or use them within a call.
#include <string>

#include "engine/render/asset.h"

namespace engine {

class SettingsAsset : public Asset {
 public:
  SettingsAsset() = default;

  // The file it was loaded from, relative to the content root ("settings/game.asset.json").
  [[nodiscard]] const std::string& sourcePath() const { return sourcePath_; }

 private:
  friend class ContentDatabase;
  std::string sourcePath_;
};

}  // namespace engine
