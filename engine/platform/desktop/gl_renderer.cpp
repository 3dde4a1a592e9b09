/*
 * Draws a frame of the engine's world with OpenGL: a shadow map from the light, then the cameras
 * by depth, then the screen-space canvases, with labels as a separate step. Each camera pass
 * collects draw items, sorts them, joins neighbours into instanced groups, uploads their records
 * and draws. Groups point into the item lists, so a list must not change between grouping and its
 * last draw. The GPU state lives from Attach() to Detach(), and both need a current GL context.
 * Render() comes before RenderOverlay(), because it clears the target and the statistics.
 */
#include "engine/platform/desktop/gl_renderer.h"

#include "engine/platform/desktop/gl_api.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/debug/debug_draw.h"
#include "engine/gui/overlay_gui.h"
#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "engine/platform/desktop/canvas_painter.h"
#include "engine/platform/desktop/gl_program.h"
#include "engine/platform/desktop/gl_resources.h"
#include "engine/platform/desktop/gl_shaders.h"
#include "engine/platform/desktop/quad_batch.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/scene/transform.h"

namespace engine::desktop {

namespace {

constexpr int kShadowMapSize = 1024;
// Shadows cover the main camera's view up to this distance or its far plane, whichever is nearer.
// A larger value spreads the same number of texels over more of the world, which makes shadows
// coarser.
constexpr float kShadowDistance = 40.f;
constexpr float kShadowCasterReach = 60.f;  // how far towards the light casters are looked for
// Gizmo sphere tessellation: segments of each wire great circle; longitude slices and latitude
// bands of a solid sphere.
constexpr int kWireSegments = 32;
// A solid sphere takes 16 * 10 = 160 quads. The angle tables in Impl are sized from these
// constants, so changing one here resizes its table too.
constexpr int kSphereSlices = 16;
constexpr int kSphereBands = 10;
// A gizmo sphere is drawn at the size of its radius, when that is a positive finite number.
bool DrawableRadius(float r) { return r > 0.f && std::isfinite(r); }

// The names are turned into ids once, so that Resolve() compares integers for each material
// property instead of strings.
struct PropertyIds {
  int color = Shader::PropertyToID("_Color");
  int shadowColor = Shader::PropertyToID("_ShadowColor");
  int emission = Shader::PropertyToID("_EmissionColor");
  int mainTex = Shader::PropertyToID("_MainTex");
};
const PropertyIds& Ids() {
  static const PropertyIds ids;
  return ids;
}

// What a material means to the shaders, read without the logging of missing properties.
struct MaterialValues {
  Color color = Color::white();
  Color shadowColor = Color::white();
  Color emission = Color::black();
  const Texture* texture = nullptr;
  Vector4 st{1, 1, 0, 0};  // scale xy, offset zw
  bool unlit = false;
  bool transparent = false;
};

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Reads the material's property lists directly, in whatever order they are stored. That is why the
// fallback shadow colour is worked out after the loop, when the final base colour is known: a base
// of (1, 0.5, 0.5) without a shadow colour gives (0.55, 0.285, 0.34). Alpha is carried over
// unchanged.
MaterialValues Resolve(const Material& m) {
  const PropertyIds& ids = Ids();
  MaterialValues v;
  bool hasShadow = false;
  v.emission = Color(0, 0, 0, 0);
  for (const auto& p : m.colors()) {
    if (p.id == ids.color) v.color = p.value;
    else if (p.id == ids.shadowColor) v.shadowColor = p.value, hasShadow = true;
    else if (p.id == ids.emission) v.emission = p.value;
  }
  // Without its own shadow colour a material's dark side is its colour dimmed and cooled a little.
  if (!hasShadow) v.shadowColor = Color(v.color.r * 0.55f, v.color.g * 0.57f, v.color.b * 0.68f, v.color.a);
  // The texture may be null here; Group() then puts the plain white texture in its place, so the
  // shaders have something to sample in either case.
  for (const auto& t : m.textures())
    if (t.id == ids.mainTex) {
      v.texture = t.texture.Get();
      v.st = {t.scale.x, t.scale.y, t.offset.x, t.offset.y};
    }
  const std::string& shader = m.shaderName();
  // The kind of shading is chosen from parts of the shader's name, so renaming a shader can move
  // its materials between the lit and unlit paths.
  v.unlit = Contains(shader, "Unlit") || Contains(shader, "Sprites") || Contains(shader, "UI/") || Contains(shader, "Particles");
  // Either condition is enough: queue 2450 stays opaque unless the name contains "Transparent",
  // while queue 3000 is transparent whatever the name.
  v.transparent = m.renderQueue() >= 2500 || Contains(shader, "Transparent");
  return v;
}

// Six planes taken from a view-projection matrix, with their normals pointing inwards: a point is
// inside when its dot product with every plane is at least 0. The planes are not normalised, which
// is enough for Intersects() because it looks only at the sign.
struct Frustum {
  Vector4 planes[6];
  static Frustum From(const Matrix4x4& m) {
    Frustum f;
    Vector4 row[4];
    // glm indexes a matrix as [column][row], so a row has to be gathered from four columns.
    for (int i = 0; i < 4; ++i) row[i] = {m[0][i], m[1][i], m[2][i], m[3][i]};
    f.planes[0] = row[3] + row[0];
    f.planes[1] = row[3] - row[0];
    f.planes[2] = row[3] + row[1];
    f.planes[3] = row[3] - row[1];
    f.planes[4] = row[3] + row[2];
    f.planes[5] = row[3] - row[2];
    return f;
  }
  // Whether the box may be visible (conservative).
  [[nodiscard]] bool Intersects(const Bounds& b) const {
    for (const Vector4& p : planes) {
      Vector3 n(p);
      // This is the reach of the box along the plane's normal, in the same unnormalised scale as
      // the distance below. For the plane n = (1, 0, 0), w = 1, a box centred at x = -3 with
      // extent 1 gives -3 + 1 + 1 = -1 and is outside. A box near a corner of the frustum may pass
      // all six tests without being visible, which costs a draw but loses nothing.
      float r = b.extents.x * std::fabs(n.x) + b.extents.y * std::fabs(n.y) + b.extents.z * std::fabs(n.z);
      if (glm::dot(n, b.center) + p.w + r < 0.f) return false;
    }
    return true;
  }
};

// One thing to draw in a pass: a mesh with one material, or a world-space canvas. The pointers are
// borrowed from the scene and the lists are filled again for each pass, so an item must not be
// kept longer. In the shadow pass the model matrix already includes the light's view and
// projection.
struct DrawItem {
  enum class Kind { Mesh, Canvas } kind = Kind::Mesh;
  Renderer* renderer = nullptr;
  const SkinnedMeshRenderer* skinned = nullptr;  // blend shapes applied from its weights
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  MaterialValues values;
  Matrix4x4 model{1.f};
  float depth = 0;
  int order = 0;                 // collection order, the tie-break of sorts
  const void* canvas = nullptr;  // Kind::Canvas: the world-space canvas
};

// A run of draw items drawn by one call: consecutive lit mesh items (in the pass's order) that share
// the GPU mesh, the texture with its offset and scale, and the winding, each an instance with its
// own transform and colours. An unlit item or a world-space canvas is a run of its own.
struct DrawGroup {
  // Points into the item vector that was grouped; adding to that vector or sorting it would leave
  // the pointer on the wrong item or on freed memory.
  const DrawItem* item = nullptr;  // the first item of the run
  const GpuMesh* gpu = nullptr;
  unsigned texture = 0;
  bool mirrored = false;
  int first = 0;  // the first instance record (lit runs)
  // Stays 0 for unlit meshes and canvases, which is how DrawGroupOf() picks the drawing path and
  // how Group() knows that a run cannot be extended.
  int count = 0;  // instances (lit runs)
};

// Orthographic projection for a view that looks along +z, mapping each range to GL's -1 to 1. With
// n = 0 and f = 100, a depth of 50 becomes 50 * 0.02 - 1 = 0.
Matrix4x4 OrthoLH(float l, float r, float b, float t, float n, float f) {
  Matrix4x4 m(1.f);
  m[0][0] = 2.f / (r - l);
  m[1][1] = 2.f / (t - b);
  m[2][2] = 2.f / (f - n);
  m[3][0] = -(r + l) / (r - l);
  m[3][1] = -(t + b) / (t - b);
  m[3][2] = -(f + n) / (f - n);
  return m;
}

// The range test comes first because shifting by a negative count, or by 32 or more, is undefined
// for an int. Mask 5 has bits 0 and 2 set, so it accepts layers 0 and 2.
bool InMask(int mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0; }

// The mesh a renderer draws (nullptr for none or an empty one); `skinned` is set for a skinned
// renderer whose mesh has blend shapes.
const Mesh* MeshOf(Renderer* r, const SkinnedMeshRenderer*& skinned) {
  skinned = nullptr;
  const Mesh* mesh = nullptr;
  if (dynamic_cast<MeshRenderer*>(r)) {
    auto* mf = r->Get<MeshFilter>();
    mesh = mf ? mf->sharedMesh() : nullptr;
  } else if (auto* sk = dynamic_cast<SkinnedMeshRenderer*>(r)) {
    mesh = sk->sharedMesh();
    if (mesh && mesh->blendShapeCount() > 0) skinned = sk;
  }
  return mesh && !mesh->triangles().empty() ? mesh : nullptr;
}

}  // namespace

// All GPU objects of the renderer and its working lists. Construction and destruction call GL, so
// a context must be current for both.
struct GlRenderer::Impl {
  GlResources resources;
  GlProgram lit, depth, sky;
  UnlitProgram unlit;
  struct {
    int viewProj, shadowMatrix, st, toLight, lightColor, cameraPos, shadowStrength, shadowTexel, normalOffset;
  } litU{};
  int skyTop = -1, skyBottom = -1;
  unsigned skyVao = 0, skyVbo = 0;
  unsigned instanceVbo = 0;  // the pass's MeshInstance records
  unsigned shadowFbo = 0, shadowTex = 0;
  QuadBatch batch;
  CanvasPainter canvas;

