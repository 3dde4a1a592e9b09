// The engine's procedural primitive meshes.
#include <array>
#include <cmath>
#include <memory>

#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/render/mesh.h"

namespace engine {
namespace {

constexpr float kTau = 6.28318530717958f;

// Collects vertices and triangles; every triangle is wound so that its front faces the side its
// vertex normals point to, and triangles of zero area (at the poles) are dropped.
struct Builder {
  // Parallel arrays: Add() appends to all three, so one index addresses a vertex's position,
  // normal and texture coordinate.
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> t;

  std::uint32_t Add(const Vector3& p, const Vector3& normal, const Vector2& texcoord) {
    v.push_back(p);
    n.push_back(normal);
    uv.push_back(texcoord);
    return static_cast<std::uint32_t>(v.size() - 1);
  }
  // The corners may be given in either order, since the normals decide the winding. Their normals
  // must therefore be set and point outwards before this is called.
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    Vector3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
    // The squared cross product is (2 * area) squared, so this drops triangles whose doubled area
    // is below about 1e-7.
    if (glm::dot(face, face) < 1e-14f) return;
    // A negative dot product means the face points against its normals; swapping two corners
    // reverses the winding.
    if (glm::dot(face, n[a] + n[b] + n[c]) < 0.f) std::swap(b, c);
    t.insert(t.end(), {a, b, c});
  }
  // The corners must follow the outline in order, either way round, because the split runs along
  // the diagonal from a to c.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  std::unique_ptr<Mesh> Build(std::string name) {
    auto m = std::make_unique<Mesh>(std::move(name));
    // Positions go in before the rest, since the later setters check against the vertex count. The
    // arrays are moved out, so a Builder serves for one mesh.
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetUV(std::move(uv));
    m->SetTriangles(std::move(t));
    return m;
  }
};

std::unique_ptr<Mesh> Cube() {
  Builder b;
  const std::array<Vector3, 6> normals = {Vec3::right, Vec3::left, Vec3::up, Vec3::down, Vec3::forward, Vec3::back};
  // Each face gets four vertices of its own, 24 in all, because a shared corner could hold only
  // one normal and the edges would shade as if rounded.
  for (const Vector3& nrm : normals) {
    // The side axis must not be parallel to the normal, or the cross product would be zero; the
    // top and bottom faces therefore use forward. For the top face, across is (1, 0, 0) and the
    // first corner is (-0.5, 0.5, -0.5).
    Vector3 side = std::fabs(nrm.y) > 0.5f ? Vec3::forward : Vec3::up;
    Vector3 across = glm::cross(nrm, side);
    Vector3 c = nrm * 0.5f;
    std::uint32_t i0 = b.Add(c - across * 0.5f - side * 0.5f, nrm, {0, 0});
    std::uint32_t i1 = b.Add(c - across * 0.5f + side * 0.5f, nrm, {0, 1});
    std::uint32_t i2 = b.Add(c + across * 0.5f + side * 0.5f, nrm, {1, 1});
    std::uint32_t i3 = b.Add(c + across * 0.5f - side * 0.5f, nrm, {1, 0});
    b.Quad(i0, i1, i2, i3);
  }
  return b.Build("Cube");
}

// Latitude rings from the bottom pole to the top pole; with `stretch` the upper half is lifted
// and the lower half lowered by it, which turns the sphere into a capsule.
void SphereRings(Builder& b, float radius, int segments, int rings, float stretch) {
  const std::uint32_t base = static_cast<std::uint32_t>(b.v.size());
  // The number of rings must be even for this row to lie on the equator, where the capsule is
  // split.
  const int half = rings / 2;
  int rowCount = 0;
  for (int i = 0; i <= rings; ++i) {
    // A capsule repeats the equator ring: once for the lower cap, once for the upper.
    int copies = (stretch > 0.f && i == half) ? 2 : 1;
    for (int copy = 0; copy < copies; ++copy) {
      float lat = -engine::kPi * 0.5f + engine::kPi * static_cast<float>(i) / static_cast<float>(rings);
      // The first copy of the equator moves down and the second up. The quads joining those two
      // rows form the capsule's straight wall, with no separate code for it.
      float offset = stretch > 0.f ? ((i > half || (i == half && copy == 1)) ? stretch : -stretch) : 0.f;
      float y = std::sin(lat), r = std::cos(lat);
      // The last column repeats the first position with u = 1 instead of 0, so the texture does
      // not run backwards across the seam. With 24 segments a row has 25 vertices.
      for (int j = 0; j <= segments; ++j) {
        float lon = kTau * static_cast<float>(j) / static_cast<float>(segments);
        Vector3 nrm{r * std::sin(lon), y, r * std::cos(lon)};
        Vector3 pos = nrm * radius + Vector3(0, offset, 0);
        // Texture v follows height over the whole shape: in the capsule, the equator rows at y
        // -0.5 and 0.5 get 0.25 and 0.75.
        float vcoord = (pos.y + radius + stretch) / (2.f * (radius + stretch));
        b.Add(pos, Vec3::Normalized(nrm), {static_cast<float>(j) / static_cast<float>(segments), vcoord});
      }
      ++rowCount;
    }
  }
  const std::uint32_t stride = static_cast<std::uint32_t>(segments + 1);
  for (int row = 0; row + 1 < rowCount; ++row)
    for (int j = 0; j < segments; ++j) {
      std::uint32_t a = base + static_cast<std::uint32_t>(row) * stride + static_cast<std::uint32_t>(j);
      // At a pole a whole row shares one point, so one triangle of each quad there is dropped. The
      // sphere keeps 24 * 16 * 2 - 48 = 720 triangles.
      b.Quad(a, a + stride, a + stride + 1, a + 1);
    }
}

