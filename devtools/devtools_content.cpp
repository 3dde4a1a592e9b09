/*
 * Makes the developer tools' components and their one enum known to the content registry, each
 * under a text name. The calls stand alone and share no state beyond the registry.
 */
#include "devtools/devtools_content.h"

#include "devtools/build_number.h"
#include "devtools/dev_panel_hideable.h"
#include "devtools/dev_panel_manager.h"
#include "devtools/fps_display.h"
#include "devtools/ui/dev_panel.h"
#include "devtools/ui/dev_panel_action.h"
#include "devtools/ui/dev_panel_level_button.h"
#include "engine/content/content_registry.h"

namespace Brightfold {

void RegisterDevtoolsContent() {
  using engine::ContentRegistry;
  using namespace Corvo::DevPanel;
  using UI::DevPanelOperation;
  // The second string follows the C++ base class, except that DevPanelManager, which derives from
  // BaseSingleton, is entered under Base.
  ContentRegistry::RegisterComponent<DevPanelManager>("DevPanelManager", "Base");
  ContentRegistry::RegisterComponent<DevPanelHideable>("DevPanelHideable", "Base");
  ContentRegistry::RegisterComponent<UI::DevPanel>("DevPanel", "CanvasElement");
  ContentRegistry::RegisterComponent<UI::DevPanelLevelButton>("DevPanelLevelButton", "Base");
  // The names are paired with the values by hand, so a new DevPanelOperation needs an entry here
  // as well as a case in DevPanelAction::OnPointerClick. DevPanelAction, registered next, has a
  // field of this type.
  ContentRegistry::RegisterEnum<DevPanelOperation>("DevPanelOperation", {{"AddCoins", DevPanelOperation::AddCoins},
                                                                         {"Close", DevPanelOperation::Close},
                                                                         {"UnlockAllSkins", DevPanelOperation::UnlockAllSkins},
                                                                         {"PauseGame", DevPanelOperation::PauseGame},
                                                                         {"ResumeGame", DevPanelOperation::ResumeGame},
                                                                         {"ToggleGuide", DevPanelOperation::ToggleGuide}});
  ContentRegistry::RegisterComponent<UI::DevPanelAction>("DevPanelAction", "Base");
  ContentRegistry::RegisterComponent<Corvo::DebugPanel::UI::BuildNumber>("BuildNumber", "Behaviour");
  ContentRegistry::RegisterComponent<Corvo::Utils::FPSDisplay>("FPSDisplay", "Behaviour");
}

}  // namespace Brightfold