  // Framebuffer 0 is the window's own, used until SetTarget() names another.
  unsigned target = 0;
  int width = 1, height = 1;
  int frame = 0;

  std::vector<Camera*> cameras;
  // Cleared and refilled instead of created anew, so that once they have grown large enough a
  // frame needs no allocation for them.
  std::vector<DrawItem> opaque, transparent, casters;
  std::vector<DrawGroup> opaqueGroups, transparentGroups, casterGroups;
  std::vector<MeshInstance> instances;

  // Per frame light and shadow state.
  Vector3 toLight{0.4f, 0.8f, -0.45f};
  Color lightColor = Color::white();
  bool shadows = false;
  float shadowStrength = 1.f;
  Matrix4x4 shadowMatrix{1.f};
  Matrix4x4 lightViewProj{1.f};
  float shadowTexelWorld = 0.f;  // world size of one shadow-map texel

  // Cosine and sine of the gizmo spheres' angles, computed once: the wire circles' steps, the
  // solid spheres' longitudes and latitudes (from the south pole up).
  std::array<Vector2, kWireSegments + 1> wireAngles{};
  std::array<Vector2, kSphereSlices + 1> sliceAngles{};
  std::array<Vector2, kSphereBands + 1> bandAngles{};

  Impl()
      : lit("lit", shaders::kLitVertex, shaders::kLitFragment),
        depth("depth", shaders::kDepthVertex, shaders::kDepthFragment),
        sky("sky", shaders::kSkyVertex, shaders::kSkyFragment) {
    // The values are assigned by position, so this list must keep the order of the fields declared
    // in litU.
    litU = {lit.Uniform("u_viewProj"),  lit.Uniform("u_shadowMatrix"),   lit.Uniform("u_st"),
            lit.Uniform("u_toLight"),   lit.Uniform("u_lightColor"),     lit.Uniform("u_cameraPos"),
            lit.Uniform("u_shadowStrength"), lit.Uniform("u_shadowTexel"), lit.Uniform("u_normalOffset")};
    skyTop = sky.Uniform("u_top");
    skyBottom = sky.Uniform("u_bottom");
    lit.Use();
    // Sampler units are stored in the program, so setting them once is enough: the material's
    // texture on unit 0, the shadow map on unit 1. CameraPass() binds its textures to match.
    glUniform1i(lit.Uniform("u_mainTex"), 0);
    glUniform1i(lit.Uniform("u_shadowMap"), 1);
    glUseProgram(0);

    // The long edge from (3, -1) to (-1, 3) passes through (1, 1), so the triangle just contains
    // the whole -1 to 1 square, and the parts beyond it are clipped.
    const float tri[] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};  // one triangle covering the screen
    glGenVertexArrays(1, &skyVao);
    glGenBuffers(1, &skyVbo);
    glBindVertexArray(skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(tri), tri, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);
    glGenBuffers(1, &instanceVbo);

    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup through a shadow sampler returns the result of the depth test
    // instead of the stored depth, and linear filtering can blend the results of neighbouring
    // texels into a softer edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    // The framebuffer has a depth attachment and no colour, so colour drawing and reading are both
    // switched off; desktop GL can otherwise call it incomplete.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Warning("the shadow map framebuffer is incomplete; shadows are off", "GlRenderer");
      glDeleteFramebuffers(1, &shadowFbo);
      // Frame() takes 0 to mean that there is no shadow map, and drawing goes on without shadows.
      shadowFbo = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    auto fill = [](auto& table, float from, float to) {
      // A table holds one entry more than it has steps, so that entry i + 1 exists for the last
      // step and closes the circle. The 32 wire segments use 33 entries that are 11.25 degrees
      // apart.
      const float n = static_cast<float>(table.size() - 1);
      for (std::size_t i = 0; i < table.size(); ++i) {
        float a = from + (to - from) * static_cast<float>(i) / n;
        table[i] = {std::cos(a), std::sin(a)};
      }
    };
    fill(wireAngles, 0.f, 360.f * kDeg2Rad);
    fill(sliceAngles, 0.f, 360.f * kDeg2Rad);
    fill(bandAngles, -90.f * kDeg2Rad, 90.f * kDeg2Rad);

