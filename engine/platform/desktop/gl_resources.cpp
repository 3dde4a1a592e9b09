/*
 * Keeps GPU copies of engine meshes, blend-shaped meshes and textures, and describes the vertex
 * layouts of quads and mesh instances to OpenGL. A lookup finds its cache entry by object key and
 * uploads again only when the stored revision, or for blended meshes a hash of revision and
 * weights, differs from the current one. Upload serves plain and blended meshes alike, so both get
 * the same vertex format. Collect drops entries whose engine object has died, while alpha textures
 * stay until their caller releases them. Construction, lookups and destruction all issue GL calls,
 * so the context must be current for each.
 */
#include "engine/platform/desktop/gl_resources.h"

#include "engine/platform/desktop/gl_api.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine::desktop {

namespace {

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// Leaves the new texture bound to the active unit. The filters are set explicitly because GL's
// default minifying filter expects mipmaps, and none are made here.
unsigned MakeTexture(int w, int h, const std::uint8_t* rgba, bool linear) {
  unsigned id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

GLint WrapOf(TextureWrapMode m) {
  switch (m) {
    case TextureWrapMode::Clamp: return GL_CLAMP_TO_EDGE;
    case TextureWrapMode::Mirror: return GL_MIRRORED_REPEAT;
    case TextureWrapMode::Repeat: break;
  }
  return GL_REPEAT;
}

}  // namespace

// Both built-in textures belong to this object until its destructor and are not counted in
// uploads_.
GlResources::GlResources() {
  const std::uint8_t white[4] = {255, 255, 255, 255};
  white_ = MakeTexture(1, 1, white, false);
  // A round dot with a soft edge, white with alpha falling off towards the rim.
  constexpr int n = 32;
  std::vector<std::uint8_t> dot(n * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Pixel centres map to -1..1, which keeps the dot symmetrical: x = 0 gives -0.96875 and x =
      // 31 gives 0.96875.
      float dx = (static_cast<float>(x) + 0.5f) / n * 2.f - 1.f, dy = (static_cast<float>(y) + 0.5f) / n * 2.f - 1.f;
      float r = std::sqrt(dx * dx + dy * dy);
      // Opaque out to two thirds of the radius, then a linear fall to zero at the rim. Pixel (29,
      // 16) has r of about 0.844, so a is about 0.467 and the stored alpha 119; corners have r
      // above 1 and clamp to 0.
      float a = std::clamp((1.f - r) * 3.f, 0.f, 1.f);
      std::uint8_t* p = &dot[static_cast<std::size_t>((y * n + x) * 4)];
      p[0] = p[1] = p[2] = 255;
      p[3] = ToByte(a);
    }
  dot_ = MakeTexture(n, n, dot.data(), true);
}

GlResources::~GlResources() {
  for (auto& [key, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [key, b] : blended_) {
    glDeleteVertexArrays(1, &b.gpu.vao);
    glDeleteBuffers(1, &b.gpu.vbo);
    glDeleteBuffers(1, &b.gpu.ibo);
  }
  for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
  for (auto& [key, t] : alphaTextures_) glDeleteTextures(1, &t.id);
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &dot_);
}

// Null `positions` or `normals` means the mesh's own arrays. An override must hold one entry per
// mesh vertex, since its length is taken to be the vertex count.
void GlResources::Upload(GpuMesh& gpu, const Mesh& mesh, const Vector3* positions, const Vector3* normals) {
  const Vector3* pos = positions ? positions : mesh.vertices().data();
  const std::size_t count = mesh.vertices().size();
  const std::vector<Vector3>& meshNormals = mesh.normals();
  const Vector3* nrm = normals ? normals : meshNormals.data();
  const std::size_t normalCount = normals ? count : meshNormals.size();
  const auto& uv = mesh.uv();
  const auto& col = mesh.colors();
  scratch_.resize(count);
  // The vertex count decides the length; shorter attribute arrays are filled up with an upward
  // normal, a zero uv and white, so a mesh with positions alone is still valid.
  for (std::size_t i = 0; i < count; ++i) {
    MeshVertex& v = scratch_[i];
    v.position[0] = pos[i].x, v.position[1] = pos[i].y, v.position[2] = pos[i].z;
    Vector3 n = i < normalCount ? nrm[i] : Vector3(0, 1, 0);
    v.normal[0] = n.x, v.normal[1] = n.y, v.normal[2] = n.z;
    Vector2 t = i < uv.size() ? uv[i] : Vector2(0, 0);
    v.uv[0] = t.x, v.uv[1] = t.y;
    Color c = i < col.size() ? col[i] : Color::white();
    v.color[0] = ToByte(c.r), v.color[1] = ToByte(c.g), v.color[2] = ToByte(c.b), v.color[3] = ToByte(c.a);
  }
  // The GL names are made once and kept, so a changed mesh refills the same buffers.
  if (!gpu.vao) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
  }
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(MeshVertex)), scratch_.data(), GL_STATIC_DRAW);
  // The index buffer binding is stored in the vertex array, so this must come after the vertex
  // array is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  const auto& tris = mesh.triangles();
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(tris.size() * sizeof(std::uint32_t)), tris.data(), GL_STATIC_DRAW);
  constexpr GLsizei stride = sizeof(MeshVertex);
  glEnableVertexAttribArray(0);
  // Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so the vertex
  // buffer has to be bound by now.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glEnableVertexAttribArray(3);
  // GL_TRUE normalises the bytes, so the shader reads 255 as 1.0.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  // Unbinding keeps a later index buffer bind from replacing the one stored in this vertex array.
  glBindVertexArray(0);
  gpu.indexCount = static_cast<int>(tris.size());
  gpu.revision = mesh.revision();
  ++uploads_;
}

