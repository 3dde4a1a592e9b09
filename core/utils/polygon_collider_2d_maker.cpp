/*
 * Turns a mesh's triangle list into collider paths by counting how many triangles share each edge,
 * chaining the edges counted once and thinning out the points of each loop. Edges are matched by
 * position and not by vertex index. An empty optional means no mesh was found and passes through
 * the steps, leaving the collider as it was, whereas a mesh without boundary edges gives an empty
 * list and sets the path count to zero.
 */
#include "core/utils/polygon_collider_2d_maker.h"

#include <functional>
#include <sstream>
#include <stdexcept>

#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace Corvo::Editor {

using engine::Vector2;
using engine::Vector3;

namespace {
bool PointsMatch(const Vector2& p, const Vector2& q) { return engine::Vec2::Approximately(p, q); }

std::size_t HashPoint(const Vector2& p) {
  // + 0.f folds -0 into +0, which compare equal.
  const std::hash<float> h;
  return h(p.x + 0.f) ^ (h(p.y + 0.f) << 2);
}
}  // namespace

bool PolygonCollider2DMaker::Edge2D::operator==(const Edge2D& o) const {
  return (PointsMatch(a, o.a) && PointsMatch(b, o.b)) || (PointsMatch(a, o.b) && PointsMatch(b, o.a));
}

std::string PolygonCollider2DMaker::Edge2D::ToString() const {
  std::ostringstream s;
  s << "[" << a.x << "," << a.y << "->" << b.x << "," << b.y << "]";
  return s.str();
}

std::size_t PolygonCollider2DMaker::Edge2DHash::operator()(const Edge2D& e) const {
  // XOR ignores the order of its operands, so a->b and b->a get the same hash, as operator==
  // treats them as one edge.
  return HashPoint(e.a) ^ HashPoint(e.b);
}

void PolygonCollider2DMaker::EdgeCounts::Add(const Edge2D& edge) {
  // The offered index is stored only for a new edge and equals the slot appended below. Positions
  // are kept instead of pointers, so entries_ can reallocate freely.
  auto [it, inserted] = index_.try_emplace(edge, entries_.size());
  if (inserted) entries_.emplace_back(edge, 1);
  else ++entries_[it->second].second;
}

int PolygonCollider2DMaker::EdgeCounts::CountOf(const Edge2D& edge) const {
  auto it = index_.find(edge);
  return it == index_.end() ? 0 : entries_[it->second].second;
}

PolygonCollider2DMaker::EdgeCounts PolygonCollider2DMaker::BuildEdgesFromMesh(const std::vector<Vector3>& vertices,
                                                                              const std::vector<std::uint32_t>& triangles) {
  if (triangles.size() % 3 != 0)
    throw std::invalid_argument("PolygonCollider2DMaker: the triangle list has " + std::to_string(triangles.size()) +
                                " indices, not a multiple of 3");
  // Checks each index before reading the vertex and drops z, which projects the mesh onto the x/y
  // plane.
  const auto vertex = [&](std::size_t i) {
    const std::uint32_t t = triangles[i];
    if (t >= vertices.size())
      throw std::invalid_argument("PolygonCollider2DMaker: triangle index " + std::to_string(t) + " at position " +
                                  std::to_string(i) + " is outside the " + std::to_string(vertices.size()) +
                                  " vertices");
    const Vector3& v = vertices[t];
    return Vector2(v.x, v.y);
  };
  EdgeCounts edges;
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const Vector2 p0 = vertex(i), p1 = vertex(i + 1), p2 = vertex(i + 2);
    // The edges follow the triangle's winding, so each starts where the one before it ends.
    // BuildColliderPaths joins edges in that direction and never flips one, so neighbouring
    // triangles need the same winding. For a square split into (0,1,2) and (0,2,3), the diagonal
    // is added as 2->0 and 0->2 and counts 2, while the four sides count 1.
    edges.Add({p0, p1});
    edges.Add({p1, p2});
    edges.Add({p2, p0});
  }
  return edges;
}

std::vector<PolygonCollider2DMaker::Edge2D> PolygonCollider2DMaker::GetOuterEdges(const EdgeCounts& edges) {
  std::vector<Edge2D> outer;
  for (const auto& [edge, count] : edges.entries())
    if (count == 1) outer.push_back(edge);
  return outer;
}

