/*
 * Replaces a mesh's vertex data, triangle indices and blend shapes while keeping them consistent
 * with one another. Setters check their input before assigning, so a rejected call leaves the old
 * data in place. Positions come first, because the other arrays are measured against the current
 * vertex count. A successful change to these arrays raises revision_, so a reader can detect it by
 * comparing numbers instead of contents.
 */
#include "engine/render/mesh.h"

#include <stdexcept>

namespace engine {
namespace {
[[noreturn]] void Fail(const Mesh& m, const std::string& what) {
  throw std::invalid_argument("Mesh '" + m.name() + "': " + what);
}
// An empty array means the attribute is absent and passes: with 4 vertices, sizes 0 and 4 are
// accepted and 3 throws.
void CheckCount(const Mesh& m, const char* what, std::size_t n, std::size_t vertexCount) {
  if (n != 0 && n != vertexCount)
    Fail(m, std::string(what) + " count " + std::to_string(n) + " does not match vertex count " + std::to_string(vertexCount));
}
}  // namespace

// revision_ is not copied, so a clone starts again at 1 and revisions of different meshes cannot
// be compared.
Mesh::Mesh(const Mesh& other)
    : Asset(other.name()), vertices_(other.vertices_), normals_(other.normals_), uv_(other.uv_), colors_(other.colors_),
      triangles_(other.triangles_), blendShapes_(other.blendShapes_), bounds_(other.bounds_) {}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
  // The current triangles must still fit, so shrinking a mesh may need SetTriangles() or Clear()
  // first.
  for (std::uint32_t i : triangles_)
    if (i >= vertices.size()) Fail(*this, "triangles index vertex " + std::to_string(i) + " beyond the new vertex count");
  vertices_ = std::move(vertices);
  // Attributes of the wrong length are dropped rather than rejected. Those that still match are
  // kept as they are, so moved positions need a RecalculateNormals() call to refresh the normals.
  if (!normals_.empty() && normals_.size() != vertices_.size()) normals_.clear();
  if (!uv_.empty() && uv_.size() != vertices_.size()) uv_.clear();
  if (!colors_.empty() && colors_.size() != vertices_.size()) colors_.clear();
  RecalculateBounds();
  ++revision_;
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
  CheckCount(*this, "normal", normals.size(), vertices_.size());
  normals_ = std::move(normals);
  ++revision_;
}

void Mesh::SetUV(std::vector<Vector2> uv) {
  CheckCount(*this, "uv", uv.size(), vertices_.size());
  uv_ = std::move(uv);
  ++revision_;
}

void Mesh::SetColors(std::vector<Color> colors) {
  CheckCount(*this, "colour", colors.size(), vertices_.size());
  colors_ = std::move(colors);
  ++revision_;
}

void Mesh::SetTriangles(std::vector<std::uint32_t> triangles) {
  if (triangles.size() % 3 != 0) Fail(*this, "triangle index count " + std::to_string(triangles.size()) + " is not a multiple of 3");
  for (std::uint32_t i : triangles)
    if (i >= vertices_.size())
      Fail(*this, "triangle index " + std::to_string(i) + " out of range (" + std::to_string(vertices_.size()) + " vertices)");
  triangles_ = std::move(triangles);
  ++revision_;
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  triangles_.clear();
  blendShapes_.clear();
  bounds_ = {};
  ++revision_;
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(vertices_.size(), Vector3(0, 0, 0));
  for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    std::uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
    // Left unnormalised so that larger triangles weigh more: a right triangle with legs of 1 adds
    // a vector of length 1, one with legs of 2 adds length 4.
    Vector3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);  // length = 2 * area
    n[a] += face;
    n[b] += face;
    n[c] += face;
  }
  for (auto& v : n) v = Vec3::Normalized(v);
  normals_ = std::move(n);
  ++revision_;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a real vertex instead of zero keeps the origin out of the box when the mesh lies
  // away from it.
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const auto& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

int Mesh::GetBlendShapeIndex(std::string_view name) const {
  for (std::size_t i = 0; i < blendShapes_.size(); ++i)
    if (blendShapes_[i].name == name) return static_cast<int>(i);
  return -1;
}

void Mesh::AddBlendShape(std::string name, std::vector<Vector3> deltaVertices, std::vector<Vector3> deltaNormals) {
  if (deltaVertices.size() != vertices_.size())
    Fail(*this, "blend shape '" + name + "' has " + std::to_string(deltaVertices.size()) + " deltas for " +
                    std::to_string(vertices_.size()) + " vertices");
  CheckCount(*this, "blend shape normal", deltaNormals.size(), vertices_.size());
  // Names stay unique because lookup by name returns the first match.
  if (GetBlendShapeIndex(name) >= 0) Fail(*this, "blend shape '" + name + "' already exists");
  blendShapes_.push_back({std::move(name), std::move(deltaVertices), std::move(deltaNormals)});
  ++revision_;
}

}  // namespace engine