    cameras.reserve(8);
    opaque.reserve(1024);
    transparent.reserve(256);
    casters.reserve(1024);
    opaqueGroups.reserve(1024);
    transparentGroups.reserve(256);
    casterGroups.reserve(1024);
    instances.reserve(2048);
  }

  // The members' own destructors run after this body and release their GL objects too, so the
  // context has to stay current until the whole object is gone.
  ~Impl() {
    glDeleteVertexArrays(1, &skyVao);
    glDeleteBuffers(1, &skyVbo);
    glDeleteBuffers(1, &instanceVbo);
    glDeleteTextures(1, &shadowTex);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
  }

  void Frame(RenderStats& stats, bool debugLines, bool gizmos);
  void FindLight();
  void ShadowPass(RenderWorld& world, Camera& main, RenderStats& stats);
  void CameraPass(RenderWorld& world, Camera& cam, RenderStats& stats, bool debugLines, bool gizmos);
  void Collect(RenderWorld& world, Camera& cam, const Frustum& frustum, const Vector3& camPos, const Vector3& camFwd);
  // Renderers with blend shapes get a mesh for their own weights, the others share the one of
  // their mesh asset. Callers keep the address of the result until the pass is drawn and compare
  // it to find items that can share a call.
  const GpuMesh& GpuMeshOf(const DrawItem& d) {
    return d.skinned ? resources.BlendedMeshFor(*d.skinned, *d.mesh) : resources.MeshFor(*d.mesh);
  }
  // Splits the pass's items (in their order) into runs, writing the lit runs' instance records.
  void Group(const std::vector<DrawItem>& items, std::vector<DrawGroup>& groups);
  void PushInstance(const DrawItem& d);
  void UploadInstances();
  void DrawGroupOf(const DrawGroup& g, const Matrix4x4& viewProj, RenderStats& stats);
  void DrawUnlitMesh(const DrawGroup& g, const Matrix4x4& viewProj, RenderStats& stats);
  void DrawParticles(RenderWorld& world, Camera& cam, const Matrix4x4& viewProj, RenderStats& stats);
  void DrawDebugLines(const Matrix4x4& viewProj, RenderStats& stats);
  void DrawGizmos(const Matrix4x4& viewProj, RenderStats& stats);
  void PushWireSphere(const GizmoSphere& s, float radius);
  void PushSolidSphere(const GizmoSphere& s, float radius);
  void SetBlend(bool on) {
    if (on) {
      glEnable(GL_BLEND);
      // Alpha has its own factors so that an opaque target stays opaque: a source alpha of 0.5
      // over 1 gives 0.5 + 1 * 0.5 = 1. With the colour factors it would be 0.25 + 0.5 = 0.75, and
      // the target would turn partly transparent.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glDisable(GL_BLEND);
    }
  }
};

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
  // Detach() normally runs while the context is current. Without a context the GPU objects went
  // with it, and the GPU state is left unfreed: its destructors would call GL with no context.
  if (impl_ && !GlContextCurrent()) {
    Log::Warning("renderer destroyed after its GL context without Detach()", "GlRenderer");
    (void)impl_.release();
  }
}

GlRenderer* GlRenderer::Current() {
  Engine* e = Engine::TryCurrent();
  return e ? e->FindSystem<GlRenderer>() : nullptr;
}

// A second call while attached changes nothing. Before the first, the drawing methods return at
// once.
void GlRenderer::Attach() {
  if (!impl_) impl_ = std::make_unique<Impl>();
}

void GlRenderer::Detach() { impl_.reset(); }

