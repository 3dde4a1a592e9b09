#pragma once
// GlResources: the GPU copies of meshes and textures, uploaded on first use and again only when
// the asset's revision changes. Entries are keyed by object id; copies of freed assets are
// released by Collect(), which the renderer runs every few frames.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/math.h"
#include "engine/object/object.h"

namespace engine {
class Mesh;
class SkinnedMeshRenderer;
class Texture;
}  // namespace engine

namespace engine::desktop {

// Interleaved mesh vertex: position, normal, uv, colour (RGBA8).
struct MeshVertex {
  float position[3];
  float normal[3];
  float uv[2];
  std::uint8_t color[4];
};

// Interleaved vertex of generated geometry (canvas, particles, lines): position, uv, colour.
struct QuadVertex {
  float position[3];
  float uv[2];
  std::uint8_t color[4];
};

// One instance of an instanced mesh draw (attribute locations 4-13, a divisor of 1): the model
// matrix, the normal matrix, the lit and shadow colours and the emission, whose w is 1 when the
// renderer receives shadows. The shadow pass puts the whole light transform in `model`.
struct MeshInstance {
  float model[16];
  float normal[9];
  float color[4];
  float shadowColor[4];
  float emission[4];
};

struct GpuMesh {
  unsigned vao = 0, vbo = 0, ibo = 0;
  int indexCount = 0;
  std::uint64_t revision = 0;
};

struct GpuTexture {
  unsigned id = 0;
  std::uint64_t revision = 0;
};

class GlResources {
 public:
  GlResources();
  ~GlResources();
  GlResources(const GlResources&) = delete;
  GlResources& operator=(const GlResources&) = delete;

  // The GPU copy of the mesh, uploaded now if it is new or changed.
  const GpuMesh& MeshFor(const Mesh& mesh);
  // The renderer's own GPU copy of its mesh with its blend-shape weights applied (weight w moves
  // a vertex by w / 100 of the shape's delta), uploaded again when the mesh or a weight changes.
  // A renderer whose weights are all 0 draws the shared copy from MeshFor.
  const GpuMesh& BlendedMeshFor(const SkinnedMeshRenderer& renderer, const Mesh& mesh);
  // The GL texture name of the texture, uploaded now if it is new or changed.
  unsigned TextureFor(const Texture& texture);
  // A single-channel texture (R8) under the caller's key, uploaded from `pixels` when `revision`
  // changes; for glyph atlases. The caller releases it (Collect does not).
  unsigned AlphaTexture(std::uint64_t key, int width, int height, const std::uint8_t* pixels, std::uint64_t revision);
  void ReleaseAlphaTexture(std::uint64_t key);
  // 1 x 1 white, for draws without a texture; a soft round dot for particles.
  [[nodiscard]] unsigned white() const { return white_; }
  [[nodiscard]] unsigned dot() const { return dot_; }

  // Releases the copies of assets that no longer exist.
  void Collect();
  [[nodiscard]] std::size_t meshCount() const { return meshes_.size(); }
  [[nodiscard]] std::size_t textureCount() const { return textures_.size(); }
  [[nodiscard]] std::uint64_t uploads() const { return uploads_; }

  // Fills a vertex array for generated geometry: binds the buffer and the QuadVertex layout.
  static void SetQuadLayout();
  // Points the bound vertex array's instance attributes at the MeshInstance records of the bound
  // array buffer, from record `first` on.
  static void SetInstanceLayout(std::size_t first);

 private:
  static std::uint64_t Key(ObjectId id) { return (static_cast<std::uint64_t>(id.index) << 32) | id.generation; }
  // Uploads the mesh; with `positions`/`normals` (one per vertex) in place of the mesh's own.
  void Upload(GpuMesh& gpu, const Mesh& mesh, const Vector3* positions = nullptr, const Vector3* normals = nullptr);
  struct Blended {
    GpuMesh gpu;
    ObjectId mesh;
    std::uint64_t weightsHash = 0;
  };

  std::unordered_map<std::uint64_t, GpuMesh> meshes_;
  std::unordered_map<std::uint64_t, GpuTexture> textures_;
  std::unordered_map<std::uint64_t, GpuTexture> alphaTextures_;
  std::unordered_map<std::uint64_t, Blended> blended_;  // by renderer
  std::vector<MeshVertex> scratch_;
  std::vector<Vector3> blendPositions_, blendNormals_;
  unsigned white_ = 0, dot_ = 0;
  std::uint64_t uploads_ = 0;
};

}  // namespace engine::desktop
