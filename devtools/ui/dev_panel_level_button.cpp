/*
 * Keeps a zero-based level index and turns a click into the selection of that level.
 */
#include "devtools/ui/dev_panel_level_button.h"

#include <string>

#include "core/events/events.h"
#include "devtools/dev_panel_manager.h"
#include "engine/canvas/text.h"
#include "engine/content/field_visitor.h"

namespace Corvo::DevPanel::UI {

void DevPanelLevelButton::SetLevel(int levelIndex) {
  level = levelIndex;
  // Only the text adds 1: index 0 reads "Level 1" while level stays 0.
  if (engine::Text* text = infoText.Get()) text->SetText("Level " + std::to_string(levelIndex + 1));
}

void DevPanelLevelButton::OnPointerClick(engine::PointerEvent&) {
  if (DevPanelManager* manager = DevPanelManager::GetInstance()) manager->SelectLevel(level);
  // Raised even without a manager, so the panel is asked to hide either way.
  Events::RequestDebugPanelHide.Call();
}

void DevPanelLevelButton::Fields(engine::FieldVisitor& v, DevPanelLevelButton& self) {
  v("infoText", self.infoText);
  v("level", self.level);
}

}  // namespace Corvo::DevPanel::UI
