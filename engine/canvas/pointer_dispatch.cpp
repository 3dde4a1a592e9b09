#include "engine/canvas/pointer_dispatch.h"

#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_system.h"
#include "engine/canvas/graphic.h"
#include "engine/input/input.h"
#include "engine/object/scene_object.h"
#include "engine/render/camera.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

// The first object at or above `start` with an enabled component implementing I.
template <class I>
SceneObject* FindHandler(SceneObject* start) {
  for (SceneObject* g = start; g; g = g->parent())
    for (const auto& c : g->components())
      if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return g;
  return nullptr;
}

// Calls fn on every enabled component of `target` implementing I; handlers may change the
// scene, so the object is re-checked after each call.
template <class I, class Fn>
void Execute(SceneObject* target, const char* hook, Fn&& fn) {
  if (!target) return;
  Ref<SceneObject> keep(target);
  for (std::size_t i = 0; keep && i < target->components().size(); ++i) {
    Component* c = target->components()[i].get();
    auto* handler = dynamic_cast<I*>(c);
    if (!handler || !c->isActiveAndEnabled()) continue;
    Engine::Guard(c, hook, [&] { fn(*handler); });
  }
}

// Reads the event's objects from the pointer state again: a handler called earlier in the same
// dispatch may have destroyed one of them.
template <class State>
void ReadObjects(PointerEvent& data, const State& state, const Ref<SceneObject>& current) {
  data.hovered = current.Get();
  data.pressed = state.press.Get();
  data.dragged = state.drag.Get();
  data.camera = state.camera.Get();
}

}  // namespace

PointerDispatch* PointerDispatch::current() {
  Engine* e = Engine::TryCurrent();
  return e ? &e->System<PointerDispatch>() : nullptr;
}

void PointerDispatch::SetEnabled(bool on) {
  enabled_ = on;
  if (!on) ResetPointer();
}

SceneObject* PointerDispatch::pressedObject() const { return pointer_.press.Get(); }

void PointerDispatch::ResetPointer() { pointer_ = PointerState{}; }

SceneObject* PointerDispatch::RaycastTopmost(const Vector2& p, Camera** camera) const {
  Engine* e = Engine::TryCurrent();
  CanvasSystem* cs = e ? e->FindSystem<CanvasSystem>() : nullptr;
  if (!cs) return nullptr;
  // The topmost raycast target of one canvas under the point, by drawing order.
  auto hitIn = [&](const Canvas* canvas, const Camera* eventCamera) -> SceneObject* {
    graphicScratch_.clear();
    canvas->CollectGraphics(graphicScratch_);
    for (auto g = graphicScratch_.rbegin(); g != graphicScratch_.rend(); ++g)
      if ((*g)->raycastTarget() && (*g)->Raycast(p, eventCamera)) return (*g)->sceneObject();
    return nullptr;
  };
  cs->SortedRootCanvases(canvasScratch_);
  // Screen-space canvases sort after world-space ones and cover them, topmost first.
  auto it = canvasScratch_.rbegin();
  for (; it != canvasScratch_.rend() && (*it)->renderMode() != RenderMode::WorldSpace; ++it) {
    Camera* eventCamera = (*it)->eventCamera();
    if (SceneObject* hit = hitIn(*it, eventCamera)) {
      if (camera) *camera = eventCamera;
      return hit;
    }
  }
  // World-space canvases are drawn far to near, so the nearest one hit is on top; among equally
  // near ones the later in canvas order wins.
  SceneObject* best = nullptr;
  Camera* bestCamera = nullptr;
  float bestDepth = 0.f;
  for (; it != canvasScratch_.rend(); ++it) {
    Camera* eventCamera = (*it)->eventCamera();
    if (!eventCamera) continue;
    const Transform* view = eventCamera->transform();
    const float depth = glm::dot((*it)->transform()->position() - view->position(), view->forward());
    if (best && depth >= bestDepth) continue;
    if (SceneObject* hit = hitIn(*it, eventCamera)) {
      best = hit;
      bestCamera = eventCamera;
      bestDepth = depth;
    }
  }
  if (best && camera) *camera = bestCamera;
  return best;
}

bool PointerDispatch::IsPointerOverTarget() const { return RaycastTopmost(Input::mousePosition()) != nullptr; }

