/*
 * Turns canvases, texts and GUI labels into textured quads in a QuadBatch. For each camera,
 * CollectWorld stores the camera and emits the canvases of its pass, which DrawWorld then draws
 * one at a time; DrawOverlays and DrawLabels work in screen pixels instead. DrawCanvas hands each
 * graphic to DrawGraphic, which sends texts on to DrawGlyphs and builds images itself. worldPass_
 * and camera_ tell PixelsPerUnit which projection holds, and its result selects the glyph atlas.
 * roots_, graphics_ and layout_ are members so that their storage is reused between calls.
 */
#include "engine/platform/desktop/canvas_painter.h"

#include "engine/platform/desktop/gl_api.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_system.h"
#include "engine/canvas/font.h"
#include "engine/canvas/graphic.h"
#include "engine/canvas/text.h"
#include "engine/gui/overlay_gui.h"
#include "engine/loop/engine.h"
#include "engine/loop/screen.h"
#include "engine/object/scene_object.h"
#include "engine/platform/desktop/gl_resources.h"
#include "engine/platform/desktop/quad_batch.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/scene/rect_transform.h"

namespace engine::desktop {

namespace {

// Atlas sizes glyphs are rendered at; a text uses the smallest one at least as large as it shows.
constexpr float kAtlasSizes[] = {16, 24, 32, 48, 64, 96, 128};

// A layer outside 0..31 is in no mask; the range test comes first because shifting by such a value
// is undefined.
bool InMask(int mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0; }

// Maps points of a local rectangle to texture coordinates of a sprite's rect (v from the top).
struct UvMap {
  Rect area;   // local
  Rect uv;     // x, y: left / top; width, height
  // t grows upwards while v grows downwards, hence the subtraction. With uv.y 0.25 and uv.height
  // 0.5, the bottom of the area gets v 0.75 and its top 0.25. An area without width or height maps
  // to s or t 0 instead of dividing by zero.
  [[nodiscard]] Vector2 At(const Vector2& p) const {
    float s = area.width != 0.f ? (p.x - area.x) / area.width : 0.f;
    float t = area.height != 0.f ? (p.y - area.y) / area.height : 0.f;
    return {uv.x + s * uv.width, uv.y + uv.height - t * uv.height};
  }
};

// Takes the nearest side ahead on either axis, with degrees counted counterclockwise from +x. From
// the centre (50, 25) of a 100 x 50 rectangle at 0 degrees, t is 50 and the result (100, 25).
Vector2 RayToRectEdge(const Rect& r, const Vector2& from, float degrees) {
  Vector2 d(std::cos(degrees * kDeg2Rad), std::sin(degrees * kDeg2Rad));
  float t = 1e30f;
  // The cosine of 90 degrees comes out as a tiny negative number. Without the threshold, a ray
  // going up along the left edge would count as hitting that edge at once and end where it began.
  if (d.x > 1e-6f) t = std::min(t, (r.x + r.width - from.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, (r.x - from.x) / d.x);
  if (d.y > 1e-6f) t = std::min(t, (r.y + r.height - from.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, (r.y - from.y) / d.y);
  if (t > 1e29f || t < 0.f) t = 0.f;
  return from + d * t;
}

}  // namespace

struct CanvasPainter::AtlasEntry {
  FontAtlas atlas;
  std::uint64_t key = 0;
  // An id rather than a pointer, so CollectGarbage can ask whether the font is alive without
  // touching a destroyed one.
  ObjectId font;
  std::u32string extra;  // code points beyond the default set that texts asked for
  std::uint64_t revision = 1;
  bool wantsRebuild = false;
};

CanvasPainter::CanvasPainter() {
  roots_.reserve(16);
  graphics_.reserve(256);
}

// Defined here because the unique_ptrs in atlases_ need the complete AtlasEntry to delete it, and
// the header only declares that type.
CanvasPainter::~CanvasPainter() = default;

int CanvasPainter::quadsDrawn() {
  int q = quads_;
  quads_ = 0;
  return q;
}

void CanvasPainter::CollectWorld(const Camera& camera, const std::function<void(const void*, float)>& emit) {
  // PixelsPerUnit reads this pointer during DrawWorld, so a camera's canvases must be drawn before
  // CollectWorld runs for another camera, and while this one still exists.
  camera_ = &camera;
  CanvasSystem* system = Engine::Current().FindSystem<CanvasSystem>();
  if (!system) return;
  Vector3 camPos = camera.transform()->position(), camFwd = camera.transform()->forward();
  for (Canvas* c : system->canvases.items()) {
    if (!c->isRootCanvas() || !InMask(camera.cullingMask(), c->layer())) continue;
    RenderMode mode = c->renderMode();
    // A world-space canvas without a camera passes for every camera whose mask includes its layer.
    // A screen-space camera canvas without one passes for none and is left to DrawOverlays.
    bool inThisPass = (mode == RenderMode::WorldSpace && (!c->worldCamera() || c->worldCamera() == &camera)) ||
                      (mode == RenderMode::ScreenSpaceCamera && c->worldCamera() == &camera);
    if (!inThisPass) continue;
    emit(c, glm::dot(c->transform()->position() - camPos, camFwd));
  }
}

void CanvasPainter::DrawWorld(const void* canvas, const Matrix4x4& viewProj, QuadBatch& batch, GlResources& resources,
                              const UnlitProgram& program) {
  // The pointer must be one that CollectWorld emitted: void* carries no type to check.
  const auto* c = static_cast<const Canvas*>(canvas);
  batch.Begin(program, viewProj);
  worldPass_ = true;
  DrawCanvas(*c, batch, resources);
  batch.Flush();
  quads_ += batch.quads();
}

void CanvasPainter::DrawOverlays(QuadBatch& batch, GlResources& resources, const UnlitProgram& program, int width,
                                 int height) {
  // Comes before the early return, so atlases of dead fonts are dropped even when there is no
  // CanvasSystem.
  CollectGarbage(resources);
  CanvasSystem* system = Engine::Current().FindSystem<CanvasSystem>();
  if (!system) return;
  roots_.clear();
  system->SortedRootCanvases(roots_);
  // Overlay canvases live in a world whose x, y are screen pixels from the bottom-left.
  BeginOverlay(batch, program, width, height);
  for (Canvas* c : roots_) {
    RenderMode mode = c->renderMode();
    if (mode == RenderMode::WorldSpace || (mode == RenderMode::ScreenSpaceCamera && c->worldCamera())) continue;
    DrawCanvas(*c, batch, resources);
  }
  batch.Flush();
  quads_ += batch.quads();
}

void CanvasPainter::BeginOverlay(QuadBatch& batch, const UnlitProgram& program, int width, int height) {
  Matrix4x4 ortho(1.f);
  // Maps 0..width and 0..height to -1..1: at width 1080, x 540 lands on 0. The small z scale keeps
  // depths within 10000 of the screen plane inside the clip range.
  ortho[0][0] = 2.f / static_cast<float>(width);
  ortho[1][1] = 2.f / static_cast<float>(height);
  ortho[2][2] = -1.f / 10000.f;
  ortho[3] = Vector4(-1.f, -1.f, 0.f, 1.f);
  batch.Begin(program, ortho);
  worldPass_ = false;
}

void CanvasPainter::DrawLabels(std::span<const GuiLabel> labels, QuadBatch& batch, GlResources& resources,
                               const UnlitProgram& program, int width, int height) {
  if (labels.empty()) return;
  BeginOverlay(batch, program, width, height);
  const Matrix4x4 identity(1.f);
  for (const GuiLabel& label : labels) {
    const Font* font = label.style.font ? label.style.font : Font::Default();
    if (!font || label.text.empty() || label.style.textColor.a <= 0.f) continue;
    TextLayoutSettings settings;
    settings.font = font;
    settings.fontSize = static_cast<float>(label.style.fontSize);
    settings.alignment = label.style.alignment;
    settings.richText = false;
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    // From the top-left GUI rectangle to pixels from the bottom left.
    settings.area = Rect{label.rect.x, static_cast<float>(height) - label.rect.y - label.rect.height, label.rect.width,
                         label.rect.height};
    settings.color = label.style.textColor;
    TextLayouter::Generate(label.text, settings, layout_);
    DrawGlyphs(layout_, *font, FontStyle::Normal, identity, batch, resources);
  }
  batch.Flush();
  quads_ += batch.quads();
}

void CanvasPainter::DrawCanvas(const Canvas& canvas, QuadBatch& batch, GlResources& resources) {
  graphics_.clear();
  canvas.CollectGraphics(graphics_);
  // Must be set before the loop, since sliced images size their borders with it.
  referencePpu_ = canvas.referencePixelsPerUnit();
  for (Graphic* g : graphics_) DrawGraphic(*g, batch, resources);
}

void CanvasPainter::DrawGraphic(Graphic& graphic, QuadBatch& batch, GlResources& resources) {
  RectTransform* rt = graphic.rectTransform();
  if (!rt) return;
  if (graphic.color().a <= 0.f) return;
  const Matrix4x4 m = rt->localToWorldMatrix();
  if (auto* text = dynamic_cast<Text*>(&graphic)) {
    DrawText(*text, m, batch, resources);
    return;
  }
  auto* image = dynamic_cast<Image*>(&graphic);
  Rect r = rt->rect();
  Sprite* sprite = image ? image->sprite() : nullptr;
  Texture* texture = sprite ? sprite->texture() : nullptr;
  // Without a texture the white one stands in, so the graphic shows as a plain rectangle in its
  // own colour.
  unsigned tex = texture ? resources.TextureFor(*texture) : resources.white();
  Rect uv = sprite && texture ? sprite->uvRect() : Rect{0, 0, 1, 1};
  const Color color = graphic.color();

  if (image && sprite && image->preserveAspect() && image->type() != ImageType::Sliced && sprite->rect().height > 0 &&
      r.height > 0) {
    // Shrinks the rectangle around its centre to the sprite's shape. A 200 x 100 sprite in a 100 x
    // 100 rectangle has aspect 2 against 1, so h becomes 50 and y moves up by 25.
    float spriteAspect = sprite->rect().width / sprite->rect().height;
    float rectAspect = r.width / r.height;
    if (spriteAspect > rectAspect) {
      float h = r.width / spriteAspect;
      r.y += (r.height - h) * 0.5f;
      r.height = h;
    } else {
      float w = r.height * spriteAspect;
      r.x += (r.width - w) * 0.5f;
      r.width = w;
    }
  }
  // Built after the aspect correction, so the whole sprite spans the shrunken rectangle.
  UvMap map{r, uv};
  auto world = [&m](float x, float y) { return Vector3(m * Vector4(x, y, 0.f, 1.f)); };
  auto quad = [&](float x0, float y0, float x1, float y1) {
    // Empty pieces are dropped here. Texture coordinates come from the position within r, so a
    // partial fill crops the sprite rather than squeezing it.
    if (x1 <= x0 || y1 <= y0) return;
    batch.PushQuad(tex, false, world(x0, y0), world(x0, y1), world(x1, y1), world(x1, y0), map.At({x0, y0}),
                   map.At({x1, y1}), color);
  };
  auto triangle = [&](const Vector2& a, const Vector2& b, const Vector2& c) {
    // The batch takes quads, so the third corner is repeated and the quad's other half has no
    // area.
    const Vector3 corners[4] = {world(a.x, a.y), world(b.x, b.y), world(c.x, c.y), world(c.x, c.y)};
    const Vector2 uvs[4] = {map.At(a), map.At(b), map.At(c), map.At(c)};
    const Color colors[4] = {color, color, color, color};
    batch.PushQuad(tex, false, corners, uvs, colors);
  };

  ImageType type = image ? image->type() : ImageType::Simple;
  if (type == ImageType::Sliced && sprite && texture) {
    Vector4 b = sprite->border();  // left, bottom, right, top in sprite pixels
    // With a reference of 100 and a sprite at 50 pixels per unit, a border of 10 pixels covers 20
    // local units.
    float unitsPerPixel = referencePpu_ / sprite->pixelsPerUnit();
    float l = b.x * unitsPerPixel, bo = b.y * unitsPerPixel, ri = b.z * unitsPerPixel, to = b.w * unitsPerPixel;
    // Borders wider than the rectangle shrink together.
    if (l + ri > r.width && l + ri > 0) {
      // Borders of 20 and 40 in a width of 30 give k 0.5 and become 10 and 20. The middle column
      // is then empty and the loop below skips it.
      float k = r.width / (l + ri);
      l *= k, ri *= k;
    }
    if (bo + to > r.height && bo + to > 0) {
      float k = r.height / (bo + to);
      bo *= k, to *= k;
    }
    float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    const float xs[4] = {r.x, r.x + l, r.x + r.width - ri, r.x + r.width};
    const float ys[4] = {r.y, r.y + bo, r.y + r.height - to, r.y + r.height};
    // Uses the sprite's own border pixels, not the scaled or shrunken sizes, so a corner piece
    // shows its whole source area at whatever size it is drawn.
    const float us[4] = {uv.x, uv.x + b.x / tw, uv.x + uv.width - b.z / tw, uv.x + uv.width};
    const float vs[4] = {uv.y + uv.height, uv.y + uv.height - b.y / th, uv.y + b.w / th, uv.y};  // bottom to top
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
        batch.PushQuad(tex, false, world(xs[i], ys[j]), world(xs[i], ys[j + 1]), world(xs[i + 1], ys[j + 1]),
                       world(xs[i + 1], ys[j]), {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, color);
      }
    return;
  }
  // A sliced image without a sprite or texture also ends here, as one plain quad.
  if (type != ImageType::Filled || !image) {
    quad(r.x, r.y, r.x + r.width, r.y + r.height);
    return;
  }

  float fill = image->fillAmount();
  if (fill <= 0.f) return;
  int origin = image->fillOrigin();
  bool cw = image->fillClockwise();
  switch (image->fillMethod()) {
    case FillMethod::Horizontal: {
      float w = r.width * fill;
      // Origin 1 fills from the right, other values from the left. A quarter of a width of 200
      // from the right covers 150 to 200.
      if (origin == 1) quad(r.x + r.width - w, r.y, r.x + r.width, r.y + r.height);
      else quad(r.x, r.y, r.x + w, r.y + r.height);
      return;
    }
    case FillMethod::Vertical: {
      float h = r.height * fill;
      if (origin == 1) quad(r.x, r.y + r.height - h, r.x + r.width, r.y + r.height);
      else quad(r.x, r.y, r.x + r.width, r.y + h);
      return;
    }
    default: break;
  }
  // A full turn needs no fan, and the code below can count on a sweep shorter than 360 degrees.
  if (fill >= 1.f) {
    quad(r.x, r.y, r.x + r.width, r.y + r.height);
    return;
  }
  // Radial fills: a fan from the centre of the turn, broken at the rectangle's corners so it
  // follows the edges exactly.
  Vector2 center = r.center();
  float start = 0, sweep = 0;
  // The remainder of a negative number is negative in C++; adding 4 and reducing again turns -1
  // into 3, a valid index for the tables below.
  origin = ((origin % 4) + 4) % 4;
  const float dir = cw ? -1.f : 1.f;
  switch (image->fillMethod()) {
    case FillMethod::Radial90: {
      // Corners: bottom-left, top-left, top-right, bottom-right.
      const Vector2 corners[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
      // Each corner has a 90-degree range inside the rectangle, and the two directions start from
      // opposite ends of it. At the bottom left, half filled, clockwise runs from 90 to 45 and
      // counterclockwise from 0 to 45.
      const float cwStart[4] = {90.f, 0.f, -90.f, 180.f};
      center = corners[origin];
      start = cw ? cwStart[origin] : cwStart[origin] - 90.f;
      sweep = dir * 90.f * fill;
      break;
    }
    case FillMethod::Radial180: {
      // Edges: bottom, right, top, left; the fan turns over the inside half.
      const Vector2 mids[4] = {{center.x, r.y}, {r.x + r.width, center.y}, {center.x, r.y + r.height}, {r.x, center.y}};
      // The start lies a quarter turn from the inward direction. From the bottom edge clockwise
      // that is 180, and half a fill sweeps to 90.
      const float inward[4] = {90.f, 180.f, 270.f, 0.f};
      center = mids[origin];
      start = cw ? inward[origin] + 90.f : inward[origin] - 90.f;
      sweep = dir * 180.f * fill;
      break;
    }
    default: {
      const float towards[4] = {-90.f, 0.f, 90.f, 180.f};  // bottom, right, top, left
      start = towards[origin];
      sweep = dir * 360.f * fill;
      break;
    }
  }
  // Angles (relative to the start, along the sweep) of the corners inside the sweep.
  float breaks[4];
  // A triangle spanning a corner would cut it off, so the fan gets a break at each one. On a
  // square turned clockwise from the bottom at fill 0.5, the corners lie at 45, 135, 225 and 315;
  // the first two are within the 180 swept, giving three triangles.
  int nb = 0;
  const Vector2 rc[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  for (const Vector2& c : rc) {
    Vector2 d = c - center;
    // In Radial90 the centre is itself a corner and has no direction from there.
    if (std::fabs(d.x) < 1e-5f && std::fabs(d.y) < 1e-5f) continue;
    float a = std::atan2(d.y, d.x) * kRad2Deg;
    float rel = std::fmod((a - start) * dir, 360.f);
    if (rel < 0) rel += 360.f;
    // Corners right at the start or end of the sweep would only add triangles without area.
    if (rel > 1e-3f && rel < std::fabs(sweep) - 1e-3f) {
      // Insertion into the sorted list (at most four corners).
      int i = nb++;
      for (; i > 0 && breaks[i - 1] > rel; --i) breaks[i] = breaks[i - 1];
      breaks[i] = rel;
    }
  }
  Vector2 prev = RayToRectEdge(r, center, start);
  // Runs once more than there are breaks; the last triangle reaches the end of the sweep.
  for (int i = 0; i <= nb; ++i) {
    float rel = i < nb ? breaks[i] : std::fabs(sweep);
    Vector2 next = RayToRectEdge(r, center, start + dir * rel);
    triangle(center, prev, next);
    prev = next;
  }
}

float CanvasPainter::PixelsPerUnit(const Matrix4x4& m) const {
  // How many screen pixels one local unit of the text covers, vertically.
  float local = glm::length(Vector3(m[1]));
  if (!worldPass_ || !camera_) return local;
  Vector3 p(m[3]);
  const Camera& cam = *camera_;
  float h = cam.pixelHeight();
  // With an orthographic size of 5 and 1000 pixels of height, one unit covers 100 pixels.
  if (cam.orthographic()) return local * h / (2.f * cam.orthographicSize());
  float dist = glm::dot(p - cam.transform()->position(), cam.transform()->forward());
  // Text beside or behind the camera would give a zero or negative distance; the near plane bounds
  // the result.
  if (dist < cam.nearClipPlane()) dist = cam.nearClipPlane();
  return local * h / (2.f * dist * std::tan(cam.fieldOfView() * kDeg2Rad * 0.5f));
}

CanvasPainter::AtlasEntry& CanvasPainter::AtlasFor(const Font& font, float pixelSize) {
  // A size of 50 picks the 64 atlas. Sizes above 128 stay with the last one and are magnified.
  int bucket = 0;
  while (bucket + 1 < static_cast<int>(std::size(kAtlasSizes)) && kAtlasSizes[bucket] < pixelSize) ++bucket;
  // The bucket takes the lowest bits, the generation starts at bit 8 and the index at bit 40.
  // Fonts sharing an index but not a generation therefore get separate atlases.
  std::uint64_t key = (static_cast<std::uint64_t>(font.id().index) << 40) ^
                      (static_cast<std::uint64_t>(font.id().generation) << 8) ^ static_cast<std::uint64_t>(bucket);
  auto& slot = atlases_[key];
  if (!slot) {
    slot = std::make_unique<AtlasEntry>();
    slot->key = key;
    slot->font = font.id();
    slot->atlas = font.BuildAtlas(kAtlasSizes[bucket]);
  } else if (slot->wantsRebuild) {
    // The explicit list has to repeat the basic ranges, 32 to 126 and 160 to 255. extra is kept,
    // so later rebuilds still hold the characters requested earlier.
    std::u32string all;
    for (char32_t c = 32; c < 127; ++c) all.push_back(c);
    for (char32_t c = 160; c < 256; ++c) all.push_back(c);
    all += slot->extra;
    slot->atlas = font.BuildAtlas(kAtlasSizes[bucket], all);
    slot->wantsRebuild = false;
    // Passed to AlphaTexture along with the unchanged key, so the new pixels arrive under a new
    // number.
    ++slot->revision;
  }
  return *slot;
}

void CanvasPainter::DrawText(const Text& text, const Matrix4x4& m, QuadBatch& batch, GlResources& resources) {
  const Font* font = text.font();
  if (!font || text.text().empty()) return;
  DrawGlyphs(text.layout(), *font, text.fontStyle(), m, batch, resources);
}

void CanvasPainter::DrawGlyphs(const TextLayout& layout, const Font& font, FontStyle style, const Matrix4x4& m,
                               QuadBatch& batch, GlResources& resources) {
  if (layout.glyphs.empty()) return;
  float largest = 0;
  // The whole text uses one atlas, chosen for its largest glyph; smaller glyphs are scaled down
  // from it.
  for (const TextGlyph& g : layout.glyphs) largest = std::max(largest, g.size);
  AtlasEntry& entry = AtlasFor(font, largest * PixelsPerUnit(m));
  const FontAtlas& atlas = entry.atlas;
  if (atlas.width <= 0 || atlas.pixelSize <= 0) return;
  unsigned tex = resources.AlphaTexture(entry.key, atlas.width, atlas.height, atlas.alpha.data(), entry.revision);
  const bool bold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
  const bool italic = style == FontStyle::Italic || style == FontStyle::BoldAndItalic;
  auto world = [&m](float x, float y) { return Vector3(m * Vector4(x, y, 0.f, 1.f)); };
  for (const TextGlyph& g : layout.glyphs) {
    const FontGlyph* fg = atlas.Find(g.codepoint);
    if (!fg) {
      // Not in the atlas yet: rebuilt with it for the next frame.
      if (g.codepoint > 32 && entry.extra.find(g.codepoint) == std::u32string::npos) {
        // Recorded once even if the font has no such glyph; without the search above, a missing
        // character would request a rebuild on every draw.
        entry.extra.push_back(g.codepoint);
        entry.wantsRebuild = true;
      }
      continue;
    }
    if (fg->x1 <= fg->x0 || fg->y1 <= fg->y0) continue;  // blank glyphs (spaces)
    // Atlas pixels to local units: a glyph of size 24 from a 48-pixel atlas is drawn at 0.5.
    float k = g.size / atlas.pixelSize;
    float x0 = g.pen.x + fg->x0 * k, x1 = g.pen.x + fg->x1 * k;
    float y0 = g.pen.y + fg->y0 * k, y1 = g.pen.y + fg->y1 * k;
    // Slant for italics: the top leans right by a fifth of the height above the baseline.
    float s0 = italic ? (y0 - g.pen.y) * 0.2f : 0.f, s1 = italic ? (y1 - g.pen.y) * 0.2f : 0.f;
    int passes = bold ? 2 : 1;
    for (int p = 0; p < passes; ++p) {
      // Bold is a second copy shifted right by 4% of the size, 2 units at size 50.
      float dx = p * g.size * 0.04f;
      batch.PushQuad(tex, true, world(x0 + s0 + dx, y0), world(x0 + s1 + dx, y1), world(x1 + s1 + dx, y1),
                     world(x1 + s0 + dx, y0), {fg->u0, fg->v1}, {fg->u1, fg->v0}, g.color);
    }
  }
}

void CanvasPainter::CollectGarbage(GlResources& resources) {
  // frames_ counts DrawOverlays calls, so at 60 a second the sweep runs every two seconds.
  if (++frames_ % 120 != 0) return;
  for (auto it = atlases_.begin(); it != atlases_.end();) {
    if (Object::IsAlive(it->second->font)) {
      ++it;
      continue;
    }
    // The texture goes first, because its key is read from the entry that erase destroys.
    resources.ReleaseAlphaTexture(it->first);
    it = atlases_.erase(it);
  }
}

}  // namespace engine::desktop
