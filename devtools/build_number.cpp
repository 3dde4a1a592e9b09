/*
 * Version hands out the string that the build's macro fixes, and OnEnable writes it to the label,
 * or logs an error and changes nothing when the object has no text.
 */
#include "devtools/build_number.h"

#include <string>

#include "devtools/build_version.h"
#include "engine/canvas/text.h"
#include "engine/log/log.h"
#include "engine/object/scene_object.h"

namespace Corvo::DebugPanel::UI {

const char* BuildNumber::Version() { return BRIGHTFOLD_VERSION_STRING; }

void BuildNumber::OnEnable() {
  engine::Text* text = sceneObject()->Get<engine::Text>();
  if (!text) {
    engine::Log::Error("BuildNumber: no text label on this object to show the version in", sceneObject()->name());
    return;
  }
  text->SetText(std::string("v") + Version());
}

}  // namespace Corvo::DebugPanel::UI
