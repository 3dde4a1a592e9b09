// The polygon collider built from a mesh outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/utils/polygon_collider_2d_maker.h"
#include "engine/engine.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

using namespace engine;
using Maker = Corvo::Editor::PolygonCollider2DMaker;
using Edge2D = Maker::Edge2D;

namespace {

// Each three entries in triangles index into vertices and form one triangle.
struct FlatMesh {
  std::vector<Vector3> vertices;
  std::vector<std::uint32_t> triangles;
};

// Every consecutive pair of a path (wrapping) must be a boundary edge of the mesh, in its direction.
void ExpectClosedAlongBoundary(const Maker::Path& path, const std::vector<Edge2D>& boundary) {
  for (std::size_t i = 0; i < path.size(); ++i) {
    const Vector2 a = path[i], b = path[(i + 1) % path.size()];
    // a -> b may span several collinear boundary edges; walk them.
    Vector2 at = a;
    int guard = 0;
    // The guard stops the walk after 100 edges, so a path that never reaches b ends in a failed
    // check below instead of an endless loop.
    while (!Vec2::Approximately(at, b) && guard++ < 100) {
      // Takes the first edge that starts at this point. This is enough for the meshes used here,
      // where exactly one boundary edge leaves each outline vertex.
      auto it = std::find_if(boundary.begin(), boundary.end(), [&](const Edge2D& e) { return Vec2::Approximately(e.a, at); });
      ASSERT_NE(it, boundary.end()) << "no boundary edge leaves " << ToString(at);
      at = it->b;
    }
    EXPECT_TRUE(Vec2::Approximately(at, b)) << ToString(a) << " -> " << ToString(b);
  }
}

// Compares corners regardless of the start point and winding of the loop;
// ExpectClosedAlongBoundary covers the order. Both lists are taken by value because they are
// sorted here.
bool SameCorners(Maker::Path path, std::vector<Vector2> corners) {
  auto less = [](const Vector2& p, const Vector2& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); };
  std::sort(path.begin(), path.end(), less);
  std::sort(corners.begin(), corners.end(), less);
  return path == corners;
}

// Two neighbouring triangles with the same winding run along their shared edge in opposite
// directions. Equality and hash must both ignore direction, or the edge would be counted as two
// separate ones. ToString still shows the direction in which the edge was stored.
TEST(PolygonCollider2DMaker, EdgesMatchInEitherDirection) {
  const Edge2D e{{1, 2}, {3, 4}};
  const Edge2D reversed{{3, 4}, {1, 2}};
  const Edge2D near{{1.000001f, 2}, {3, 4}};
  const Edge2D other{{1, 2}, {3, 5}};
  EXPECT_EQ(e, reversed);
  EXPECT_EQ(Maker::Edge2DHash{}(e), Maker::Edge2DHash{}(reversed));
  EXPECT_EQ(e, near);
  EXPECT_FALSE(e == other);
  EXPECT_EQ(e.ToString(), "[1,2->3,4]");
  EXPECT_EQ(Edge2D({{0.5f, -1}, {0, 0}}).ToString(), "[0.5,-1->0,0]");
}