std::unique_ptr<Mesh> Sphere() {
  Builder b;
  SphereRings(b, 0.5f, 24, 16, 0.f);
  return b.Build("Sphere");
}

std::unique_ptr<Mesh> Capsule() {
  Builder b;
  SphereRings(b, 0.5f, 24, 16, 0.5f);
  return b.Build("Capsule");
}

// A flat disc of `segments` triangles at height y facing `up` or down.
void Cap(Builder& b, float radius, float y, bool facingUp, int segments) {
  Vector3 nrm = facingUp ? Vec3::up : Vec3::down;
  // The cap adds its own rim vertices instead of reusing the side's, so the edge between them
  // stays sharp.
  std::uint32_t centre = b.Add({0, y, 0}, nrm, {0.5f, 0.5f});
  std::uint32_t first = static_cast<std::uint32_t>(b.v.size());
  for (int j = 0; j <= segments; ++j) {
    float a = kTau * static_cast<float>(j) / static_cast<float>(segments);
    b.Add({radius * std::sin(a), y, radius * std::cos(a)}, nrm, {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
  }
  for (int j = 0; j < segments; ++j) b.Triangle(centre, first + static_cast<std::uint32_t>(j), first + static_cast<std::uint32_t>(j) + 1);
}

std::unique_ptr<Mesh> Cylinder() {
  Builder b;
  const int segments = 24;
  const float r = 0.5f;
  std::uint32_t first = static_cast<std::uint32_t>(b.v.size());
  for (int j = 0; j <= segments; ++j) {
    float a = kTau * static_cast<float>(j) / static_cast<float>(segments);
    Vector3 nrm{std::sin(a), 0, std::cos(a)};
    float u = static_cast<float>(j) / static_cast<float>(segments);
    // Bottom and top vertices alternate, so column j sits at 2j and 2j + 1. The quad below visits
    // a, a + 1, a + 3, a + 2 to go round the outline.
    b.Add(nrm * r + Vector3(0, -1, 0), nrm, {u, 0});
    b.Add(nrm * r + Vector3(0, 1, 0), nrm, {u, 1});
  }
  for (int j = 0; j < segments; ++j) {
    std::uint32_t a = first + static_cast<std::uint32_t>(j) * 2;
    b.Quad(a, a + 1, a + 3, a + 2);
  }
  Cap(b, r, 1.f, true, segments);
  Cap(b, r, -1.f, false, segments);
  return b.Build("Cylinder");
}

std::unique_ptr<Mesh> Cone() {
  Builder b;
  const int segments = 24;
  const float r = 0.5f, h = 1.f;
  // Side normals lean up by the slope: perpendicular to the slant line.
  const float slope = r / h;
  for (int j = 0; j < segments; ++j) {
    float a0 = kTau * static_cast<float>(j) / static_cast<float>(segments);
    float a1 = kTau * static_cast<float>(j + 1) / static_cast<float>(segments);
    float am = (a0 + a1) * 0.5f;
    auto normalAt = [&](float a) { return Vec3::Normalized({std::sin(a), slope, std::cos(a)}); };
    std::uint32_t p0 = b.Add({r * std::sin(a0), -0.5f, r * std::cos(a0)}, normalAt(a0), {static_cast<float>(j) / segments, 0});
    std::uint32_t p1 = b.Add({r * std::sin(a1), -0.5f, r * std::cos(a1)}, normalAt(a1), {static_cast<float>(j + 1) / segments, 0});
    // Each slice has its own apex vertex, since no single normal suits all sides of the tip; it
    // uses the direction halfway across the slice.
    std::uint32_t apex = b.Add({0, 0.5f, 0}, normalAt(am), {(static_cast<float>(j) + 0.5f) / segments, 1});
    b.Triangle(p0, p1, apex);
  }
  Cap(b, r, -0.5f, false, segments);
  return b.Build("Cone");
}

std::unique_ptr<Mesh> Plane() {
  Builder b;
  const int cells = 10;
  const float size = 10.f;
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) {
      float fx = static_cast<float>(x) / cells, fz = static_cast<float>(z) / cells;
      b.Add({(fx - 0.5f) * size, 0, (fz - 0.5f) * size}, Vec3::up, {fx, fz});
    }
  // Rows hold 11 vertices for 10 cells, so the vertex one row further in z is 11 indices on. The
  // grid has 121 vertices and 200 triangles.
  const std::uint32_t stride = cells + 1;
  for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(cells); ++z)
    for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(cells); ++x) {
      std::uint32_t a = z * stride + x;
      b.Quad(a, a + stride, a + stride + 1, a + 1);
    }
  return b.Build("Plane");
}