// Has to follow Attach(): without the GPU state the call is dropped and its values are not
// remembered. Sizes below 1 are raised to 1, so a window with no area still gives a usable
// viewport.
void GlRenderer::SetTarget(unsigned framebuffer, int width, int height) {
  if (!impl_) return;
  impl_->target = framebuffer;
  impl_->width = std::max(width, 1);
  impl_->height = std::max(height, 1);
}

void GlRenderer::SetDrawGizmos(bool on) {
  gizmos_ = on;
  // The buffer is made now rather than by the first pass: a system added while the engine walks
  // its render step would shift this one and have it render twice in that frame.
  if (on)
    if (Engine* e = Engine::TryCurrent()) (void)e->System<DebugDraw>();
}

void GlRenderer::Render() {
  if (!impl_ || !drawEnabled_) return;
  // Runs before the frame so that the gizmos are recorded when the cameras draw them, and before
  // the clock starts, so its time is not part of submitSeconds.
  if (gizmos_) Engine::Current().System<DebugDraw>().RunGizmoPass();
  auto start = std::chrono::steady_clock::now();
  stats_ = RenderStats{};
  impl_->Frame(stats_, debugLines_, gizmos_);
  // This is the time the CPU spent issuing the frame; the GPU may still be working on it.
  stats_.submitSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void GlRenderer::RenderOverlay() {
  if (!impl_ || !drawEnabled_) return;
  DrawLabels(impl_->target, impl_->width, impl_->height, OverlayGui::Labels());
}

// Sets the framebuffer, viewport and blending itself, so it can follow any other drawing and can
// write to a framebuffer other than the renderer's target. The framebuffer stays bound afterwards.
void GlRenderer::DrawLabels(unsigned framebuffer, int width, int height, std::span<const GuiLabel> labels) {
  if (!impl_ || labels.empty()) return;
  Impl& r = *impl_;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  r.SetBlend(true);
  r.canvas.DrawLabels(labels, r.batch, r.resources, r.unlit, width, height);
  stats_.canvasQuads += r.canvas.quadsDrawn();
  stats_.drawCalls += r.batch.drawCalls();
  // The batch goes on counting across uses, so the count is reset once it is added; otherwise the
  // next reader would add these calls again.
  r.batch.ResetCounters();
  r.SetBlend(false);
  glBindVertexArray(0);
}

void GlRenderer::Impl::Frame(RenderStats& stats, bool debugLines, bool gizmos) {
  Engine& engine = Engine::Current();
  ++frame;
  // Every 120th frame, which is every 2 seconds at 60 frames per second. It comes before the
  // passes, because their groups hold addresses of GPU meshes until they are drawn.
  if (frame % 120 == 0) resources.Collect();

  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, width, height);
  // glClear obeys the write masks and the scissor rectangle, so these are set first; a mask left
  // off by earlier drawing would keep old contents. The black clear also covers the parts of the
  // target that no camera draws to.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  RenderWorld* world = engine.FindSystem<RenderWorld>();
  cameras.clear();
  if (world)
    for (Camera* c : world->cameras.items()) cameras.push_back(c);
  // Cameras by depth, then creation (std::sort with a full order: stable_sort would allocate).
  std::sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) {
    return a->depth() != b->depth() ? a->depth() < b->depth() : a->serial() < b->serial();
  });

  // Without a world or a camera the target stays black, and only the canvases below are drawn on
  // it.
  if (world && !cameras.empty()) {
    FindLight();
    shadows = shadows && shadowFbo != 0;
    if (shadows)
      if (Camera* main = Camera::main()) ShadowPass(*world, *main, stats);
    for (Camera* cam : cameras) CameraPass(*world, *cam, stats, debugLines, gizmos);
  }

  // Screen-space canvases over everything.
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  // The camera passes set the viewport to their own rectangles, so the full size has to be set
  // again.
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  SetBlend(true);
  canvas.DrawOverlays(batch, resources, unlit, width, height);
  stats.canvasQuads += canvas.quadsDrawn();
  stats.drawCalls += batch.drawCalls();
  batch.ResetCounters();
  SetBlend(false);
  glBindVertexArray(0);
  stats.uploads = resources.uploads();
}

// Resets to a default direction and white light without shadows, then takes the first directional
// light in the world's list and stops. Further directional lights and other types have no effect
// here.
void GlRenderer::Impl::FindLight() {
  toLight = Vec3::Normalized(Vector3(0.4f, 0.8f, -0.45f));
  lightColor = Color::white();
  shadows = false;
  Engine& engine = Engine::Current();
  RenderWorld* world = engine.FindSystem<RenderWorld>();
  if (!world) return;
  for (Light* l : world->lights.items()) {
    if (l->type() != LightType::Directional) continue;
    // The light's direction is the way its rays travel; the shaders get the opposite, the way from
    // a surface to the light.
    toLight = -Vec3::Normalized(l->direction());
    float i = l->intensity();
    // Intensity is multiplied into the colour, so the shader needs one value: colour (1, 0.5, 0.5)
    // at intensity 2 becomes (2, 1, 1).
    lightColor = Color(l->color().r * i, l->color().g * i, l->color().b * i, 1.f);
    shadows = l->shadows() != LightShadows::None && l->shadowStrength() > 0.f;
    shadowStrength = l->shadowStrength();
    return;
  }
}