TEST(PolygonCollider2DMaker, QuadGivesOneLoopOfItsFourCorners) {
  const FlatMesh quad{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3}};
  const auto edges = Maker::BuildEdgesFromMesh(quad.vertices, quad.triangles);
  // Two triangles have 6 sides, and the diagonal is used by both, which leaves 5 distinct edges.
  // Edges counted once form the outline, so the diagonal with its count of 2 drops out and 4
  // remain.
  EXPECT_EQ(edges.size(), 5u);
  EXPECT_EQ(edges.CountOf({{0, 0}, {1, 1}}), 2);  // the shared diagonal
  const auto outer = Maker::GetOuterEdges(edges);
  ASSERT_EQ(outer.size(), 4u);
  EXPECT_EQ(outer[0], Edge2D({{0, 0}, {1, 0}}));  // order of first insertion
  const auto paths = Maker::BuildColliderPaths(edges);
  ASSERT_TRUE(paths);
  ASSERT_EQ(paths->size(), 1u);
  EXPECT_TRUE(SameCorners((*paths)[0], {{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  ExpectClosedAlongBoundary((*paths)[0], outer);
}

// The eight triangles have 24 sides: 8 inner edges used twice and 8 boundary edges used once.
// Those split into two closed loops of four. With one winding for all triangles, the loop around
// the hole runs the opposite way to the outer one.
TEST(PolygonCollider2DMaker, RingGivesAnOuterLoopAndALoopAroundTheHole) {
  // A 3 x 3 square with a 1 x 1 hole in the middle, eight triangles with one winding.
  const FlatMesh ring{{{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}},
                      {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7}};
  const auto edges = Maker::BuildEdgesFromMesh(ring.vertices, ring.triangles);
  const auto outer = Maker::GetOuterEdges(edges);
  EXPECT_EQ(outer.size(), 8u);
  const auto paths = Maker::BuildColliderPaths(edges);
  ASSERT_TRUE(paths);
  ASSERT_EQ(paths->size(), 2u);
  // Loops come out in the order in which their first edge was inserted, so the square is path 0
  // and the hole is path 1.
  EXPECT_TRUE(SameCorners((*paths)[0], {{0, 0}, {3, 0}, {3, 3}, {0, 3}}));
  EXPECT_TRUE(SameCorners((*paths)[1], {{1, 1}, {2, 1}, {2, 2}, {1, 2}}));
  for (const auto& p : *paths) ExpectClosedAlongBoundary(p, outer);
}

TEST(PolygonCollider2DMaker, CollinearPointOnTheOutlineIsDropped) {
  // A 2 x 1 rectangle whose bottom edge has a vertex in its middle.
  const FlatMesh m{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, {0, 1, 4, 1, 2, 3, 1, 3, 4}};
  const auto edges = Maker::BuildEdgesFromMesh(m.vertices, m.triangles);
  // The outline still has 5 edges, since (1, 0) divides the bottom side into two. Only the
  // finished path loses that point, so its side from (0, 0) to (2, 0) spans two boundary edges.
  EXPECT_EQ(Maker::GetOuterEdges(edges).size(), 5u);
  const auto paths = Maker::BuildColliderPaths(edges);
  ASSERT_TRUE(paths && paths->size() == 1u);
  EXPECT_TRUE(SameCorners((*paths)[0], {{0, 0}, {2, 0}, {2, 1}, {0, 1}}));
  ExpectClosedAlongBoundary((*paths)[0], Maker::GetOuterEdges(edges));
}

// The first point is never removed: (1, 0) stays in the third case although it lies between (0, 0)
// and (2, 0). The last point is compared with the first as its neighbour, so (0, 1) between (0, 2)
// and (0, 0) is dropped.
TEST(PolygonCollider2DMaker, CoordinatesCleanedCases) {
  struct Case {
    const char* name;
    Maker::Path in, out;
  };
  const Case cases[] = {
      {"no collinear point", {{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}}},
      {"a run of two on one side", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {0, 1}}, {{0, 0}, {3, 0}, {3, 1}, {0, 1}}},
      {"the first point is kept on a straight stretch", {{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}},
       {{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
      {"the last point against the first", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}}, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Maker::CoordinatesCleaned(c.in), c.out) << c.name;
  EXPECT_TRUE(Maker::CoordinatesFormLine({0, 0}, {1, 1}, {3, 3}));
  // A deviation of 0.001 already counts as a corner, so slight bends in an outline are kept.
  EXPECT_FALSE(Maker::CoordinatesFormLine({0, 0}, {1, 1}, {3, 3.001f}));
}

TEST(PolygonCollider2DMaker, BadTriangleListsAreRejected) {
  const std::vector<Vector3> v{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // Two indices do not make a whole triangle, and index 3 lies just past the last of three
  // vertices. Both are refused before any edge is built.
  EXPECT_THROW((void)Maker::BuildEdgesFromMesh(v, {0, 1}), std::invalid_argument);
  EXPECT_THROW((void)Maker::BuildEdgesFromMesh(v, {0, 1, 3}), std::invalid_argument);
  // Having no edge table is not an error; the empty optional is passed on as an empty result.
  EXPECT_FALSE(Maker::BuildColliderPaths(std::nullopt));
}

// A new collider starts with one path. Growing adds empty paths, so after filling index 2 the
// total is still just 3 points. A negative count is treated as 0, and points() then throws because
// there is no path left to read.
TEST(PolygonCollider2D, PathsGrowShrinkAndRejectBadIndices) {
  Engine engine;
  auto* c = SceneObject::Create("c")->Add<PolygonCollider2D>();
  EXPECT_EQ(c->pathCount(), 1);
  c->SetPathCount(3);
  c->SetPath(2, {{0, 0}, {1, 0}, {0, 1}});
  EXPECT_EQ(c->GetTotalPointCount(), 3u);
  EXPECT_THROW(c->SetPath(3, {}), std::out_of_range);
  EXPECT_THROW((void)c->GetPath(-1), std::out_of_range);
  c->SetPathCount(-2);
  EXPECT_EQ(c->pathCount(), 0);
  EXPECT_THROW((void)c->points(), std::out_of_range);
}

class PolygonColliderOnObject : public ::testing::Test {
 protected:
  Engine engine;
};

TEST_F(PolygonColliderOnObject, WritesOnePathPerLoopFromTheMeshFilter) {
  auto* go = SceneObject::Create("shape");
  auto mesh = std::make_unique<Mesh>("ring");
  mesh->SetVertices({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}});
  mesh->SetTriangles({0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7});
  go->Add<MeshFilter>()->SetSharedMesh(mesh.get());
  auto* collider = go->Add<PolygonCollider2D>();
  auto* maker = go->Add<Maker>();
  // Gives the maker its first frame, after which it must have found the collider on its own
  // object.
  engine.Step(0.02f);
  ASSERT_EQ(maker->polyCollider(), collider);
  // Replaces the single default path with two, one for the square and one for the hole of the same
  // ring as above.
  maker->CreatePolygon2DColliderPoints();
  ASSERT_EQ(collider->pathCount(), 2);
  EXPECT_EQ(collider->GetPath(0).size(), 4u);
  EXPECT_EQ(collider->GetPath(1).size(), 4u);
}

// The mesh filter is present but holds no mesh. The collider must keep its existing triangle;
// clearing the paths before checking for a mesh would lose it.
TEST_F(PolygonColliderOnObject, WithoutAMeshTheColliderIsUntouched) {
  auto* go = SceneObject::Create("shape");
  go->Add<MeshFilter>();
  auto* collider = go->Add<PolygonCollider2D>();
  collider->SetPath(0, {{0, 0}, {1, 0}, {0, 1}});
  auto* maker = go->Add<Maker>();
  maker->CreatePolygon2DColliderPoints();  // before the first frame: fetches on demand
  EXPECT_EQ(collider->pathCount(), 1);
  EXPECT_EQ(collider->GetPath(0).size(), 3u);
}

}  // namespace
