/*
 * One flag links the two handlers: a pause sets it only on an object it really switches off, and a
 * resume acts only where it is set.
 */
#include "devtools/dev_panel_hideable.h"

#include "core/events/events.h"
#include "engine/object/scene_object.h"

namespace Corvo::DevPanel {

void DevPanelHideable::OnDestroy() { OnUnsubsribe(); }

void DevPanelHideable::OnSubscribe() {
  Events::DebugPanelRequestPause += Handler(this, &DevPanelHideable::OnDebugPanelRequestPause);
  Events::DebugPanelRequestResume += Handler(this, &DevPanelHideable::OnDebugPanelRequestResume);
}

void DevPanelHideable::OnUnsubsribe() {
  Events::DebugPanelRequestPause -= Handler(this, &DevPanelHideable::OnDebugPanelRequestPause);
  Events::DebugPanelRequestResume -= Handler(this, &DevPanelHideable::OnDebugPanelRequestResume);
}

void DevPanelHideable::OnDebugPanelRequestPause() {
  // A second pause in a row stops here with the flag still set, so the next resume still works.
  if (!sceneObject()->IsActiveSelf()) return;
  isNeedActivationAfterPause = true;
  Deactivate();
}

void DevPanelHideable::OnDebugPanelRequestResume() {
  if (!isNeedActivationAfterPause) return;
  isNeedActivationAfterPause = false;
  Activate();
}

}  // namespace Corvo::DevPanel