std::optional<PolygonCollider2DMaker::Paths> PolygonCollider2DMaker::BuildColliderPaths(
    const std::optional<EdgeCounts>& edges) {
  if (!edges) return std::nullopt;
  std::vector<Edge2D> remaining = GetOuterEdges(*edges);
  std::vector<std::vector<Edge2D>> loops;
  bool open = false;
  // Each pass tries to extend the current loop at either end. A pass that attaches nothing closes
  // it, and the next pass starts a new loop from the first edge left, so the list keeps shrinking
  // until it is empty.
  while (!remaining.empty()) {
    if (!open) {
      loops.push_back({remaining.front()});
      remaining.erase(remaining.begin());
      open = true;
    }
    std::vector<Edge2D>& loop = loops.back();
    bool attached = false;
    for (std::size_t i = 0; i < remaining.size();) {
      const Edge2D e = remaining[i];
      // For the square's sides, the loop starts as 0->1 and takes 1->2 and 2->3 at the back; 3->0
      // then matches the front and is inserted there, so the path begins at corner 3.
      if (PointsMatch(e.b, loop.front().a)) {
        loop.insert(loop.begin(), e);
      } else if (PointsMatch(e.a, loop.back().b)) {
        loop.push_back(e);
      } else {
        // The index advances only past an edge that stays, because erasing moves the next edge
        // into slot i.
        ++i;
        continue;
      }
      remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
      attached = true;
    }
    if (!attached) open = false;
  }
  Paths paths;
  paths.reserve(loops.size());
  for (const auto& loop : loops) {
    Path points;
    points.reserve(loop.size());
    // Start points are enough, since each edge ends where the next one starts and the path closes
    // back to its first point.
    for (const Edge2D& e : loop) points.push_back(e.a);
    paths.push_back(CoordinatesCleaned(points));
  }
  return paths;
}

bool PolygonCollider2DMaker::CoordinatesFormLine(const Vector2& a, const Vector2& b, const Vector2& c) {
  // Twice the signed area of the triangle abc.
  const float area = a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y);
  return engine::Approximately(area, 0.f);
}

PolygonCollider2DMaker::Path PolygonCollider2DMaker::CoordinatesCleaned(const Path& points) {
  Path kept;
  if (points.empty()) return kept;
  kept.push_back(points[0]);
  std::size_t k = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Vector2& q = i + 1 < points.size() ? points[i + 1] : points[0];
    // The test runs from the last kept point, so a run of collinear points collapses entirely. For
    // (0,0), (1,0), (2,0), (2,2), the point (1,0) is dropped and the other three stay.
    if (!CoordinatesFormLine(points[k], points[i], q)) {
      kept.push_back(points[i]);
      k = i;
    }
  }
  return kept;
}

void PolygonCollider2DMaker::OnFirstFrame() { FetchComponents(); }

void PolygonCollider2DMaker::FetchComponents() {
  filter_ = Get<engine::MeshFilter>();
  polyCollider_ = Get<engine::PolygonCollider2D>();
}

void PolygonCollider2DMaker::CreatePolygon2DColliderPoints() {
  // A malformed triangle list throws while the paths are being built, before the collider is
  // touched.
  ApplyPathsToPolygonCollider(BuildColliderPaths(BuildEdgesFromMesh()));
}

std::optional<PolygonCollider2DMaker::EdgeCounts> PolygonCollider2DMaker::BuildEdgesFromMesh() {
  if (!filter_) FetchComponents();  // the action may run before the first frame
  engine::MeshFilter* f = filter_.Get();
  if (!f) return std::nullopt;
  const engine::Mesh* mesh = f->sharedMesh();
  if (!mesh) return std::nullopt;
  return BuildEdgesFromMesh(mesh->vertices(), mesh->triangles());
}

void PolygonCollider2DMaker::ApplyPathsToPolygonCollider(const std::optional<Paths>& paths) {
  if (!paths) return;
  if (!polyCollider_) FetchComponents();
  engine::PolygonCollider2D* collider = polyCollider_.Get();
  if (!collider) {
    engine::Log::Error("PolygonCollider2DMaker: no PolygonCollider2D on the object to receive the paths", name());
    return;
  }
  // The count is set first so that every index written below is in range and no surplus path from
  // an earlier run stays.
  collider->SetPathCount(static_cast<int>(paths->size()));
  for (std::size_t i = 0; i < paths->size(); ++i) collider->SetPath(static_cast<int>(i), (*paths)[i]);
}

}  // namespace Corvo::Editor
