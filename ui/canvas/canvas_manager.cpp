#include "ui/canvas/canvas_manager.h"

#include "engine/canvas/canvas.h"
#include "engine/loop/engine.h"
#include "engine/object/scene_object.h"
#include "engine/render/camera.h"
#include "engine/scene/rect_transform.h"
#include "ui/canvas/canvas_element.h"

namespace Corvo::UI {

void CanvasManager::OnCreate() {
  canvas = Get<engine::Canvas>();
  rectTransform = Component::rectTransform();

  // A template activates parents before children, so the objects below are not yet active here.
  // Switching an active-flagged child off and on activates its subtree now (its creation hooks
  // run once; the engine's own walk then finds it active and leaves it).
  engine::SceneObject* self = sceneObject();
  for (std::size_t i = 0; i < self->children().size(); ++i) {
    engine::SceneObject* child = self->children()[i].get();
    if (child->IsActiveSelf() && !child->IsActiveInTree()) {
      child->SetActive(false);
      child->SetActive(true);
    }
  }

  std::vector<CanvasElement*> found;
  GetAllInChildren<CanvasElement>(found, true);
  canvasElements.assign(found.begin(), found.end());
  for (const engine::Ref<CanvasElement>& ref : canvasElements) {
    CanvasElement* element = ref.Get();
    if (!element) continue;
    element->Activate();
    if (!ref) continue;  // its creation destroyed it
    engine::Engine::Guard(element, "Subscribe", [&] { element->Subscribe(); });
    if (CanvasElement* e = ref.Get()) e->Deactivate();
  }
}

void CanvasManager::OnDestroy() {
  for (const engine::Ref<CanvasElement>& ref : canvasElements)
    if (CanvasElement* element = ref.Get())
      engine::Engine::Guard(element, "Unsubscribe", [&] { element->Unsubscribe(); });
}

engine::Vector3 CanvasManager::GetRectWorldSpacePositionFromWorldSpacePoint(const engine::Camera* camera,
                                                                            const engine::Vector3& point) const {
  const engine::RectTransform* rect = rectTransform.Get();
  if (!camera || !rect) return {0, 0, 0};
  const engine::Vector3 v = camera->WorldToViewport(point);
  const engine::Vector2 size = rect->rect().size();
  const engine::Vector3 scale = rect->localScale();
  return {v.x * size.x * scale.x, v.y * size.y * scale.y, 0.f};
}

}  // namespace Corvo::UI
