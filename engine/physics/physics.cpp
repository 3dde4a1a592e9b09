/*
 * Answers ray, box-cast and overlap queries and holds the global physics settings. A query checks
 * its arguments, gets a prepared world from QueryWorld, lets it collect raw hits into a per-thread
 * scratch vector, then sorts them and copies what the caller asked for. The sort makes the result
 * order independent of the order of collection. Forms that return a vector, and the shorter
 * Raycast overloads, forward to a fuller form. The settings sit in one static object whose
 * revision grows when the layer matrix changes or the settings are reset.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/object/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/world_impl.h"

namespace engine {
namespace {

struct Settings {
  // The matrix is kept symmetric: entry a, bit b always equals entry b, bit a. LayersCollide reads
  // only one of the two, so a writer must update both.
  std::array<std::uint32_t, Layers::kCount> collides{};  // bit b of entry a: layers a and b collide
  Vector3 gravity{0.f, -9.81f, 0.f};
  bool queriesHitTriggers = true;
  bool autoSyncTransforms = false;
  // Changes to gravity and the query flags leave this alone, so it cannot be used to detect them.
  std::uint64_t revision = 1;
  Settings() { collides.fill(0xFFFFFFFFu); }
};

// Built on first use, so static initialisers in other source files can reach the settings before
// this file's own have run.
Settings& S() {
  static Settings s;
  return s;
}

// Initialising this constant is what registers the hook at start-up; the comma expression only
// supplies a value to store.
[[maybe_unused]] const bool kResetRegistered = (Engine::AddResetHook(&Physics::ResetSettings), true);

bool ValidLayer(int layer, const char* call) {
  if (layer >= 0 && layer < Layers::kCount) return true;
  Log::Error(std::string(call) + ": layer index out of range 0..31: " + std::to_string(layer), "Physics");
  return false;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// An explicit Collide overrides the global flag, UseGlobal defers to it, and any other value
// excludes triggers.
bool HitTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && S().queriesHitTriggers);
}

// Returns null when there is no physics world, which callers treat as no hits. A non-null result
// has already been through PrepareQuery, so queries should get their world here and not straight
// from PhysicsWorld::Find.
physics_detail::WorldImpl* QueryWorld() {
  PhysicsWorld* w = PhysicsWorld::Find();
  if (!w) return nullptr;
  w->impl().PrepareQuery();
  return &w->impl();
}

// Shared checks of the ray and sweep arguments; false (after logging) for bad input.
bool CheckCast(const char* call, const Vector3& origin, const Vector3& direction, float maxDistance) {
  // maxDistance is refused only when NaN, so infinity passes. Zero and negative distances pass as
  // well and are handled by the callers.
  if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
    Log::Error(std::string(call) + ": origin, direction and distance must be finite numbers", "Physics");
    return false;
  }
  return true;
}

bool CheckBox(const char* call, const Vector3& center, const Vector3& half, const Quaternion& orientation) {
  if (!Finite(center) || !Finite(half) || !Finite(orientation)) {
    Log::Error(std::string(call) + ": centre, half extents and orientation must be finite numbers", "Physics");
    return false;
  }
  // Zero extents are accepted, so a flat or point-like box is a valid query.
  if (half.x < 0.f || half.y < 0.f || half.z < 0.f) {
    Log::Error(std::string(call) + ": half extents must not be negative: " + ToString(half), "Physics");
    return false;
  }
  // A quaternion this close to zero has no usable direction, and the callers normalise it next.
  // The limit applies to the squared length, so lengths below 1e-6 are refused.
  if (glm::dot(orientation, orientation) < 1e-12f) {
    Log::Error(std::string(call) + ": orientation is a zero quaternion", "Physics");
    return false;
  }
  return true;
}

// Scratch buffers for the allocating forms and the internal hit lists.
std::vector<physics_detail::QueryHit>& HitScratch() {
  // One buffer per thread, shared by the ray and box-cast queries and kept to reuse its capacity.
  // Clear it before collecting, and copy the results out before another query runs on the same
  // thread.
  static thread_local std::vector<physics_detail::QueryHit> v;
  return v;
}
std::vector<physics_detail::ColliderData*>& OverlapScratch() {
  static thread_local std::vector<physics_detail::ColliderData*> v;
  return v;
}

void SortHits(std::vector<physics_detail::QueryHit>& hits) {
  std::sort(hits.begin(), hits.end(), [](const physics_detail::QueryHit& a, const physics_detail::QueryHit& b) {
    // Equal distances are ordered by serial, because std::sort gives no fixed order to ties: hits
    // at 2.0 with serials 7 and 4 come out as 4, 7.
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.data->serial < b.data->serial;
  });
}

void ToResults(const std::vector<physics_detail::QueryHit>& hits, std::vector<CastHit>& results) {
  results.clear();
  results.reserve(hits.size());
  for (const auto& h : hits) results.push_back(CastHit{h.data->collider, h.point, h.normal, h.distance});
}

// Overlaps carry no distance, so serial alone sets the order. The scratch list is sorted in place,
// which is why found is not const.
void ToColliders(std::vector<physics_detail::ColliderData*>& found, std::vector<Collider*>& results) {
  std::sort(found.begin(), found.end(),
            [](const physics_detail::ColliderData* a, const physics_detail::ColliderData* b) { return a->serial < b->serial; });
  results.clear();
  results.reserve(found.size());
  for (auto* cd : found) results.push_back(cd->collider);
}

}  // namespace

namespace physics_detail {
bool LayersCollide(int a, int b) {
  // Out-of-range layers collide with everything. The check also keeps the array index and the
  // shift below within bounds.
  if (a < 0 || b < 0 || a >= Layers::kCount || b >= Layers::kCount) return true;
  return (S().collides[static_cast<std::size_t>(a)] >> b) & 1u;
}
std::uint64_t SettingsRevision() { return S().revision; }
}  // namespace physics_detail

void Physics::ResetSettings() {
  // Assigning a fresh Settings would put the revision back to 1, a value that may have been seen
  // before. Carrying the old one over and adding 1 keeps it growing: 5 becomes 6.
  std::uint64_t rev = S().revision;
  S() = Settings{};
  S().revision = rev + 1;
}

Vector3 Physics::gravity() { return S().gravity; }
void Physics::SetGravity(const Vector3& g) {
  // A rejected vector leaves the previous gravity in force.
  if (!Finite(g)) {
    Log::Error("Physics::SetGravity: gravity must be finite: " + ToString(g), "Physics");
    return;
  }
  S().gravity = g;
}
bool Physics::queriesHitTriggers() { return S().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { S().queriesHitTriggers = hit; }
bool Physics::autoSyncTransforms() { return S().autoSyncTransforms; }
void Physics::SetAutoSyncTransforms(bool on) { S().autoSyncTransforms = on; }

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidLayer(a, "Physics::IgnoreLayerCollision") || !ValidLayer(b, "Physics::IgnoreLayerCollision")) return;
  auto& m = S().collides;
  const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
  const bool was = (m[ua] >> b) & 1u;
  // was means the layers collide now, and !ignore is the wanted state. If they agree, the revision
  // stays put and nobody comparing it sees a change.
  if (was == !ignore) return;
  if (ignore) {
    // Both halves of the matrix change together: ignoring 3 and 5 clears bit 5 of entry 3 and bit
    // 3 of entry 5. When a equals b, both lines act on the same bit.
    m[ua] &= ~(1u << b);
    m[ub] &= ~(1u << a);
  } else {
    m[ua] |= 1u << b;
    m[ub] |= 1u << a;
  }
  S().revision++;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  if (!ValidLayer(a, "Physics::GetIgnoreLayerCollision") || !ValidLayer(b, "Physics::GetIgnoreLayerCollision")) return false;
  // The layers were validated above, so the permissive answer of LayersCollide for bad indices
  // cannot show up here.
  return !physics_detail::LayersCollide(a, b);
}

std::uint32_t Physics::GetLayerCollisionMask(int layer) {
  // 0 is also the mask of a layer that collides with nothing, so only the logged error tells the
  // two apart.
  if (!ValidLayer(layer, "Physics::GetLayerCollisionMask")) return 0;
  return S().collides[static_cast<std::size_t>(layer)];
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* w = PhysicsWorld::Find()) {
    auto& impl = w->impl();
    // Hands Sync the lastStep value the world already stores. Without a world the call does
    // nothing.
    impl.Sync(impl.lastStep);
  }
}

// ---- rays ------------------------------------------------------------------------------------

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::vector<CastHit>& results,
                             float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction queryTriggers) {
  // Cleared before the checks, so a rejected call leaves an empty list and not the previous
  // results.
  results.clear();
  if (!CheckCast("Physics::RaycastAll", origin, direction, maxDistance)) return 0;
  auto* world = QueryWorld();
  Vector3 dir = Vec3::Normalized(direction);
  // A ray needs a direction and a positive length; without them the call returns 0 and logs
  // nothing.
  if (!world || dir == Vec3::zero || !(maxDistance > 0.f)) return 0;
  auto& hits = HitScratch();
  hits.clear();
  world->CollectRay(origin, dir, maxDistance, layerMask, HitTriggers(queryTriggers), true, hits);
  SortHits(hits);
  ToResults(hits, results);
  return static_cast<int>(results.size());
}

std::vector<CastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            std::uint32_t layerMask, QueryTriggerInteraction queryTriggers) {
  std::vector<CastHit> out;
  RaycastNonAlloc(origin, direction, out, maxDistance, layerMask, queryTriggers);
  return out;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, CastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction queryTriggers) {
  // Reset first, so hit holds a default CastHit whenever the function returns false.
  hit = CastHit{};
  if (!CheckCast("Physics::Raycast", origin, direction, maxDistance)) return false;
  auto* world = QueryWorld();
  Vector3 dir = Vec3::Normalized(direction);
  if (!world || dir == Vec3::zero || !(maxDistance > 0.f)) return false;
  auto& hits = HitScratch();
  hits.clear();
  world->CollectRay(origin, dir, maxDistance, layerMask, HitTriggers(queryTriggers), false, hits);
  if (hits.empty()) return false;
  // The collection may hold more than one hit, so it is sorted and the front taken: the nearest,
  // or the lowest serial among equals.
  SortHits(hits);
  const auto& h = hits.front();
  hit = CastHit{h.data->collider, h.point, h.normal, h.distance};
  return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction queryTriggers) {
  CastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, queryTriggers);
}

bool Physics::Raycast(const Ray& ray, CastHit& hit, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction queryTriggers) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, queryTriggers);
}

// ---- box casts -------------------------------------------------------------------------------

int Physics::BoxCastNonAlloc(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                             std::vector<CastHit>& results, const Quaternion& orientation, float maxDistance,
                             std::uint32_t layerMask, QueryTriggerInteraction queryTriggers) {
  results.clear();
  if (!CheckCast("Physics::BoxCast", center, direction, maxDistance) ||
      !CheckBox("Physics::BoxCast", center, halfExtents, orientation))
    return 0;
  auto* world = QueryWorld();
  if (!world) return 0;
  Vector3 dir = Vec3::Normalized(direction);
  // Unlike the ray forms, a zero direction or a non-positive maxDistance does not end the call.
  // The distance becomes 0 and the collection still runs from the starting pose: a zero direction
  // with maxDistance 10 gives 0.
  float distance = dir == Vec3::zero || !(maxDistance > 0.f) ? 0.f : maxDistance;
  auto& hits = HitScratch();
  hits.clear();
  world->CollectBoxCast(center, halfExtents, Quat::Normalized(orientation), dir, distance, layerMask,
                        HitTriggers(queryTriggers), hits);
  SortHits(hits);
  ToResults(hits, results);
  return static_cast<int>(results.size());
}

std::vector<CastHit> Physics::BoxCastAll(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                                            const Quaternion& orientation, float maxDistance, std::uint32_t layerMask,
                                            QueryTriggerInteraction queryTriggers) {
  std::vector<CastHit> out;
  BoxCastNonAlloc(center, halfExtents, direction, out, orientation, maxDistance, layerMask, queryTriggers);
  return out;
}

bool Physics::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction, CastHit& hit,
                      const Quaternion& orientation, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction queryTriggers) {
  hit = CastHit{};
  if (!CheckCast("Physics::BoxCast", center, direction, maxDistance) ||
      !CheckBox("Physics::BoxCast", center, halfExtents, orientation))
    return false;
  auto* world = QueryWorld();
  if (!world) return false;
  Vector3 dir = Vec3::Normalized(direction);
  // Uses the same rule as BoxCastNonAlloc, so both forms give the collection the same distance for
  // the same arguments.
  float distance = dir == Vec3::zero || !(maxDistance > 0.f) ? 0.f : maxDistance;
  auto& hits = HitScratch();
  hits.clear();
  world->CollectBoxCast(center, halfExtents, Quat::Normalized(orientation), dir, distance, layerMask,
                        HitTriggers(queryTriggers), hits);
  if (hits.empty()) return false;
  SortHits(hits);
  const auto& h = hits.front();
  hit = CastHit{h.data->collider, h.point, h.normal, h.distance};
  return true;
}

// ---- overlaps --------------------------------------------------------------------------------

int Physics::OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, std::vector<Collider*>& results,
                                const Quaternion& orientation, std::uint32_t layerMask,
                                QueryTriggerInteraction queryTriggers) {
  results.clear();
  if (!CheckBox("Physics::OverlapBox", center, halfExtents, orientation)) return 0;
  auto* world = QueryWorld();
  if (!world) return 0;
  // Extents are raised to at least 1e-4, so a zero-sized box still has some volume. The shape
  // lives on this stack frame and must not be kept by the world after the call.
  btBoxShape box(physics_detail::ToBt(glm::max(halfExtents, Vector3(1e-4f))));
  // Bullet takes the margin out of the half extents to form the box's inner core, so it has to
  // stay below the smallest one. Half extents (1, 0.02, 1) give min(0.04, 0.01) = 0.01; a zero
  // extent gives 0.00005.
  box.setMargin(std::min(0.04f, 0.5f * std::max(1e-4f, std::min({halfExtents.x, halfExtents.y, halfExtents.z}))));
  auto& found = OverlapScratch();
  found.clear();
  world->CollectOverlap(box, physics_detail::ToBt(center, Quat::Normalized(orientation)), layerMask,
                        HitTriggers(queryTriggers), found);
  ToColliders(found, results);
  return static_cast<int>(results.size());
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, std::uint32_t layerMask,
                                           QueryTriggerInteraction queryTriggers) {
  std::vector<Collider*> out;
  OverlapBoxNonAlloc(center, halfExtents, out, orientation, layerMask, queryTriggers);
  return out;
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::vector<Collider*>& results,
                                   std::uint32_t layerMask, QueryTriggerInteraction queryTriggers) {
  results.clear();
  // A radius of 0 is valid and is raised to 1e-4 below, which makes the query close to a point
  // test.
  if (!Finite(center) || !std::isfinite(radius) || radius < 0.f) {
    Log::Error("Physics::OverlapSphere: centre must be finite and radius a finite number >= 0", "Physics");
    return 0;
  }
  auto* world = QueryWorld();
  if (!world) return 0;
  btSphereShape sphere(std::max(radius, 1e-4f));
  auto& found = OverlapScratch();
  found.clear();
  // A sphere looks the same in any orientation, so the identity rotation is enough.
  world->CollectOverlap(sphere, physics_detail::ToBt(center, Quat::identity), layerMask, HitTriggers(queryTriggers), found);
  ToColliders(found, results);
  return static_cast<int>(results.size());
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                                              QueryTriggerInteraction queryTriggers) {
  std::vector<Collider*> out;
  OverlapSphereNonAlloc(center, radius, out, layerMask, queryTriggers);
  return out;
}

}  // namespace engine
