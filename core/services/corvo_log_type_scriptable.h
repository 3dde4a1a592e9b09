#pragma once
// The log categories meant to be logged (a settings asset; the first packaged one is used).
#include <vector>

#include "core/services/corvo_log_manager.h"
#include "engine/content/field_visitor.h"
#include "engine/content/settings_asset.h"

namespace Corvo::Scriptable {

class CorvoLogTypeScriptable : public engine::SettingsAsset {
 public:
  std::vector<Utils::CorvoLogType> logTypes;

  static void Fields(engine::FieldVisitor& v, CorvoLogTypeScriptable& self) { v("logTypes", self.logTypes); }
};

}  // namespace Corvo::Scriptable
