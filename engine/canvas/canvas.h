#pragma once
// Canvas: the root of a user-interface hierarchy of RectTransforms and graphics.
//
// Screen-space canvases: the root canvas's RectTransform is sized to the screen divided by the
// scale factor and scaled by it, so one canvas unit is scaleFactor screen pixels.
//   ScreenSpaceOverlay: the root is placed at the screen centre in a world where x, y are screen
//     pixels (bottom-left origin), drawn over everything.
//   ScreenSpaceCamera: the same rectangle placed planeDistance in front of worldCamera, facing it
//     and scaled to fill its view (with no camera set it behaves as an overlay).
//   WorldSpace: the RectTransform is left as it is; pointer tests use worldCamera, else
//     Camera::main().
// The canvas system re-applies this each frame (and at once when the canvas, its scaler or their
// settings change). Nested canvases are drawn as part of their root.
//
// CanvasScaling (on the root canvas's object) sets the scale factor: with ScaleWithScreenSize and
// MatchWidthOrHeight it is 2^lerp(log2(w / refW), log2(h / refH), match); Expand takes the
// smaller of the two ratios, Shrink the larger; ConstantPixelSize uses its scaleFactor.
#include <vector>

#include "engine/math/math.h"
#include "engine/object/component.h"

namespace engine {

class Camera;
class Graphic;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Behaviour {
 public:
  ~Canvas() override;
  void OnEnable() override;
  void OnDisable() override;

  [[nodiscard]] RenderMode renderMode() const;  // a nested canvas reports its root's
  void SetRenderMode(RenderMode mode);
  // Higher orders draw later (on top) among canvases of the same kind.
  [[nodiscard]] int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  [[nodiscard]] Camera* worldCamera() const { return worldCamera_.Get(); }
  void SetWorldCamera(Camera* camera);
  [[nodiscard]] float planeDistance() const { return planeDistance_; }
  void SetPlaneDistance(float d);
  [[nodiscard]] float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void SetReferencePixelsPerUnit(float ppu) { referencePixelsPerUnit_ = ppu > 0.f ? ppu : 100.f; }

  // Canvas units to screen pixels: the scaler's factor, or the one set here without a scaler;
  // a nested canvas reports its root's; 1 for world-space canvases.
  [[nodiscard]] float scaleFactor() const;
  void SetScaleFactor(float factor);

  [[nodiscard]] bool isRootCanvas() const;
  [[nodiscard]] Canvas* rootCanvas() const;
  // The camera pointer positions are tested with; nullptr for overlays.
  [[nodiscard]] Camera* eventCamera() const;

  // Sizes and places the root RectTransform for the current screen (no effect for world space
  // or nested canvases).
  void UpdateRootRect();
  // Every active graphic below this canvas in draw order (depth first, parents before children).
  void CollectGraphics(std::vector<Graphic*>& out) const;

  // Updates every canvas root and runs layout now.
  static void ForceUpdateCanvases();

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  int sortingOrder_ = 0;
  Ref<Camera> worldCamera_;
  float planeDistance_ = 100.f;
  float referencePixelsPerUnit_ = 100.f;
  float scaleFactor_ = 1.f;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaling : public Behaviour {
 public:
  void OnEnable() override { Refresh(); }
  void OnDisable() override { Refresh(); }

  [[nodiscard]] ScaleMode uiScaleMode() const { return mode_; }
  void SetUiScaleMode(ScaleMode m) { mode_ = m; Refresh(); }
  [[nodiscard]] const Vector2& referenceResolution() const { return reference_; }
  void SetReferenceResolution(const Vector2& r);
  [[nodiscard]] ScreenMatchMode screenMatchMode() const { return matchMode_; }
  void SetScreenMatchMode(ScreenMatchMode m) { matchMode_ = m; Refresh(); }
  // 0 matches the width, 1 the height.
  [[nodiscard]] float matchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m) { match_ = engine::Clamp01(m); Refresh(); }
  // The factor used in ConstantPixelSize mode.
  [[nodiscard]] float constantScaleFactor() const { return constant_; }
  void SetConstantScaleFactor(float f) { constant_ = f > 0.f ? f : 1.f; Refresh(); }

  [[nodiscard]] float ComputeScaleFactor(const Vector2& screenSize) const;
  // For the current screen.
  [[nodiscard]] float scaleFactor() const;

 private:
  void Refresh();
  ScaleMode mode_ = ScaleMode::ScaleWithScreenSize;
  Vector2 reference_{1080, 1920};
  ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  float match_ = 0.f;
  float constant_ = 1.f;
};

}  // namespace engine
