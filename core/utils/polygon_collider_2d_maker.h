#pragma once
// Builds the paths of a 2D polygon collider from the outline of a flat mesh on the same object:
// the boundary edges (used by exactly one triangle) are chained into closed loops, points lying on
// a straight line between their neighbours are dropped, and each loop becomes one collider path.
// Run on demand (an editor action); nothing calls it during play.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math/math.h"
#include "engine/object/component.h"
#include "engine/object/object.h"

namespace engine {
class MeshFilter;
class PolygonCollider2D;
}  // namespace engine

namespace Corvo::Editor {

class PolygonCollider2DMaker : public engine::Behaviour {
 public:
  // An edge between the x/y of two mesh vertices. Edges are equal when their end points match in
  // the same or the reverse order (points match within the engine's approximate vector equality);
  // reversed edges hash alike.
  struct Edge2D {
    engine::Vector2 a;
    engine::Vector2 b;
    bool operator==(const Edge2D& other) const;
    // "[a.x,a.y->b.x,b.y]"
    [[nodiscard]] std::string ToString() const;
  };
  struct Edge2DHash {
    std::size_t operator()(const Edge2D& e) const;
  };

  // Edge -> number of triangles using it, in order of first insertion.
  class EdgeCounts {
   public:
    void Add(const Edge2D& edge);
    [[nodiscard]] int CountOf(const Edge2D& edge) const;  // 0 when absent
    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    [[nodiscard]] const std::vector<std::pair<Edge2D, int>>& entries() const { return entries_; }

   private:
    std::vector<std::pair<Edge2D, int>> entries_;
    std::unordered_map<Edge2D, std::size_t, Edge2DHash> index_;
  };

  using Path = std::vector<engine::Vector2>;
  using Paths = std::vector<Path>;

  void OnFirstFrame() override;

  // ApplyPathsToPolygonCollider(BuildColliderPaths(BuildEdgesFromMesh())).
  void CreatePolygon2DColliderPoints();
  // The edge counts of the mesh filter's mesh; none when there is no mesh filter or it holds no mesh.
  [[nodiscard]] std::optional<EdgeCounts> BuildEdgesFromMesh();
  // The edge counts of a triangle list over vertices (x and y are used). Throws
  // std::invalid_argument for an index list whose length is not a multiple of 3 or an index
  // outside the vertices.
  static EdgeCounts BuildEdgesFromMesh(const std::vector<engine::Vector3>& vertices,
                                       const std::vector<std::uint32_t>& triangles);
  // The edges used exactly once, in order of first insertion.
  static std::vector<Edge2D> GetOuterEdges(const EdgeCounts& edges);
  // One cleaned point array per closed loop of boundary edges; none when given none.
  static std::optional<Paths> BuildColliderPaths(const std::optional<EdgeCounts>& edges);
  // When paths are given, the collider's path count becomes their number and loop i path i.
  void ApplyPathsToPolygonCollider(const std::optional<Paths>& paths);
  // The points with every point dropped that lies exactly on the line through the last kept point
  // and its successor (the first point for the last one); the first point is always kept.
  static Path CoordinatesCleaned(const Path& points);
  static bool CoordinatesFormLine(const engine::Vector2& a, const engine::Vector2& b, const engine::Vector2& c);

  [[nodiscard]] engine::MeshFilter* filter() const { return filter_.Get(); }
  [[nodiscard]] engine::PolygonCollider2D* polyCollider() const { return polyCollider_.Get(); }

 private:
  void FetchComponents();
  engine::Ref<engine::MeshFilter> filter_;
  engine::Ref<engine::PolygonCollider2D> polyCollider_;
};

}  // namespace Corvo::Editor