std::unique_ptr<Mesh> Quad() {
  Builder b;
  std::uint32_t a = b.Add({-0.5f, -0.5f, 0}, Vec3::back, {0, 0});
  std::uint32_t c = b.Add({-0.5f, 0.5f, 0}, Vec3::back, {0, 1});
  std::uint32_t d = b.Add({0.5f, 0.5f, 0}, Vec3::back, {1, 1});
  std::uint32_t e = b.Add({0.5f, -0.5f, 0}, Vec3::back, {1, 0});
  b.Quad(a, c, d, e);
  return b.Build("Quad");
}

using Factory = std::unique_ptr<Mesh> (*)();
struct Entry {
  std::string_view name;
  Factory make;
};
// An entry's position here is also its slot in Shared(), and Find() returns that position for
// both.
constexpr std::array<Entry, 7> kPrimitives = {{{"cube", Cube},
                                               {"sphere", Sphere},
                                               {"cylinder", Cylinder},
                                               {"capsule", Capsule},
                                               {"cone", Cone},
                                               {"plane", Plane},
                                               {"quad", Quad}}};

std::array<std::unique_ptr<Mesh>, kPrimitives.size()>& Shared() {
  // Built after the object table, so destroyed before it at exit.
  (void)Object::LiveCount();
  static std::array<std::unique_ptr<Mesh>, kPrimitives.size()> shared;
  return shared;
}
// Empties the slots but keeps the array, so the next Primitive() call builds again. Pointers
// handed out earlier dangle after this; resetting an empty slot does nothing, so repeated runs are
// harmless.
void ReleaseShared() {
  for (auto& m : Shared()) m.reset();
}

// The match is exact and case-sensitive: "cube" is found, "Cube" is logged as unknown and gives
// -1.
int Find(std::string_view name) {
  for (std::size_t i = 0; i < kPrimitives.size(); ++i)
    if (kPrimitives[i].name == name) return static_cast<int>(i);
  std::string known;
  for (const auto& e : kPrimitives) known += (known.empty() ? "" : ", ") + std::string(e.name);
  Log::Error("Unknown primitive mesh '" + std::string(name) + "' (known: " + known + ")");
  return -1;
}

}  // namespace

const std::vector<std::string_view>& Mesh::PrimitiveNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> v;
    for (const auto& e : kPrimitives) v.push_back(e.name);
    return v;
  }();
  return names;
}

Mesh* Mesh::Primitive(std::string_view name) {
  int i = Find(name);
  if (i < 0) return nullptr;
  auto& slot = Shared()[static_cast<std::size_t>(i)];
  // Built on first request and then reused, so callers share one mesh and a change made through
  // the pointer shows for all of them.
  if (!slot) {
    slot = kPrimitives[static_cast<std::size_t>(i)].make();
    Engine::AddResetHook(&ReleaseShared);
  }
  return slot.get();
}

std::unique_ptr<Mesh> Mesh::CreatePrimitive(std::string_view name) {
  int i = Find(name);
  if (i < 0) return nullptr;
  // Bypasses the shared slots, so the caller may edit the result freely.
  return kPrimitives[static_cast<std::size_t>(i)].make();
}

}  // namespace engine
