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
      if (ComponentIndex::IsKind<I>(c.get()) && c->isActiveAndEnabled()) return g;
  return nullptr;
}

// Calls `method` with `data` on every enabled component of `target` implementing I; handlers may
// change the scene, so the object is re-checked after each call.
template <class I>
void Execute(SceneObject* target, const char* hook, void (I::*method)(PointerEvent&), PointerEvent& data) {
  if (!target) return;
  Ref<SceneObject> keep(target);
  for (std::size_t i = 0; keep && i < target->components().size(); ++i) {
    Component* c = target->components()[i].get();
    if (!ComponentIndex::IsKind<I>(c) || !c->isActiveAndEnabled()) continue;
    auto* handler = detail::KindCast<I>(c);
    Engine::Guard(c, hook, [&] { (handler->*method)(data); });
  }
}

// The event of the pointer at `p` as `state` last saw it: its movement since then, where it was
// pressed, whether it drags and whether it may still click. Its objects are left to ReadObjects.
template <class State>
PointerEvent EventAt(const Vector2& p, const State& state) {
  PointerEvent data;
  data.position = p;
  data.delta = p - state.lastPosition;
  data.pressPosition = state.pressPosition;
  data.dragging = state.dragging;
  data.eligibleForClick = state.eligibleForClick;
  return data;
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
  pointer_ = PointerState{.pressed = true, .press = press, .drag = drag, .rawPress = hit, .camera = camera,
                          .eligibleForClick = true, .pressPosition = p, .lastPosition = p};
  PointerEvent data = EventAt(p, pointer_);
  ReadObjects(data, pointer_, hit);
  Execute(down, "OnPointerDown", &PointerDownListener::OnPointerDown, data);
}

void PointerDispatch::Move(const Vector2& p) {
  if (!pointer_.pressed) return;
  PointerEvent data = EventAt(p, pointer_);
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
    Execute(drag, "OnDragBegin", &DragBeginListener::OnDragBegin, data);
    // Dragging something other than what was pressed cancels the press.
    SceneObject* press = pointer_.press.Get();
    if (press && press != pointer_.drag.Get()) {
      pointer_.eligibleForClick = false;
      data.eligibleForClick = false;
      refresh();
      Execute(press, "OnPointerUp", &PointerUpListener::OnPointerUp, data);
      pointer_.press.Reset();
    }
  }
  data.dragging = true;
  data.eligibleForClick = pointer_.eligibleForClick;
  refresh();
  Execute(pointer_.drag.Get(), "OnDrag", &DragListener::OnDrag, data);
}

void PointerDispatch::Up(const Vector2& p) {
  if (!pointer_.pressed) return;
  PointerState state = pointer_;
  ResetPointer();
  SceneObject* hit = RaycastTopmost(p);
  Ref<SceneObject> hitRef(hit);  // up handlers may destroy it
  PointerEvent data = EventAt(p, state);
  auto refresh = [&] { ReadObjects(data, state, hitRef); };

  refresh();
  Execute(state.press.Get(), "OnPointerUp", &PointerUpListener::OnPointerUp, data);
  if (SceneObject* pressed = state.press.Get(); pressed && state.eligibleForClick && FindHandler<PointerClickListener>(hitRef.Get()) == pressed) {
    data.clickCount = 1;
    refresh();
    Execute(pressed, "OnPointerClick", &PointerClickListener::OnPointerClick, data);
  }
  if (SceneObject* drag = state.drag.Get(); drag && state.dragging) {
    refresh();
    Execute(drag, "OnDragEnd", &DragEndListener::OnDragEnd, data);
  }
}

}  // namespace engine
