// Procedural primitives, mesh validation and renderer bounds.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

// Checks the built-in shapes, the validation of mesh data, and what renderers derive from their
// meshes. The shapes go through general tests of size, normals, texture coordinates and winding,
// and the closed ones are also measured by volume, which fails if a surface is wound inwards.
// Triangles are clockwise seen from the front, and the facing checks and volume sums depend on
// that one convention. Later tests cover who owns a mesh and how renderer bounds follow the
// transform and the mesh in use.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol) << what;
  EXPECT_NEAR(actual.y, expected.y, tol) << what;
  EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

struct PrimitiveCase {
  const char* name;
  Vector3 min, max;
  int vertices;   // exact count where the shape fixes it, else 0
  int triangles;  // likewise
};

// The exact counts follow from the layout. A cube has 4 vertices for each of 6 faces, 24 in all,
// so corners can carry a different normal per face. The plane is a grid of 10 x 10 squares: 11 *
// 11 = 121 vertices and 10 * 10 * 2 = 200 triangles.
TEST(Primitives, EveryPrimitiveIsAWellFormedMeshOfItsSize) {
  Engine engine;
  const PrimitiveCase cases[] = {
      {"cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 24, 12},
      {"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, 4, 2},
      {"plane", {-5, 0, -5}, {5, 0, 5}, 121, 200},
      {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 0, 0},
      {"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, 0, 0},
      {"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, 0, 0},
      {"cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh* m = Mesh::Primitive(c.name);
    ASSERT_NE(m, nullptr);
    const auto& v = m->vertices();
    const auto& n = m->normals();
    const auto& tri = m->triangles();
    if (c.vertices) {
      EXPECT_EQ(static_cast<int>(v.size()), c.vertices);
    }
    if (c.triangles) {
      EXPECT_EQ(static_cast<int>(tri.size()) / 3, c.triangles);
    }
    // These are assertions and not expectations because the loops below index the arrays in step.
    // Going on with mismatched sizes would read out of range.
    ASSERT_GT(tri.size(), 0u);
    ASSERT_EQ(tri.size() % 3, 0u);
    ASSERT_EQ(n.size(), v.size());
    ASSERT_EQ(m->uv().size(), v.size());
    ExpectNear(m->bounds().min(), c.min, "bounds min");
    ExpectNear(m->bounds().max(), c.max, "bounds max");
    for (const auto& normal : n) EXPECT_NEAR(Vec3::Magnitude(normal), 1.f, 1e-4f);
    for (const auto& uv : m->uv()) {
      EXPECT_GE(uv.x, -1e-5f);
      EXPECT_LE(uv.x, 1 + 1e-5f);
      EXPECT_GE(uv.y, -1e-5f);
      EXPECT_LE(uv.y, 1 + 1e-5f);
    }
    // Every triangle indexes real vertices, has area, and faces where its normals point
    // (clockwise seen from the front in the left-handed world).
    int backwards = 0;
    for (std::size_t t = 0; t < tri.size(); t += 3) {
      ASSERT_LT(tri[t], v.size());
      ASSERT_LT(tri[t + 1], v.size());
      ASSERT_LT(tri[t + 2], v.size());
      // For a clockwise triangle this order of edges gives a vector towards the viewer: (0,0,0),
      // (0,1,0), (1,0,0) gives (0,0,-1). Its length is twice the area, so zero means a degenerate
      // triangle.
      Vector3 face = glm::cross(v[tri[t + 1]] - v[tri[t]], v[tri[t + 2]] - v[tri[t]]);
      EXPECT_GT(Vec3::Magnitude(face), 0.f);
      // The three normals are summed because they differ on curved shapes. Only the sign matters,
      // and counting gives one result per shape instead of one failure per triangle.
      if (glm::dot(face, n[tri[t]] + n[tri[t + 1]] + n[tri[t + 2]]) <= 0.f) ++backwards;
    }
    EXPECT_EQ(backwards, 0);
  }
}

TEST(Primitives, FacingOfFlatPrimitives) {
  Engine engine;
  for (const auto& normal : Mesh::Primitive("plane")->normals()) ExpectNear(normal, Vec3::up, "plane faces +y");
  for (const auto& normal : Mesh::Primitive("quad")->normals()) ExpectNear(normal, Vec3::back, "quad faces -z");
}

TEST(Primitives, ClosedShapesEncloseTheirVolume) {
  Engine engine;
  // The divergence theorem: the signed volume of a closed, outward-wound surface is its volume.
  struct Case {
    const char* name;
    float volume;
    // A fraction of the volume, not an absolute amount. The round shapes are built from flat
    // facets and so get 3 percent.
    float tolerance;
  };
  const float pi = engine::kPi;
  // The round shapes have radius 0.5, so their cross-section is pi / 4. The capsule is 2 high: a
  // cylinder of height 1 plus two half spheres that make up pi / 6. The cone is a third of a
  // cylinder of height 1.
  const Case cases[] = {{"cube", 1.f, 1e-4f},
                        {"sphere", pi / 6.f, 0.03f},
                        {"cylinder", pi * 0.25f * 2.f, 0.03f},
                        {"capsule", pi * 0.25f + pi / 6.f, 0.03f},
                        {"cone", pi * 0.25f / 3.f, 0.03f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh* m = Mesh::Primitive(c.name);
    const auto& v = m->vertices();
    const auto& tri = m->triangles();
    // Each triangle adds the signed volume of the tetrahedron it forms with the origin, a sixth of
    // the triple product. An inward winding would make the sum negative. The sum is kept in double
    // so that many small terms lose little.
    double volume = 0;
    for (std::size_t t = 0; t < tri.size(); t += 3)
      volume += glm::dot(v[tri[t]], glm::cross(v[tri[t + 1]], v[tri[t + 2]])) / 6.0;
    EXPECT_NEAR(volume, c.volume, c.volume * c.tolerance);
  }
}

TEST(Primitives, SharedPerEngineAndUnknownNamesReported) {
  // Declared outside the block so that it outlives the engine and can show that the shared mesh
  // has died with it.
  Ref<Mesh> first;
  {
    Engine engine;
    first = Mesh::Primitive("cube");
    EXPECT_EQ(Mesh::Primitive("cube"), first.Get());
    // CreatePrimitive hands over a separate mesh with the same content, owned by the caller, while
    // Primitive keeps returning the shared one.
    auto own = Mesh::CreatePrimitive("cube");
    EXPECT_NE(own.get(), first.Get());
    EXPECT_EQ(own->vertexCount(), first->vertexCount());

    Log::Clear();
    EXPECT_EQ(Mesh::Primitive("teapot"), nullptr);
    EXPECT_TRUE(Log::Contains("Unknown primitive mesh 'teapot'"));
  }
  EXPECT_FALSE(first) << "an engine's shared primitives go with it";
  Engine next;
  EXPECT_NE(Mesh::Primitive("cube"), nullptr);
}

TEST(MeshData, InvalidDataIsRejectedAndLeavesTheMeshAsItWas) {
  Engine engine;
  Mesh m("tri");
  m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  m.SetTriangles({0, 1, 2});
  // With three vertices the highest valid index is 2. The calls after it break the other rules:
  // indices come in threes, and normals and blend shape offsets need one entry per vertex.
  EXPECT_THROW(m.SetTriangles({0, 1, 3}), std::invalid_argument);
  EXPECT_THROW(m.SetTriangles({0, 1}), std::invalid_argument);
  EXPECT_THROW(m.SetNormals({{0, 0, 1}}), std::invalid_argument);
  EXPECT_THROW(m.AddBlendShape("smile", {{0, 0, 0}}), std::invalid_argument);
  EXPECT_THROW(m.SetVertices({{0, 0, 0}}), std::invalid_argument) << "triangles still use vertices 1 and 2";
  // The rejected calls must have changed nothing, so the triangle set at the start is still
  // complete.
  EXPECT_EQ(m.triangles().size(), 3u);
  EXPECT_EQ(m.vertexCount(), 3u);

  m.RecalculateNormals();
  ExpectNear(m.normals()[0], Vec3::back, "clockwise from -z faces -z");
  m.AddBlendShape("smile", {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
  EXPECT_EQ(m.GetBlendShapeIndex("smile"), 0);
  EXPECT_EQ(m.GetBlendShapeIndex("frown"), -1);
}

TEST(RendererBounds, MeshBoundsFollowTheTransform) {
  Engine engine;
  auto* go = SceneObject::Create("box");
  go->Add<MeshFilter>()->SetSharedMesh(Mesh::Primitive("cube"));
  auto* r = go->Add<MeshRenderer>();
  go->transform()->SetPosition({1, 2, 3});
  go->transform()->SetLocalScale({2, 2, 2});
  go->transform()->SetLocalEulerAngles({0, 45, 0});
  Bounds b = r->bounds();
  ExpectNear(b.center, {1, 2, 3}, "centre");
  // The scaled cube reaches 1 unit from its centre. Turned by 45 degrees, its reach along x and z
  // is cos 45 + sin 45 = sqrt(2), about 1.414, while y lies along the axis of the turn and stays
  // 1.
  ExpectNear(b.extents, {std::sqrt(2.f), 1, std::sqrt(2.f)}, "a 2-unit cube turned 45 degrees");

  // The filter's own mesh is a copy; editing it leaves the shared primitive alone.
  auto* filter = go->Get<MeshFilter>();
  Mesh* own = filter->mesh();
  EXPECT_NE(own, Mesh::Primitive("cube"));
  // Keeping the vertex count keeps the existing triangles valid. With all points in one place the
  // bounds shrink to nothing, which shows that the renderer now measures the filter's own mesh.
  own->SetVertices(std::vector<Vector3>(own->vertexCount(), Vector3(0, 0, 0)));
  EXPECT_EQ(Mesh::Primitive("cube")->bounds().size(), Vector3(1, 1, 1));
  EXPECT_EQ(r->bounds().extents, Vector3(0, 0, 0));
}

TEST(SkinnedMeshRenderer, BlendShapeWeightsAreCheckedAgainstTheMesh) {
  Engine engine;
  Mesh m("face");
  m.SetVertices({{0, 0, 0}, {1, 0, 0}});
  m.AddBlendShape("open", {{0, 1, 0}, {0, 1, 0}});
  auto* r = SceneObject::Create("face")->Add<SkinnedMeshRenderer>();
  r->SetSharedMesh(&m);
  r->SetBlendShapeWeight(0, 75.f);
  EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(0), 75.f);
  Log::Clear();
  // The mesh has one blend shape, so 0 is the only valid index. The bad write is logged and
  // dropped, and reading that index gives 0.
  r->SetBlendShapeWeight(1, 10.f);
  EXPECT_TRUE(Log::Contains("Blend shape index 1 out of range"));
  EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(1), 0.f);
}

}  // namespace
