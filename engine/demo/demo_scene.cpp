/*
 * Turns one content template into a live scene and attaches behaviours to children found by path,
 * leaving out those whose path is absent.
 */
#include "engine/demo/demo_scene.h"

#include "engine/canvas/text.h"
#include "engine/content/content.h"
#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "engine/demo/demo_components.h"
#include "engine/scene/transform.h"

namespace engine::demo {

void BuildDemoScene() {
  if (!Content::IsLoaded()) Content::Load(BRIGHTFOLD_CONTENT_DIR);
  // Asked again after the load attempt, so a failed load ends in the error below instead of a
  // lookup.
  Template* demo = Content::IsLoaded() ? Content::GetTemplate(kDemoTemplate) : nullptr;
  if (!demo) {
    Log::Error("the demo template is not in the loaded content", kDemoTemplate);
    return;
  }
  SceneObject* root = demo->Instantiate();
  Transform* t = root->transform();
  if (Transform* dial = t->Find("Interface/Timer/Dial")) dial->sceneObject()->Add<FillCycle>();
  if (Transform* button = t->Find("Interface/Button")) {
    auto* b = button->sceneObject()->Add<DemoButton>();
    if (Transform* caption = button->Find("Caption")) {
      b->label = caption->sceneObject()->Get<Text>();
      // The label's own text becomes the prefix: "Play" reads "Play (1)" after one click.
      if (b->label) b->caption = b->label->text();
    }
  }
}

}  // namespace engine::demo
