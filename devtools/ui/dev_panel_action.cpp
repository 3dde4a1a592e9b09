/*
 * Routes a click to the one DevPanel method that the operation field selects; count is passed on
 * only for AddCoins.
 */
#include "devtools/ui/dev_panel_action.h"

#include "devtools/ui/dev_panel.h"
#include "engine/content/field_visitor.h"

namespace Corvo::DevPanel::UI {

void DevPanelAction::OnPointerClick(engine::PointerEvent&) {
  DevPanel* target = panel.Get();
  // The panel found is used for this click and not stored, so the search follows the button's
  // current parents.
  if (!target) target = GetInParents<DevPanel>(true);
  if (!target) return;
  // A value outside the enum matches no case and does nothing.
  switch (operation) {
    case DevPanelOperation::AddCoins: target->AddCoins(count); break;
    case DevPanelOperation::Close: target->OnClose(); break;
    case DevPanelOperation::UnlockAllSkins: target->OnUnlockAllSkins(); break;
    case DevPanelOperation::PauseGame: target->OnPauseGame(); break;
    case DevPanelOperation::ResumeGame: target->OnResumeGame(); break;
    case DevPanelOperation::ToggleGuide: target->OnToggleGuide(); break;
  }
}

void DevPanelAction::Fields(engine::FieldVisitor& v, DevPanelAction& self) {
  v("operation", self.operation);
  v("count", self.count);
  v("panel", self.panel);
}

}  // namespace Corvo::DevPanel::UI