const GpuMesh& GlResources::MeshFor(const Mesh& mesh) {
  GpuMesh& gpu = meshes_[Key(mesh.id())];
  // The vertex array test catches a newly created entry, whose revision could happen to equal the
  // mesh's.
  if (gpu.revision != mesh.revision() || !gpu.vao) Upload(gpu, mesh);
  return gpu;
}

// Blends on the CPU into a copy held per renderer, because two renderers of one mesh can have
// different weights.
const GpuMesh& GlResources::BlendedMeshFor(const SkinnedMeshRenderer& renderer, const Mesh& mesh) {
  // A hash of the mesh revision and the weights tells when the blended copy is stale.
  std::uint64_t hash = 1469598103934665603ull ^ mesh.revision();
  bool any = false;
  for (int i = 0; i < mesh.blendShapeCount(); ++i) {
    float w = renderer.GetBlendShapeWeight(i);
    any = any || w != 0.f;
    std::uint32_t bits = 0;
    static_assert(sizeof(bits) == sizeof(w));
    std::memcpy(&bits, &w, sizeof(bits));
    // Multiplying after each xor makes the order count, so the same weights on swapped shapes give
    // another hash. Unsigned overflow simply wraps.
    hash = (hash ^ bits) * 1099511628211ull;
  }
  // With every weight at zero the shared plain mesh is enough. An earlier blended copy stays
  // cached and is reused if its weights return.
  if (!any) return MeshFor(mesh);
  Blended& b = blended_[Key(renderer.id())];
  if (b.gpu.vao && b.mesh == mesh.id() && b.weightsHash == hash) return b.gpu;
  const std::size_t n = mesh.vertexCount();
  blendPositions_.assign(mesh.vertices().begin(), mesh.vertices().end());
  const bool hasNormals = mesh.normals().size() == n;
  if (hasNormals) blendNormals_.assign(mesh.normals().begin(), mesh.normals().end());
  for (int s = 0; s < mesh.blendShapeCount(); ++s) {
    // Weights are percentages: 50 adds half of each delta, and the shapes add up on top of the
    // base positions.
    float k = renderer.GetBlendShapeWeight(s) / 100.f;
    if (k == 0.f) continue;
    const BlendShape& shape = mesh.GetBlendShape(s);
    // Bounded by both sizes, so a shape with fewer deltas leaves the remaining vertices unmoved.
    for (std::size_t i = 0; i < n && i < shape.deltaVertices.size(); ++i) blendPositions_[i] += shape.deltaVertices[i] * k;
    if (hasNormals)
      for (std::size_t i = 0; i < n && i < shape.deltaNormals.size(); ++i) blendNormals_[i] += shape.deltaNormals[i] * k;
  }
  // Added deltas change the length of a normal, so they are brought back to unit length once all
  // shapes are in.
  if (hasNormals)
    for (Vector3& v : blendNormals_) v = Vec3::Normalized(v);
  Upload(b.gpu, mesh, blendPositions_.data(), hasNormals ? blendNormals_.data() : nullptr);
  b.mesh = mesh.id();
  b.weightsHash = hash;
  return b.gpu;
}