void GlRenderer::Impl::ShadowPass(RenderWorld& world, Camera& main, RenderStats& stats) {
  // The main camera's view out to the shadow distance, seen from the light.
  float nearD = main.nearClipPlane();
  float farD = std::min(main.farClipPlane(), kShadowDistance);
  Vector3 corners[8];
  int k = 0;
  // The near and far rectangles of the view give four corners each. A sphere around all eight is
  // used below because its size does not depend on where the camera looks.
  for (float z : {nearD, farD})
    for (float y : {0.f, 1.f})
      for (float x : {0.f, 1.f}) corners[k++] = main.ViewportToWorld({x, y, z});
  Vector3 center(0);
  for (const Vector3& c : corners) center += c;
  center /= 8.f;
  float radius = 0;
  for (const Vector3& c : corners) radius = std::max(radius, Vec3::Distance(c, center));
  // Rounding up to a whole number keeps small float differences from changing the map's scale
  // between frames, which would defeat the snapping below. A radius of 23.4 becomes 24, and a
  // texel is then 48 / 1024 = 0.046875 units wide.
  radius = std::ceil(radius);
  // A light that points almost straight up or down is parallel to the usual up vector and would
  // leave the rotation undefined, so another reference axis is used.
  Quaternion rot = Quat::LookRotation(-toLight, std::fabs(toLight.y) > 0.99f ? Vec3::forward : Vec3::up);
  // The view only rotates and stays at the world's origin. The texel grid therefore stands still
  // in the world while the camera moves; a view that followed the camera would carry the grid
  // along.
  Matrix4x4 lightView = glm::inverse(TRS(Vector3(0), rot, Vector3(1)));
  Vector3 c = Vector3(lightView * Vector4(center, 1.f));
  // Snap the centre to whole shadow texels so the map does not shimmer as the camera moves.
  float texel = 2.f * radius / static_cast<float>(kShadowMapSize);
  shadowTexelWorld = texel;
  // With a texel of 0.046875, a centre at 1.0 is moved to 21 * 0.046875 = 0.984375.
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  // Depth grows away from the light, so the near plane is moved towards it. This brings in casters
  // that are outside the camera's view but throw their shadow into it.
  Matrix4x4 proj = OrthoLH(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - radius - kShadowCasterReach,
                           c.z + radius);
  lightViewProj = proj * lightView;
  // Maps clip space from -1 to 1 onto 0 to 1, for the texture coordinates and for the depth to
  // compare: -1 becomes 0, and 1 stays 1.
  Matrix4x4 bias(0.5f);
  bias[3] = Vector4(0.5f, 0.5f, 0.5f, 1.f);
  shadowMatrix = bias * lightViewProj;

  Frustum frustum = Frustum::From(lightViewProj);
  casters.clear();
  for (Renderer* r : world.renderers.items()) {
    // The main camera's mask decides for the whole map, which every camera of the frame then
    // shares.
    if (!r->castShadows() || !InMask(main.cullingMask(), r->layer())) continue;
    const SkinnedMeshRenderer* skinned = nullptr;
    const Mesh* mesh = MeshOf(r, skinned);
    const Material* mat = r->sharedMaterial();
    if (!mesh || !mat) continue;
    if (Resolve(*mat).transparent) continue;
    if (!skinned && !frustum.Intersects(r->bounds())) continue;
    DrawItem d;
    d.mesh = mesh;
    d.skinned = skinned;
    // The full transform into the light's clip space goes into the instance record, so the depth
    // program is given no matrix uniform.
    d.model = lightViewProj * r->transform()->localToWorldMatrix();
    casters.push_back(d);
  }
  // Casters of one mesh in one call each; the depth map does not depend on the order of draws.
  casterGroups.clear();
  instances.clear();
  // The caster list is complete at this point; the groups keep pointers into it until they are
  // drawn.
  for (const DrawItem& d : casters) {
    DrawGroup g;
    g.item = &d;
    g.gpu = &GpuMeshOf(d);
    if (g.gpu->indexCount > 0) casterGroups.push_back(g);
  }
  std::sort(casterGroups.begin(), casterGroups.end(), [](const DrawGroup& a, const DrawGroup& b) {
    return a.gpu->vao != b.gpu->vao ? a.gpu->vao < b.gpu->vao : a.item < b.item;
  });
  // Joins neighbours with the same GPU mesh in place. The write position never passes the read
  // position, so no group is overwritten before it is read. Meshes A, A, B become A with first 0
  // and count 2, and B with first 2 and count 1.
  std::size_t runs = 0;
  for (const DrawGroup& g : casterGroups) {
    if (runs > 0 && casterGroups[runs - 1].gpu == g.gpu) {
      ++casterGroups[runs - 1].count;
    } else {
      casterGroups[runs] = g;
      casterGroups[runs].first = static_cast<int>(instances.size());
      casterGroups[runs].count = 1;
      ++runs;
    }
    MeshInstance& m = instances.emplace_back();
    std::memcpy(m.model, glm::value_ptr(g.item->model), sizeof(m.model));
  }
  casterGroups.resize(runs);
  UploadInstances();

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Both sides of a surface cast a shadow, so open meshes work from either side and mirrored
  // transforms need no change of winding.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth a little away from the light, more on steep surfaces, so that a lit
  // surface does not shadow itself through rounding. It is switched off after the loop so that it
  // does not shift later passes.
  glPolygonOffset(2.f, 4.f);
  depth.Use();
  for (const DrawGroup& g : casterGroups) {
    glBindVertexArray(g.gpu->vao);
    // The buffer must be bound before the layout is set, since attribute pointers refer to the
    // buffer bound at that moment. The start of the run goes in through the layout, because OpenGL
    // 3.3 and ES 3.0 have no instanced draw with a first instance.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    GlResources::SetInstanceLayout(static_cast<std::size_t>(g.first));
    glDrawElementsInstanced(GL_TRIANGLES, g.gpu->indexCount, GL_UNSIGNED_INT, nullptr, g.count);
    ++stats.drawCalls;
    stats.triangles += g.gpu->indexCount / 3 * g.count;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
}

// Fills the opaque and transparent lists with what this camera may see and sorts them for Group(),
// replacing those of the previous camera.
void GlRenderer::Impl::Collect(RenderWorld& world, Camera& cam, const Frustum& frustum, const Vector3& camPos,
                               const Vector3& camFwd) {
  opaque.clear();
  transparent.clear();
  for (Renderer* r : world.renderers.items()) {
    if (!InMask(cam.cullingMask(), r->layer())) continue;
    const SkinnedMeshRenderer* skinned = nullptr;
    const Mesh* mesh = MeshOf(r, skinned);
    if (!mesh) continue;
    // Blend shapes may move vertices outside the mesh's bounds: those renderers are not culled.
    if (!skinned && !frustum.Intersects(r->bounds())) continue;
    Matrix4x4 model = r->transform()->localToWorldMatrix();
    // Each slot with a material gives an item of its own for the same mesh, so a renderer with two
    // materials is drawn twice.
    for (int slot = 0; slot < r->materialCount(); ++slot) {
      const Material* mat = r->GetSharedMaterial(slot);
      if (!mat) continue;
      DrawItem d;
      d.renderer = r;
      d.skinned = skinned;
      d.mesh = mesh;
      d.material = mat;
      d.values = Resolve(*mat);
      d.model = model;
      // Distance along the camera's view direction, taken at the object's origin: an origin 10
      // ahead and 5 to the side has depth 10. Large or off-centre meshes are sorted by that one
      // point.
      d.depth = glm::dot(Vector3(model[3]) - camPos, camFwd);
      auto& list = d.values.transparent ? transparent : opaque;
      d.order = static_cast<int>(list.size());
      list.push_back(d);
    }
  }
  // World-space canvases join the transparent list, so that the sort places them between
  // transparent meshes by depth.
  canvas.CollectWorld(cam, [&](const void* canvasKey, float depth) {
    DrawItem d;
    d.kind = DrawItem::Kind::Canvas;
    d.canvas = canvasKey;
    d.depth = depth;
    d.order = static_cast<int>(transparent.size());
    transparent.push_back(d);
  });
  // The depth test settles what is visible among opaque items, so the order serves grouping
  // instead: lit before unlit, then equal textures and equal meshes next to each other. The
  // collection order makes ties definite.
  std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.values.unlit != b.values.unlit) return a.values.unlit < b.values.unlit;
    if (a.values.texture != b.values.texture) return a.values.texture < b.values.texture;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    return a.order < b.order;
  });
  // Farthest first, since blending needs what lies behind to be drawn already: depth 10 comes
  // before depth 4. Equal depths keep their collection order, so they do not swap from frame to
  // frame.
  std::sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
  });
}