void PointerDispatch::InputStep() {
  if (!enabled_) return;
  if (Engine* e = Engine::TryCurrent())
    if (CanvasSystem* cs = e->FindSystem<CanvasSystem>()) cs->UpdateRoots();
  const auto& events = Input::frameEvents();
  for (std::size_t i = 0; i < events.size(); ++i) {
    const PointerInputEvent ev = events[i];
    switch (ev.type) {
      case PointerEventType::Down: Down(ev.position); break;
      case PointerEventType::Move: Move(ev.position); break;
      case PointerEventType::Up: Up(ev.position); break;
    }
  }
}

void PointerDispatch::Down(const Vector2& p) {
  if (pointer_.pressed) return;
  Camera* camera = nullptr;
  SceneObject* hit = RaycastTopmost(p, &camera);
  SceneObject* down = FindHandler<PointerDownListener>(hit);
  SceneObject* press = down ? down : FindHandler<PointerClickListener>(hit);
  SceneObject* drag = FindHandler<DragListener>(hit);
  pointer_ = PointerState{};
  pointer_.pressed = true;
  pointer_.rawPress = hit;
  pointer_.press = press;
  pointer_.drag = drag;
  pointer_.camera = camera;
  pointer_.eligibleForClick = true;
  pointer_.pressPosition = p;
  pointer_.lastPosition = p;

  PointerEvent data;
  data.position = p;
  data.pressPosition = p;
  data.eligibleForClick = true;
  data.hovered = hit;
  data.pressed = press;
  data.dragged = drag;
  data.camera = camera;
  Execute<PointerDownListener>(down, "OnPointerDown", [&](PointerDownListener& h) { h.OnPointerDown(data); });
}

void PointerDispatch::Move(const Vector2& p) {
  if (!pointer_.pressed) return;
  PointerEvent data;
  data.position = p;
  data.delta = p - pointer_.lastPosition;
  data.pressPosition = pointer_.pressPosition;
  pointer_.lastPosition = p;
  SceneObject* drag = pointer_.drag.Get();
  if (!drag) return;
  Ref<SceneObject> current(RaycastTopmost(p));  // handlers may destroy it
  auto refresh = [&] { ReadObjects(data, pointer_, current); };
  refresh();
  if (!pointer_.dragging) {
    Vector2 moved = p - pointer_.pressPosition;
    float threshold = static_cast<float>(dragThreshold_);
    if (glm::dot(moved, moved) < threshold * threshold) return;
    pointer_.dragging = true;
    data.dragging = true;
    data.eligibleForClick = pointer_.eligibleForClick;
    Execute<DragBeginListener>(drag, "OnDragBegin", [&](DragBeginListener& h) { h.OnDragBegin(data); });
    // Dragging something other than what was pressed cancels the press.
    SceneObject* press = pointer_.press.Get();
    if (press && press != pointer_.drag.Get()) {
      pointer_.eligibleForClick = false;
      data.eligibleForClick = false;
      refresh();
      Execute<PointerUpListener>(press, "OnPointerUp", [&](PointerUpListener& h) { h.OnPointerUp(data); });
      pointer_.press.Reset();
    }
  }
  data.dragging = true;
  data.eligibleForClick = pointer_.eligibleForClick;
  refresh();
  if (SceneObject* d = pointer_.drag.Get()) Execute<DragListener>(d, "OnDrag", [&](DragListener& h) { h.OnDrag(data); });
}

void PointerDispatch::Up(const Vector2& p) {
  if (!pointer_.pressed) return;
  PointerState state = pointer_;
  ResetPointer();
  SceneObject* hit = RaycastTopmost(p);
  Ref<SceneObject> hitRef(hit);  // up handlers may destroy it
  PointerEvent data;
  data.position = p;
  data.delta = p - state.lastPosition;
  data.pressPosition = state.pressPosition;
  data.dragging = state.dragging;
  data.eligibleForClick = state.eligibleForClick;
  auto refresh = [&] { ReadObjects(data, state, hitRef); };

  refresh();
  if (SceneObject* pressed = state.press.Get())
    Execute<PointerUpListener>(pressed, "OnPointerUp", [&](PointerUpListener& h) { h.OnPointerUp(data); });
  if (SceneObject* pressed = state.press.Get(); pressed && state.eligibleForClick && FindHandler<PointerClickListener>(hitRef.Get()) == pressed) {
    data.clickCount = 1;
    refresh();
    Execute<PointerClickListener>(pressed, "OnPointerClick", [&](PointerClickListener& h) { h.OnPointerClick(data); });
  }
  if (state.dragging)
    if (SceneObject* drag = state.drag.Get()) {
      refresh();
      Execute<DragEndListener>(drag, "OnDragEnd", [&](DragEndListener& h) { h.OnDragEnd(data); });
    }
}

}  // namespace engine
