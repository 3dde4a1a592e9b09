#pragma once
// Pointer events for the canvas.
//
// Each frame, after input is applied, the event system takes the frame's pointer events in order
// (Input::frameEvents()) and:
//   down  finds the topmost raycast target under the pointer — an active, enabled Graphic with
//         raycastTarget whose rectangle contains the point — and sends OnPointerDown to the first
//         object at or above it that has an PointerDownListener; that object (or else the first
//         with an PointerClickListener) becomes the pressed object. The first object with an
//         DragListener becomes the drag object.
//   move  while pressed: once the pointer is pixelDragThreshold pixels from where it was
//         pressed, OnDragBegin goes to the drag object, then OnDrag on every move. If the drag
//         object is not the pressed object, the pressed object gets OnPointerUp at once and no
//         click.
//   up    OnPointerUp to the pressed object, wherever the pointer is; OnPointerClick to it when
//         the pointer is released over the same click handler it pressed; OnDragEnd to the drag
//         object if a drag began.
// "Topmost" follows draw order: root canvases by kind (world space, then screen space with a
// camera, then overlay), then sorting order, then hierarchy order; inside a canvas, later in the
// hierarchy is on top. World-space canvases are hit by the event camera's ray.
// An event goes to every enabled component of the receiving object that implements the handler;
// exceptions are logged with the object's name. Per-frame work allocates nothing once warm.
#include <vector>

#include "engine/loop/engine.h"
#include "engine/math/math.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;
class SceneObject;

enum class PointerButton { Left, Right, Middle };

struct PointerEvent {
  int pointerId = 0;
  PointerButton button = PointerButton::Left;
  Vector2 position{0, 0};
  Vector2 delta{0, 0};  // since the previous event of this pointer
  Vector2 pressPosition{0, 0};
  int clickCount = 0;
  bool dragging = false;
  bool eligibleForClick = false;
  // Valid during the call only.
  SceneObject* hovered = nullptr;  // the raycast target under the pointer
  SceneObject* pressed = nullptr;
  SceneObject* dragged = nullptr;
  Camera* camera = nullptr;
};

class PointerDownListener {
 public:
  virtual ~PointerDownListener() = default;
  virtual void OnPointerDown(PointerEvent& data) = 0;
};
class PointerUpListener {
 public:
  virtual ~PointerUpListener() = default;
  virtual void OnPointerUp(PointerEvent& data) = 0;
};
class PointerClickListener {
 public:
  virtual ~PointerClickListener() = default;
  virtual void OnPointerClick(PointerEvent& data) = 0;
};
class DragBeginListener {
 public:
  virtual ~DragBeginListener() = default;
  virtual void OnDragBegin(PointerEvent& data) = 0;
};
class DragListener {
 public:
  virtual ~DragListener() = default;
  virtual void OnDrag(PointerEvent& data) = 0;
};
class DragEndListener {
 public:
  virtual ~DragEndListener() = default;
  virtual void OnDragEnd(PointerEvent& data) = 0;
};

class PointerDispatch final : public EngineSystem {
 public:
  [[nodiscard]] int order() const override { return -100; }
  void InputStep() override;

  // The running engine's event system (created on first use), or nullptr without an engine.
  [[nodiscard]] static PointerDispatch* current();

  // Whether a raycast target is under the pointer's current position.
  [[nodiscard]] bool IsPointerOverTarget() const;
  [[nodiscard]] bool IsPointerOverTarget(int /*pointerId*/) const { return IsPointerOverTarget(); }
  // The object of the topmost raycast target at a screen point, or nullptr; `camera` receives
  // the event camera of its canvas when given.
  [[nodiscard]] SceneObject* RaycastTopmost(const Vector2& screenPoint, Camera** camera = nullptr) const;

  [[nodiscard]] int pixelDragThreshold() const { return dragThreshold_; }
  void SetPixelDragThreshold(int pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }
  // Dispatch can be switched off (pointer state is dropped).
  [[nodiscard]] bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // The object that received the current press, or nullptr.
  [[nodiscard]] SceneObject* pressedObject() const;

 private:
  void Down(const Vector2& p);
  void Move(const Vector2& p);
  void Up(const Vector2& p);
  void ResetPointer();

  struct PointerState {
    bool pressed = false;
    Ref<SceneObject> press;
    Ref<SceneObject> drag;
    Ref<SceneObject> rawPress;
    Ref<Camera> camera;
    bool dragging = false;
    bool eligibleForClick = false;
    Vector2 pressPosition{0, 0};
    Vector2 lastPosition{0, 0};
  };
  PointerState pointer_;
  int dragThreshold_ = 10;
  bool enabled_ = true;
  mutable std::vector<Canvas*> canvasScratch_;
  mutable std::vector<Graphic*> graphicScratch_;
};

}  // namespace engine
