#pragma once
// BuildNumber: each time it is enabled, the text label on its own object shows "v" followed by the
// program's version string.
//
// The version is set once by the build: the project's version and the commit the build was
// configured from, "0.1.0+62ac401" ("+unknown" when built outside a git checkout).
// `brightfold --version` prints the same string.
#include "engine/object/component.h"

namespace Corvo::DebugPanel::UI {

class BuildNumber : public engine::Behaviour {
 public:
  [[nodiscard]] static const char* Version();

  void OnEnable() override;
};

}  // namespace Corvo::DebugPanel::UI
