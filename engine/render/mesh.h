#pragma once
// Mesh: vertex positions, normals, texture coordinates, optional colours, triangle indices and
// blend shapes (named per-vertex offsets, weighted by a skinned renderer).
//
// Winding: a triangle's front is the side from which its corners run clockwise in the
// left-handed world, so cross(b - a, c - a) points out of the front face.
//
// Mesh::Primitive(name) gives the engine's shared procedural meshes (sizes as common engines use):
//   "cube"      1 x 1 x 1, centred
//   "sphere"    diameter 1
//   "cylinder"  diameter 1, height 2 (y -1..1)
//   "capsule"   diameter 1, height 2 (y -1..1)
//   "cone"      base diameter 1 at y -0.5, apex at y 0.5
//   "plane"     10 x 10 on the xz plane, facing +y, 10 x 10 cells
//   "quad"      1 x 1 on the xy plane, facing -z (towards a camera looking along +z)
// Shared primitives belong to the running engine and are rebuilt for the next one.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/asset.h"
#include "engine/render/geometry.h"

namespace engine {

struct BlendShape {
  std::string name;
  std::vector<Vector3> deltaVertices;  // one per vertex
  std::vector<Vector3> deltaNormals;   // empty, or one per vertex
};

class Mesh : public Asset {
 public:
  explicit Mesh(std::string name = {}) : Asset(std::move(name)) {}
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh&) = delete;
  [[nodiscard]] std::unique_ptr<Mesh> Clone() const { return std::make_unique<Mesh>(*this); }

  [[nodiscard]] static Mesh* Primitive(std::string_view name);
  // A fresh, caller-owned copy of a primitive; nullptr (and an error) for an unknown name.
  [[nodiscard]] static std::unique_ptr<Mesh> CreatePrimitive(std::string_view name);
  [[nodiscard]] static const std::vector<std::string_view>& PrimitiveNames();

  [[nodiscard]] const std::vector<Vector3>& vertices() const { return vertices_; }
  [[nodiscard]] const std::vector<Vector3>& normals() const { return normals_; }
  [[nodiscard]] const std::vector<Vector2>& uv() const { return uv_; }
  [[nodiscard]] const std::vector<Color>& colors() const { return colors_; }
  [[nodiscard]] const std::vector<std::uint32_t>& triangles() const { return triangles_; }
  [[nodiscard]] std::size_t vertexCount() const { return vertices_.size(); }

  // Setting vertices recalculates the bounds. Normals, uv and colours must be empty or match the
  // vertex count; triangles must index existing vertices in groups of three. Violations throw
  // std::invalid_argument naming the mesh and the problem, leaving the mesh unchanged.
  void SetVertices(std::vector<Vector3> vertices);
  void SetNormals(std::vector<Vector3> normals);
  void SetUV(std::vector<Vector2> uv);
  void SetColors(std::vector<Color> colors);
  void SetTriangles(std::vector<std::uint32_t> triangles);
  void Clear();

  // Area-weighted vertex normals from the triangles.
  void RecalculateNormals();
  void RecalculateBounds();
  [[nodiscard]] const Bounds& bounds() const { return bounds_; }

  [[nodiscard]] int blendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
  [[nodiscard]] const BlendShape& GetBlendShape(int index) const { return blendShapes_.at(static_cast<std::size_t>(index)); }
  // -1 when there is none with that name.
  [[nodiscard]] int GetBlendShapeIndex(std::string_view name) const;
  // Throws std::invalid_argument when the deltas do not match the vertex count.
  void AddBlendShape(std::string name, std::vector<Vector3> deltaVertices, std::vector<Vector3> deltaNormals = {});

  [[nodiscard]] std::uint64_t revision() const { return revision_; }

 private:
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  std::vector<std::uint32_t> triangles_;
  std::vector<BlendShape> blendShapes_;
  Bounds bounds_;
  std::uint64_t revision_ = 1;
};

}  // namespace engine
