#pragma once
// DevPanelHideable: a scene object the developer panel's pause hides, for clean footage.
//
// Subscribed by DevPanelManager at its creation (OnSubscribe). On DebugPanelRequestPause an object
// that is active (its own flag) is deactivated and remembered; on DebugPanelRequestResume a
// remembered one is activated again and forgotten, so a resume brings back exactly what the pause
// hid. Destroyed, it unsubscribes (OnUnsubsribe).
#include "core/base/base.h"

namespace Corvo::DevPanel {

class DevPanelHideable : public Core::Base {
 public:
  bool isNeedActivationAfterPause = false;

  void OnDestroy() override;

  void OnSubscribe();
  void OnUnsubsribe();
  void OnDebugPanelRequestPause();
  void OnDebugPanelRequestResume();
};

}  // namespace Corvo::DevPanel
