/*
 * Turns input and panel clicks into events and time scale changes. The time scale itself is the
 * pause state: PauseGame and ResumeGame write it and IsGamePaused reads it back, with no separate
 * flag.
 */
#include "devtools/dev_panel_manager.h"

#include "core/events/events.h"
#include "core/extensions/extensions.h"
#include "devtools/dev_panel_hideable.h"
#include "engine/content/field_visitor.h"
#include "engine/input/input.h"
#include "engine/loop/time.h"
#include "game/level/levels_manager.h"

namespace Corvo::DevPanel {

void DevPanelManager::OnCreate() {
  BaseSingleton::OnCreate();
  InitDebugPanelHideables();
  Events::BeforeGenerationReset += Handler(this, &DevPanelManager::OnBeforeGenerationReset);
}

void DevPanelManager::OnDestroy() {
  Events::BeforeGenerationReset -= Handler(this, &DevPanelManager::OnBeforeGenerationReset);
}

void DevPanelManager::OnFrame() {
  if (IsNeedToRequestDebugPanelShow()) Events::RequestDebugPanelShow.Call();
}

bool DevPanelManager::IsNeedToRequestDebugPanelShow() const {
  // Three held fingers raise the request again on every frame, while the key gives one per press.
  return isDebugPanelActive && (engine::Input::touchCount() >= 3 || engine::Input::GetKeyDown(engine::KeyCode::D));
}

void DevPanelManager::SelectLevel(int level) { Brightfold::LevelsManager::SelectLevel(level); }

bool DevPanelManager::IsGamePaused() { return engine::Time::timeScale() < 0.1f; }

void DevPanelManager::PauseGame() {
  // Set before the event goes out, so its handlers already find IsGamePaused true.
  engine::Time::SetTimeScale(0.f);
  Events::DebugPanelRequestPause.Call();
}

void DevPanelManager::ResumeGame() {
  engine::Time::SetTimeScale(1.f);
  Events::DebugPanelRequestResume.Call();
}

void DevPanelManager::InitDebugPanelHideables() {
  for (DevPanelHideable* hideable : Extensions::FindObjectsOfTypeIncludingDisabled<DevPanelHideable>())
    hideable->OnSubscribe();
}

// DebugPanelRequestResume is not raised here, so the hideables keep their flags for a later
// ResumeGame.
void DevPanelManager::OnBeforeGenerationReset() { engine::Time::SetTimeScale(1.f); }

void DevPanelManager::Fields(engine::FieldVisitor& v, DevPanelManager& self) {
  v("isDebugPanelActive", self.isDebugPanelActive);
}

}  // namespace Corvo::DevPanel
