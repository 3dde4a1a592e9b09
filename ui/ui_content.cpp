#include "ui/ui_content.h"

#include "engine/content/content_registry.h"
#include "ui/canvas/canvas_element.h"
#include "ui/canvas/canvas_manager.h"
#include "ui/labels/base_text.h"
#include "ui/labels/text_with_image.h"
#include "ui/splash/splash.h"

namespace Brightfold {

void RegisterUiContent() {
  using engine::ContentRegistry;
  ContentRegistry::RegisterComponent<Corvo::UI::CanvasManager>("CanvasManager", "Base");
  ContentRegistry::RegisterAbstractComponent<Corvo::UI::CanvasElement>("CanvasElement", "Base");
  ContentRegistry::RegisterComponent<UI::Splash>("Splash", "CanvasElement");
  ContentRegistry::RegisterComponent<Corvo::UI::BaseText>("BaseText", "Base");
  ContentRegistry::RegisterComponent<Corvo::UI::TextWithImage>("TextWithImage", "Base");
}

}  // namespace Brightfold