void GlRenderer::Impl::CameraPass(RenderWorld& world, Camera& cam, RenderStats& stats, bool debugLines, bool gizmos) {
  Rect pr = cam.pixelRect();
  int vx = static_cast<int>(std::lround(pr.x)), vy = static_cast<int>(std::lround(pr.y));
  int vw = std::max(1, static_cast<int>(std::lround(pr.width))), vh = std::max(1, static_cast<int>(std::lround(pr.height)));
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(vx, vy, vw, vh);
  // glClear ignores the viewport but obeys the scissor rectangle. Without it, a camera that covers
  // a corner of the target would wipe what other cameras drew elsewhere.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  glDepthMask(GL_TRUE);
  const Color& bg = cam.backgroundColor();
  switch (cam.clearFlags()) {
    case CameraClearFlags::Skybox: {
      // The triangle below paints every pixel of the rectangle, so only depth is cleared. With the
      // depth test off the triangle writes no depth, and the scene is drawn over it.
      glClear(GL_DEPTH_BUFFER_BIT);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_CULL_FACE);
      SetBlend(false);
      sky.Use();
      // Goes 45 percent of the way from the background to white: a channel of 0.2 becomes 0.2 +
      // 0.8 * 0.45 = 0.56.
      Color horizon = Color::Lerp(bg, Color::white(), 0.45f);
      glUniform4f(skyTop, bg.r, bg.g, bg.b, 1.f);
      glUniform4f(skyBottom, horizon.r, horizon.g, horizon.b, 1.f);
      glBindVertexArray(skyVao);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      ++stats.drawCalls;
      break;
    }
    case CameraClearFlags::SolidColor:
      glClearColor(bg.r, bg.g, bg.b, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    // Keeps the colours of earlier cameras and forgets their depth, so this camera's objects are
    // drawn over them.
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  glDisable(GL_SCISSOR_TEST);

  Matrix4x4 view = cam.worldToCameraMatrix();
  Matrix4x4 viewProj = cam.projectionMatrix() * view;
  Frustum frustum = Frustum::From(viewProj);
  Vector3 camPos = cam.transform()->position();
  Vector3 camFwd = cam.transform()->forward();
  Collect(world, cam, frustum, camPos, camFwd);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);

  lit.Use();
  glUniformMatrix4fv(litU.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniformMatrix4fv(litU.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
  glUniform3f(litU.toLight, toLight.x, toLight.y, toLight.z);
  glUniform3f(litU.lightColor, lightColor.r, lightColor.g, lightColor.b);
  glUniform3f(litU.cameraPos, camPos.x, camPos.y, camPos.z);
  // A strength of 0 stands for no shadows. The map is bound below in either case, so the sampler
  // has a texture of the right kind.
  glUniform1f(litU.shadowStrength, shadows ? shadowStrength : 0.f);
  glUniform1f(litU.shadowTexel, 1.f / static_cast<float>(kShadowMapSize));
  glUniform1f(litU.normalOffset, shadowTexelWorld * 2.f);
  // Unit 0 is made active again at once, because the texture binds of the draw methods go to
  // whichever unit is active.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glActiveTexture(GL_TEXTURE0);

  // Both lists share one buffer and one upload, so the transparent records follow the opaque ones:
  // after 5 opaque instances the first transparent run starts at 5. Both have to be grouped before
  // the upload.
  instances.clear();
  Group(opaque, opaqueGroups);
  Group(transparent, transparentGroups);
  UploadInstances();

  SetBlend(false);
  glDepthMask(GL_TRUE);
  for (const DrawGroup& g : opaqueGroups) DrawGroupOf(g, viewProj, stats);

  // Transparent renderers and world-space canvases, back to front, depth-tested, not written.
  SetBlend(true);
  glDepthMask(GL_FALSE);
  for (const DrawGroup& g : transparentGroups) {
    if (g.item->kind == DrawItem::Kind::Mesh) {
      // Meshes and canvases alternate in this list, so culling is set for each group: canvases can
      // be seen from both sides, meshes only from the front.
      glEnable(GL_CULL_FACE);
      DrawGroupOf(g, viewProj, stats);
    } else {
      glDisable(GL_CULL_FACE);
      canvas.DrawWorld(g.item->canvas, viewProj, batch, resources, unlit);
    }
  }
  glDisable(GL_CULL_FACE);
  // Particles are not sorted among the transparent items but follow all of them. They are hidden
  // by opaque objects only, because transparent ones wrote no depth.
  DrawParticles(world, cam, viewProj, stats);
  if (debugLines) DrawDebugLines(viewProj, stats);
  if (gizmos) DrawGizmos(viewProj, stats);
  glDepthMask(GL_TRUE);
  SetBlend(false);
  stats.canvasQuads += canvas.quadsDrawn();
  stats.drawCalls += batch.drawCalls();
  batch.ResetCounters();
}

void GlRenderer::Impl::Group(const std::vector<DrawItem>& items, std::vector<DrawGroup>& groups) {
  groups.clear();
  for (const DrawItem& d : items) {
    DrawGroup g;
    g.item = &d;
    if (d.kind == DrawItem::Kind::Mesh) {
      g.gpu = &GpuMeshOf(d);
      // An empty mesh is left out before the comparison, so it does not split a run.
      if (g.gpu->indexCount == 0) continue;
      g.texture = d.values.texture ? resources.TextureFor(*d.values.texture) : resources.white();
      // A negative determinant means that an odd number of axes is flipped: scale (-1, 1, 1) is
      // mirrored, while (-1, -1, 1) is a rotation and is not.
      g.mirrored = glm::determinant(glm::mat3(d.model)) < 0.f;
      if (!d.values.unlit) {
        if (!groups.empty()) {
          DrawGroup& last = groups.back();
          // Mesh, texture, winding, offset and scale are set once per call and must therefore
          // match; colours may differ because each instance carries its own. Only the last group
          // is compared, which keeps the drawing order that the transparent list depends on:
          // meshes A, A, B, A give three runs.
          if (last.count > 0 && last.gpu == g.gpu && last.texture == g.texture && last.mirrored == g.mirrored &&
              last.item->values.st == d.values.st) {
            PushInstance(d);
            ++last.count;
            continue;
          }
        }
        g.first = static_cast<int>(instances.size());
        g.count = 1;
        PushInstance(d);
      }
    }
    groups.push_back(g);
  }
}

void GlRenderer::Impl::PushInstance(const DrawItem& d) {
  MeshInstance& m = instances.emplace_back();
  // The inverse transpose keeps normals at right angles to their surface under uneven scale: for
  // scale (2, 1, 1) it scales normals by (0.5, 1, 1).
  const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
  std::memcpy(m.model, glm::value_ptr(d.model), sizeof(m.model));
  std::memcpy(m.normal, glm::value_ptr(normal), sizeof(m.normal));
  const MaterialValues& v = d.values;
  const float receive = shadows && d.renderer && d.renderer->receiveShadows() ? 1.f : 0.f;
  const float color[4] = {v.color.r, v.color.g, v.color.b, v.color.a};
  const float shadow[4] = {v.shadowColor.r, v.shadowColor.g, v.shadowColor.b, v.shadowColor.a};
  // The fourth emission value carries the receive-shadow flag instead of the colour's alpha.
  const float emission[4] = {v.emission.r, v.emission.g, v.emission.b, receive};
  std::memcpy(m.color, color, sizeof(m.color));
  std::memcpy(m.shadowColor, shadow, sizeof(m.shadowColor));
  std::memcpy(m.emission, emission, sizeof(m.emission));
}

void GlRenderer::Impl::UploadInstances() {
  // With no records there is no lit run either, so the buffer's old contents are not read.
  if (instances.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance)), instances.data(),
               GL_STREAM_DRAW);
}