unsigned GlResources::TextureFor(const Texture& texture) {
  GpuTexture& gpu = textures_[Key(texture.id())];
  if (gpu.id && gpu.revision == texture.revision()) return gpu.id;
  if (!gpu.id) glGenTextures(1, &gpu.id);
  glBindTexture(GL_TEXTURE_2D, gpu.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows go up as stored (top row first), so t = 0 is the picture's top edge.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture.pixels().data());
  // Trilinear filtering forces mipmaps even if the texture did not ask for them: a mipmap filter
  // on a texture without its levels makes it incomplete, and it would not sample properly.
  bool mips = texture.mipmaps() || texture.filterMode() == FilterMode::Trilinear;
  if (mips) glGenerateMipmap(GL_TEXTURE_2D);
  GLint mag = texture.filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint min = mag;
  if (mips) min = texture.filterMode() == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR
                  : texture.filterMode() == FilterMode::Point   ? GL_NEAREST_MIPMAP_NEAREST
                                                                : GL_LINEAR_MIPMAP_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapOf(texture.wrapMode()));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapOf(texture.wrapMode()));
  gpu.revision = texture.revision();
  ++uploads_;
  return gpu.id;
}

// `pixels` is read only when the key is new or the revision differs; otherwise the cached texture
// is returned. The coverage sits in the red channel alone.
unsigned GlResources::AlphaTexture(std::uint64_t key, int width, int height, const std::uint8_t* pixels,
                                   std::uint64_t revision) {
  GpuTexture& gpu = alphaTextures_[key];
  if (gpu.id && gpu.revision == revision) return gpu.id;
  if (!gpu.id) glGenTextures(1, &gpu.id);
  glBindTexture(GL_TEXTURE_2D, gpu.id);
  // Rows are tightly packed single bytes. With GL's default alignment of 4, a row 5 pixels wide
  // would be read as 8 bytes and the picture would shear.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gpu.revision = revision;
  ++uploads_;
  return gpu.id;
}

// An unknown key is ignored. The id handed out earlier is invalid afterwards, and GL may give the
// same number to a new texture.
void GlResources::ReleaseAlphaTexture(std::uint64_t key) {
  auto it = alphaTextures_.find(key);
  if (it == alphaTextures_.end()) return;
  glDeleteTextures(1, &it->second.id);
  alphaTextures_.erase(it);
}

void GlResources::Collect() {
  // Splits the key back into the two 32-bit halves of an object id, so this must match the packing
  // done by Key.
  auto alive = [](std::uint64_t key) {
    ObjectId id{static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key & 0xffffffffu)};
    return Object::IsAlive(id);
  };
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (alive(it->first)) { ++it; continue; }
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    it = meshes_.erase(it);
  }
  // These keys are renderer ids, so a blended copy lives as long as its renderer, even if the mesh
  // dies first.
  for (auto it = blended_.begin(); it != blended_.end();) {
    if (alive(it->first)) { ++it; continue; }
    glDeleteVertexArrays(1, &it->second.gpu.vao);
    glDeleteBuffers(1, &it->second.gpu.vbo);
    glDeleteBuffers(1, &it->second.gpu.ibo);
    it = blended_.erase(it);
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (alive(it->first)) { ++it; continue; }
    glDeleteTextures(1, &it->second.id);
    it = textures_.erase(it);
  }
}

// Works on whichever vertex array and array buffer are bound, so the caller binds both first.
// Locations 0, 2 and 3 match the mesh layout.
void GlResources::SetQuadLayout() {
  constexpr GLsizei stride = sizeof(QuadVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, position)));
  // Quads carry no normal; a location left enabled here would read from whatever buffer it was
  // last given.
  glDisableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, color)));
}

// Adds per-instance attributes to the bound vertex array, reading from the bound array buffer,
// while locations 0 to 3 keep their mesh buffer. Starting the pointers at `first` lets several
// batches share one instance buffer: with `first` 10, instance 0 of the draw reads element 10.
void GlResources::SetInstanceLayout(std::size_t first) {
  constexpr GLsizei stride = sizeof(MeshInstance);
  const std::size_t base = first * sizeof(MeshInstance);
  auto attribute = [&](GLuint location, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offset));
    // A divisor of 1 advances the attribute once per instance instead of once per vertex.
    glVertexAttribDivisor(location, 1);
  };
  // An attribute holds at most four floats, so a matrix takes one location per column: model
  // column 2 goes to location 6, 32 bytes into the matrix.
  for (GLuint column = 0; column < 4; ++column)
    attribute(4 + column, 4, offsetof(MeshInstance, model) + column * 4 * sizeof(float));
  // Normal matrix columns are three packed floats, so column 2 goes to location 10, 24 bytes in.
  for (GLuint column = 0; column < 3; ++column)
    attribute(8 + column, 3, offsetof(MeshInstance, normal) + column * 3 * sizeof(float));
  attribute(11, 4, offsetof(MeshInstance, color));
  attribute(12, 4, offsetof(MeshInstance, shadowColor));
  attribute(13, 4, offsetof(MeshInstance, emission));
}

}  // namespace engine::desktop
