/*
 * Sizes and places the root canvas's rectangle for the screen or its camera, and gathers the
 * graphics below a canvas. The root is searched for on each call, so a nested canvas follows it
 * without a stored link. Setters that affect size or placement end in UpdateRootRect, which asks
 * scaleFactor, which in turn asks an enabled CanvasScaling on the same object.
 */
#include "engine/canvas/canvas.h"

#include <cmath>

#include "engine/canvas/canvas_system.h"
#include "engine/canvas/pointer_dispatch.h"
#include "engine/canvas/graphic.h"
#include "engine/canvas/screen_points.h"
#include "engine/log/log.h"
#include "engine/loop/screen.h"
#include "engine/object/scene_object.h"
#include "engine/render/camera.h"
#include "engine/scene/rect_transform.h"

namespace engine {

Canvas::~Canvas() {
  // A canvas can be destroyed when no engine or canvas system exists, so both lookups are checked.
  if (Engine* e = Engine::TryCurrent())
    if (CanvasSystem* s = e->FindSystem<CanvasSystem>()) s->canvases.Remove(this);
}

void Canvas::OnEnable() {
  Engine& e = Engine::Current();
  e.System<CanvasSystem>().canvases.Add(this);
  // Pointer dispatch runs wherever there is a canvas to receive it.
  (void)e.System<PointerDispatch>();
  if (!rectTransform()) Log::Error("Canvas needs a RectTransform; create its object with rect = true", sceneObject()->name());
  UpdateRootRect();
}

void Canvas::OnDisable() {
  if (Engine* e = Engine::TryCurrent())
    if (CanvasSystem* s = e->FindSystem<CanvasSystem>()) s->canvases.Remove(this);
}

RenderMode Canvas::renderMode() const {
  // The recursion ends after one step: the outermost enabled canvas is its own root.
  Canvas* root = rootCanvas();
  return root == this ? renderMode_ : root->renderMode();
}

void Canvas::SetRenderMode(RenderMode mode) {
  renderMode_ = mode;
  UpdateRootRect();
}

void Canvas::SetWorldCamera(Camera* camera) {
  worldCamera_ = camera;
  UpdateRootRect();
}

void Canvas::SetPlaneDistance(float d) {
  if (std::isfinite(d)) planeDistance_ = d;
  UpdateRootRect();
}

void Canvas::SetScaleFactor(float factor) {
  if (factor > 0.f && std::isfinite(factor)) scaleFactor_ = factor;
  UpdateRootRect();
}

float Canvas::scaleFactor() const {
  Canvas* root = rootCanvas();
  if (root != this) return root->scaleFactor();
  if (renderMode_ == RenderMode::WorldSpace) return 1.f;
  if (sceneObject())
    if (auto* scaler = Get<CanvasScaling>(); scaler && scaler->enabled()) return scaler->scaleFactor();
  return scaleFactor_;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  if (!sceneObject()) return root;
  // There is no early exit: the walk goes to the top, so the outermost enabled canvas wins and
  // disabled ancestors are skipped.
  for (SceneObject* g = sceneObject()->parent(); g; g = g->parent())
    if (auto* c = g->Get<Canvas>(); c && c->enabled()) root = c;
  return root;
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

Camera* Canvas::eventCamera() const {
  switch (renderMode()) {
    case RenderMode::ScreenSpaceOverlay: return nullptr;
    case RenderMode::ScreenSpaceCamera: return rootCanvas()->worldCamera();
    case RenderMode::WorldSpace: {
      Camera* c = rootCanvas()->worldCamera();
      return c ? c : Camera::main();
    }
  }
  return nullptr;
}

void Canvas::UpdateRootRect() {
  if (!sceneObject() || renderMode_ == RenderMode::WorldSpace || !isRootCanvas()) return;
  RectTransform* rt = RectOf(transform());
  if (!rt) return;
  const float s = scaleFactor();
  Camera* cam = renderMode_ == RenderMode::ScreenSpaceCamera ? worldCamera() : nullptr;
  float w = cam ? cam->pixelWidth() : static_cast<float>(Screen::width());
  float h = cam ? cam->pixelHeight() : static_cast<float>(Screen::height());
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetPivot({0.5f, 0.5f});
  // On a 1080 x 1920 screen with s = 2 this is 540 x 960 units, which the local scale set at the
  // end brings back to full size.
  rt->SetSizeDelta({w / s, h / s});
  float unit = s;  // world units per canvas unit
  if (cam) {
    Transform* ct = cam->transform();
    float viewHeight = cam->orthographic() ? 2.f * cam->orthographicSize()
                                           : 2.f * planeDistance_ * std::tan(cam->fieldOfView() * kDeg2Rad * 0.5f);
    // The canvas height must span the view: orthographic size 5 gives a view height of 10, so with
    // 960 canvas units each one is 10 / 960, about 0.0104 world units.
    unit = viewHeight / (h / s);
    rt->SetPosition(ct->position() + ct->forward() * planeDistance_);
    rt->SetRotation(ct->rotation());
  } else {
    rt->SetPosition({w * 0.5f, h * 0.5f, 0.f});
    rt->SetRotation(Quat::identity);
  }
  // Dividing by the parent's scale cancels it: under a parent of scale 2, a unit of 1 becomes a
  // local 0.5. A near-zero scale counts as 1 to keep the division finite.
  Vector3 parentScale = rt->parent() ? rt->parent()->lossyScale() : Vec3::one;
  auto safe = [](float v) { return std::fabs(v) > 1e-12f ? v : 1.f; };
  rt->SetLocalScale({unit / safe(parentScale.x), unit / safe(parentScale.y), unit / safe(parentScale.z)});
}

namespace {
void Collect(const SceneObject* g, const Canvas* root, std::vector<Graphic*>& out) {
  if (!g->IsActiveInTree()) return;
  Graphic* graphic = nullptr;
  const auto& components = g->components();
  // Slot 0 is the transform; one pass finds the graphic and a disabled nested canvas.
  for (std::size_t i = 1; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (!graphic && ComponentIndex::IsKind<Graphic>(c)) {
      graphic = static_cast<Graphic*>(c);
      continue;
    }
    // Returning here drops this object's own graphic and its whole subtree. The starting canvas is
    // exempt, so its enabled state is not checked.
    if (g != root->sceneObject() && ComponentIndex::IsKind<Canvas>(c) && !static_cast<Canvas*>(c)->enabled()) return;
  }
  if (graphic && graphic->isActiveAndEnabled()) out.push_back(graphic);
  for (const auto& child : g->children()) Collect(child.get(), root, out);
}
}  // namespace

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const {
  if (sceneObject()) Collect(sceneObject(), this, out);
}

void Canvas::ForceUpdateCanvases() {
  if (CanvasSystem* s = CanvasSystem::Current()) {
    // Roots come first so that layout works with the current canvas sizes.
    s->UpdateRoots();
    s->RunLayout();
  }
}

// ---- CanvasScaling -------------------------------------------------------------------------

void CanvasScaling::SetReferenceResolution(const Vector2& r) {
  if (r.x > 0.f && r.y > 0.f) reference_ = r;
  Refresh();
}

float CanvasScaling::ComputeScaleFactor(const Vector2& screen) const {
  if (mode_ == ScaleMode::ConstantPixelSize) return constant_;
  // The negated test also catches NaN; a zero size would send log2 to minus infinity.
  if (!(screen.x > 0.f && screen.y > 0.f)) return 1.f;
  float wr = screen.x / reference_.x, hr = screen.y / reference_.y;
  switch (matchMode_) {
    case ScreenMatchMode::MatchWidthOrHeight:
      // Blending in log space lets doubling and halving cancel: a 2160 x 960 screen against 1080 x
      // 1920 has ratios 2 and 0.5, and match 0.5 gives 2^0 = 1, where a plain average gives 1.25.
      return std::exp2(engine::LerpUnclamped(std::log2(wr), std::log2(hr), match_));
    case ScreenMatchMode::Expand: return std::min(wr, hr);
    case ScreenMatchMode::Shrink: return std::max(wr, hr);
  }
  return 1.f;
}

float CanvasScaling::scaleFactor() const {
  return ComputeScaleFactor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

void CanvasScaling::Refresh() {
  // Settings can change before the scaler has an object; otherwise the canvas calls back into
  // scaleFactor for the new value.
  if (!sceneObject()) return;
  if (auto* c = Get<Canvas>()) c->UpdateRootRect();
}

}  // namespace engine