void GlRenderer::Impl::DrawGroupOf(const DrawGroup& g, const Matrix4x4& viewProj, RenderStats& stats) {
  if (g.count == 0) {
    DrawUnlitMesh(g, viewProj, stats);
    return;
  }
  const MaterialValues& v = g.item->values;
  glBindTexture(GL_TEXTURE_2D, g.texture);
  // An unlit mesh or a canvas drawn in between may have changed the program, so it is selected
  // again. The uniforms that CameraPass() set are kept in the program and still hold.
  lit.Use();
  glUniform4f(litU.st, v.st.x, v.st.y, v.st.z, v.st.w);
  // A mirrored transform turns the winding around.
  glFrontFace(g.mirrored ? GL_CCW : GL_CW);
  glBindVertexArray(g.gpu->vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  GlResources::SetInstanceLayout(static_cast<std::size_t>(g.first));
  glDrawElementsInstanced(GL_TRIANGLES, g.gpu->indexCount, GL_UNSIGNED_INT, nullptr, g.count);
  glFrontFace(GL_CW);
  ++stats.drawCalls;
  stats.renderers += g.count;
  stats.triangles += g.gpu->indexCount / 3 * g.count;
}

void GlRenderer::Impl::DrawUnlitMesh(const DrawGroup& g, const Matrix4x4& viewProj, RenderStats& stats) {
  const DrawItem& d = *g.item;
  const MaterialValues& v = d.values;
  glBindTexture(GL_TEXTURE_2D, g.texture);
  unlit.program.Use();
  // Unlit meshes are drawn one at a time, with their matrix and colour as uniforms, and do not use
  // the instance buffer.
  Matrix4x4 mvp = viewProj * d.model;
  glUniformMatrix4fv(unlit.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
  glUniform4f(unlit.st, v.st.x, v.st.y, v.st.z, v.st.w);
  glUniform1i(unlit.flipV, 1);
  glUniform4f(unlit.color, v.color.r, v.color.g, v.color.b, v.color.a);
  glUniform1i(unlit.alphaTexture, 0);
  glFrontFace(g.mirrored ? GL_CCW : GL_CW);
  glBindVertexArray(g.gpu->vao);
  glDrawElements(GL_TRIANGLES, g.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
  glFrontFace(GL_CW);
  ++stats.drawCalls;
  ++stats.renderers;
  stats.triangles += g.gpu->indexCount / 3;
}

void GlRenderer::Impl::DrawParticles(RenderWorld& world, Camera& cam, const Matrix4x4& viewProj, RenderStats& stats) {
  if (world.particleSystems.size() == 0) return;
  Vector3 right = cam.transform()->right(), up = cam.transform()->up();
  batch.Begin(unlit, viewProj);
  for (ParticleSystem* ps : world.particleSystems.items()) {
    if (!InMask(cam.cullingMask(), ps->layer()) || ps->particles().empty()) continue;
    bool local = ps->main.simulationSpace == ParticleSystemSimulationSpace::Local;
    Matrix4x4 toWorld = local ? ps->transform()->localToWorldMatrix() : Matrix4x4(1.f);
    for (const Particle& p : ps->particles()) {
      // Only the centre goes through the system's transform, so scaling a system in local space
      // spreads its particles without making them larger.
      Vector3 c = local ? Vector3(toWorld * Vector4(p.position, 1.f)) : p.position;
      float h = p.size * 0.5f;
      // The quad is spanned by the camera's right and up axes, so it faces the camera. A size of
      // 0.5 gives corners 0.25 to each side of the centre.
      Vector3 rx = right * h, uy = up * h;
      batch.PushQuad(resources.dot(), false, c - rx - uy, c - rx + uy, c + rx + uy, c + rx - uy, {0, 1}, {1, 0}, p.color);
      ++stats.particles;
    }
  }
  batch.Flush();
}

void GlRenderer::Impl::DrawDebugLines(const Matrix4x4& viewProj, RenderStats& stats) {
  DebugDraw* dd = Engine::Current().FindSystem<DebugDraw>();
  if (!dd || dd->lines().empty()) return;
  SetBlend(true);
  // Depth testing is a state of the whole draw call, so the lines go out in two batches. Those
  // that ignore depth come second and lie over the tested ones.
  for (bool depthTested : {true, false}) {
    if (depthTested) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    batch.Begin(unlit, viewProj);
    for (const DebugLine& l : dd->lines()) {
      if (l.depthTest != depthTested) continue;
      batch.PushLine(resources.white(), l.start, l.end, l.color);
      ++stats.lines;
    }
    batch.FlushLines();
  }
  glEnable(GL_DEPTH_TEST);
}

void GlRenderer::Impl::DrawGizmos(const Matrix4x4& viewProj, RenderStats& stats) {
  DebugDraw* dd = Engine::Current().FindSystem<DebugDraw>();
  if (!dd || (dd->gizmoLines().empty() && dd->gizmoSpheres().empty())) return;
  // Depth-tested against the scene, depth not written (like the transparent pass).
  SetBlend(true);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  // Solid spheres show only their near side, so a translucent colour is blended once.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  batch.Begin(unlit, viewProj);
  for (const GizmoSphere& s : dd->gizmoSpheres()) {
    // A negative radius counts as its size, so -2 is drawn like 2, while zero, infinite and NaN
    // radii are skipped and not counted.
    const float r = std::fabs(s.radius);
    if (s.wire || !DrawableRadius(r)) continue;
    PushSolidSphere(s, r);
    ++stats.gizmos;
  }
  batch.Flush();
  glDisable(GL_CULL_FACE);
  // Lines and wire spheres after the solids, so a wire on a solid sphere stays visible.
  batch.Begin(unlit, viewProj);
  for (const GizmoLine& l : dd->gizmoLines()) {
    batch.PushLine(resources.white(), l.start, l.end, l.color);
    ++stats.gizmos;
  }
  for (const GizmoSphere& s : dd->gizmoSpheres()) {
    const float r = std::fabs(s.radius);
    if (!s.wire || !DrawableRadius(r)) continue;
    PushWireSphere(s, r);
    ++stats.gizmos;
  }
  batch.FlushLines();
}

void GlRenderer::Impl::PushWireSphere(const GizmoSphere& s, float r) {
  const unsigned white = resources.white();
  for (int i = 0; i < kWireSegments; ++i) {
    // The table has cosine and sine for radius 1, so a multiplication gives the points. Entry i +
    // 1 reaches 32 on the last step, which brings the circle back to its start; three circles make
    // 96 lines for a sphere.
    Vector2 a = wireAngles[static_cast<std::size_t>(i)] * r, b = wireAngles[static_cast<std::size_t>(i + 1)] * r;
    batch.PushLine(white, s.center + Vector3(a.x, a.y, 0), s.center + Vector3(b.x, b.y, 0), s.color);  // xy
    batch.PushLine(white, s.center + Vector3(0, a.x, a.y), s.center + Vector3(0, b.x, b.y), s.color);  // yz
    batch.PushLine(white, s.center + Vector3(a.y, 0, a.x), s.center + Vector3(b.y, 0, b.x), s.color);  // zx
  }
}

void GlRenderer::Impl::PushSolidSphere(const GizmoSphere& s, float r) {
  // A point at longitude j and latitude i; longitude runs from +x towards +z, so from outside
  // each quad's corners (south-west, north-west, north-east, south-east) wind clockwise, the
  // front-facing winding.
  auto at = [&](int j, int i) {
    const Vector2& lon = sliceAngles[static_cast<std::size_t>(j)];
    const Vector2& lat = bandAngles[static_cast<std::size_t>(i)];
    // The cosine of the latitude is the radius of the ring and the sine is its height. Band 5 is
    // the equator, (1, 0), and slice 4 is at 90 degrees, (0, 1), so that point is the centre plus
    // r along z.
    return s.center + Vector3(lat.x * lon.x, lat.y, lat.x * lon.y) * r;
  };
  const unsigned white = resources.white();
  // In the first and last band two corners of each quad meet at a pole, so the quad shrinks to a
  // triangle and needs no special case.
  for (int i = 0; i < kSphereBands; ++i)
    for (int j = 0; j < kSphereSlices; ++j)
      batch.PushQuad(white, false, at(j, i), at(j, i + 1), at(j + 1, i + 1), at(j + 1, i), {0, 1}, {1, 0}, s.color);
}

}  // namespace engine::desktop
