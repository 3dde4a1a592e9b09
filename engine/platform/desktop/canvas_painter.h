#pragma once
// CanvasPainter: draws the canvases' graphics — images (sprite, tint, alpha, fill amount) and
// texts (glyphs from a font atlas placed by the same text layout the canvas measures with) — in
// hierarchy order. Overlay canvases (and screen-space camera canvases without a camera) are drawn
// over the frame in screen pixels; world-space canvases and screen-space camera canvases are
// drawn inside their camera's pass, sorted with the transparent renderers.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/canvas/text_layout.h"
#include "engine/math/math.h"

namespace engine {
class Camera;
class Canvas;
class Font;
class Graphic;
class Text;
enum class FontStyle;
struct FontAtlas;
struct GuiLabel;
}  // namespace engine

namespace engine::desktop {

class GlResources;
class QuadBatch;
struct UnlitProgram;

class CanvasPainter {
 public:
  CanvasPainter();
  ~CanvasPainter();

  // Calls emit(canvas, depth along the camera's forward axis) for every root canvas drawn in
  // this camera's pass.
  void CollectWorld(const Camera& camera, const std::function<void(const void*, float)>& emit);
  // Draws one canvas given to emit by CollectWorld.
  void DrawWorld(const void* canvas, const Matrix4x4& viewProj, QuadBatch& batch, GlResources& resources,
                 const UnlitProgram& program);
  // Draws the overlay canvases, in order, over a target of width x height pixels.
  void DrawOverlays(QuadBatch& batch, GlResources& resources, const UnlitProgram& program, int width, int height);
  // Draws the overlay GUI labels, in order, over a target of width x height pixels.
  void DrawLabels(std::span<const GuiLabel> labels, QuadBatch& batch, GlResources& resources,
                  const UnlitProgram& program, int width, int height);
  // Quads drawn since the last call.
  [[nodiscard]] int quadsDrawn();

 private:
  struct AtlasEntry;
  void DrawCanvas(const Canvas& canvas, QuadBatch& batch, GlResources& resources);
  void DrawGraphic(Graphic& graphic, QuadBatch& batch, GlResources& resources);
  void DrawText(const Text& text, const Matrix4x4& localToWorld, QuadBatch& batch, GlResources& resources);
  void DrawGlyphs(const TextLayout& layout, const Font& font, FontStyle style, const Matrix4x4& localToWorld,
                  QuadBatch& batch, GlResources& resources);
  // The projection of the overlay pass: x, y are screen pixels from the bottom left.
  void BeginOverlay(QuadBatch& batch, const UnlitProgram& program, int width, int height);
  // Screen pixels covered by one local unit of an element with this matrix, in the current pass.
  [[nodiscard]] float PixelsPerUnit(const Matrix4x4& localToWorld) const;
  AtlasEntry& AtlasFor(const Font& font, float pixelSize);
  // Drops the atlases of fonts that no longer exist (every few frames).
  void CollectGarbage(GlResources& resources);

  const Camera* camera_ = nullptr;  // the camera of the current world pass
  bool worldPass_ = false;
  float referencePpu_ = 100.f;
  int frames_ = 0;
  std::vector<Canvas*> roots_;
  std::vector<Graphic*> graphics_;
  TextLayout layout_;
  std::unordered_map<std::uint64_t, std::unique_ptr<AtlasEntry>> atlases_;
  int quads_ = 0;
};

}  // namespace engine::desktop
