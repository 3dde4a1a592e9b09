#pragma once
#include <span>

#include "engine/gui/overlay_gui.h"
// GlRenderer: the engine system that draws the running engine's world with OpenGL in the frame's
// render step.
//
// Per camera (in increasing depth): clear (a sky gradient, a solid colour, depth only or
// nothing), the opaque mesh renderers sorted by program, texture and mesh, the world-space
// canvases and transparent renderers back to front, particle billboards, the debug lines, then
// (when gizmos are shown) the gizmos of the frame's gizmo pass. Screen-space canvases are drawn
// over everything at the end, in sorting order, and the frame's overlay GUI labels over those
// (RenderOverlay, after the OnOverlayGui hooks). The first directional light lights the stylised
// shader; when it asks for shadows, a shadow map fitted to the main camera's view darkens the
// receivers.
//
// Lit renderers that follow one another in that order and share a GPU mesh, a texture with its
// offset and scale, and the handedness of their transform are drawn in one instanced call: each
// instance carries its model and normal matrices, its material's "_Color", "_ShadowColor" and
// emission, and whether it receives shadows, so per-renderer material instances of one material
// share the call and the order of what is drawn does not change. Shadow casters take one call
// per mesh. Unlit meshes are drawn one by one.
//
// GPU state exists only between Attach() (with a current GL context) and Detach(); Render() does
// nothing outside of it, so the system may outlive its window.
#include <cstdint>
#include <memory>

#include "engine/loop/engine.h"

namespace engine::desktop {

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int renderers = 0;       // mesh renderers drawn (after culling), however many calls they took
  int canvasQuads = 0;     // canvas graphics and glyphs
  int particles = 0;
  int lines = 0;
  int gizmos = 0;          // gizmo lines and spheres, counted once per camera that drew them
  std::uint64_t uploads = 0;  // mesh and texture uploads since Attach (a changed asset uploads again)
  double submitSeconds = 0;  // CPU time of the last Render(): building and issuing the draws
};

class GlRenderer final : public EngineSystem {
 public:
  GlRenderer();
  ~GlRenderer() override;

  // The running engine's renderer, or nullptr when none was made.
  [[nodiscard]] static GlRenderer* Current();

  // Draws after every other system's render step.
  [[nodiscard]] int order() const override { return 10000; }
  void Render() override;
  // The overlay GUI labels of the frame, over everything else.
  void RenderOverlay() override;
  // Draws `labels` (rectangles in pixels from the top left) over what a framebuffer (0 for the
  // window) of the given size holds; the target set for frames is left as it is.
  void DrawLabels(unsigned framebuffer, int width, int height, std::span<const GuiLabel> labels);

  // Creates programs and buffers; needs a current GL 3.3 context. Throws std::runtime_error
  // when a shader fails to build.
  void Attach();
  // Frees every GPU object; the context must still be current.
  void Detach();
  [[nodiscard]] bool attached() const { return impl_ != nullptr; }

  // Where frames go: a framebuffer (0 for the window) of the given size in pixels.
  void SetTarget(unsigned framebuffer, int width, int height);
  // With drawing off, Render() returns at once (the screenshot tool draws only its last frame).
  void SetDrawEnabled(bool on) { drawEnabled_ = on; }
  [[nodiscard]] bool drawEnabled() const { return drawEnabled_; }
  // The debug-line buffer is drawn unless this is switched off.
  void SetDrawDebugLines(bool on) { debugLines_ = on; }
  // With gizmos on (off by default), every drawn frame first runs the engine's gizmo pass, then
  // each camera draws its gizmo lines and spheres (depth-tested, alpha-blended) after the debug
  // lines: a wire sphere as three great circles, a solid one as latitude / longitude bands.
  // Gizmos have no layer: every camera draws them.
  void SetDrawGizmos(bool on);
  [[nodiscard]] bool drawGizmos() const { return gizmos_; }

  [[nodiscard]] const RenderStats& stats() const { return stats_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
  bool drawEnabled_ = true;
  bool gizmos_ = false;
#if defined(NDEBUG) && defined(BRIGHTFOLD_SHIPPING)
  bool debugLines_ = false;
#else
  bool debugLines_ = true;
#endif
};

}  // namespace engine::desktop
