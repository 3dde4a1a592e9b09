#pragma once
// Physics: world settings (gravity, the layer collision matrix, trigger handling of queries) and
// scene queries (ray casts, box casts, overlap tests).
//
// Queries see the colliders as placed by the last physics step, plus colliders enabled since then
// and their transforms at that moment; a transform moved by code after the step is seen at the
// next step, at SyncTransforms(), or at once with autoSyncTransforms on. A collider is hit when
// its layer is in `layerMask` and, for triggers, when `queryTriggers` (or, with UseGlobal,
// queriesHitTriggers()) allows it. Without a physics world (no collider or body was ever enabled)
// every query finds nothing. Bad arguments (NaN, infinity where not allowed, negative extents)
// are logged as errors and the query finds nothing.
//
// The collision matrix filters contacts and trigger pairs alike: two colliders whose layers
// ignore each other neither collide nor send trigger messages. Changes take effect at the next
// physics step. Every setting here returns to its default when an engine is created or destroyed.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/geometry.h"

namespace engine {

class Transform;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct CastHit {
  // Valid for the current call chain; store a Ref<Collider> to keep it longer.
  Collider* collider = nullptr;
  // For a box cast that starts overlapping the collider: distance 0, point = the cast's centre,
  // normal = the opposite of the cast direction.
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  float distance = 0.f;

  [[nodiscard]] Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
  [[nodiscard]] Transform* transform() const { return collider ? collider->transform() : nullptr; }
};

class Physics {
 public:
  static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
  static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);  // all but "Ignore Raycast"
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // (0, -9.81, 0) by default; applied to every body that uses gravity from the next step on.
  [[nodiscard]] static Vector3 gravity();
  static void SetGravity(const Vector3& g);
  // Whether queries with QueryTriggerInteraction::UseGlobal hit triggers (default true).
  [[nodiscard]] static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
  // When on, every query first takes over transforms moved by code (SyncTransforms). Off by default.
  [[nodiscard]] static bool autoSyncTransforms();
  static void SetAutoSyncTransforms(bool on);

  // Layer collision matrix (symmetric). Layers outside 0..31 are logged as errors.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  [[nodiscard]] static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // Mask of the layers that collide with `layer` (0 for a layer outside 0..31).
  [[nodiscard]] static std::uint32_t GetLayerCollisionMask(int layer);

  // Takes over transforms moved by code (and colliders enabled or changed) into the physics
  // world now instead of at the next step.
  static void SyncTransforms();

  // Ray queries: `direction` need not be unit length; a zero direction finds nothing. A ray
  // starting inside a collider does not hit that collider.
  static bool Raycast(const Vector3& origin, const Vector3& direction, CastHit& hit, float maxDistance = kInfinity,
                      std::uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                      std::uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, CastHit& hit, float maxDistance = kInfinity,
                      std::uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal);
  // Every collider on the ray, nearest first.
  [[nodiscard]] static std::vector<CastHit> RaycastAll(
      const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
      std::uint32_t layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal);
  // The same into `results` (cleared first, capacity reused); returns the number of hits.
  static int RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::vector<CastHit>& results,
                             float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers,
                             QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal);

  // Box sweeps: a box of `halfExtents` rotated by `orientation`, centred at `center`, moved along
  // `direction` for `maxDistance`. Every collider it touches is reported once, at the distance of
  // first contact; colliders overlapping the box at the start are reported at distance 0. Hits
  // are sorted by distance, equal distances by collider creation order. A zero direction or
  // distance reports only the colliders overlapping the box where it stands.
  static bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction, CastHit& hit,
                      const Quaternion& orientation = Quat::identity, float maxDistance = kInfinity,
                      std::uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal);
  [[nodiscard]] static std::vector<CastHit> BoxCastAll(
      const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
      const Quaternion& orientation = Quat::identity, float maxDistance = kInfinity,
      std::uint32_t layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal);
  static int BoxCastNonAlloc(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                             std::vector<CastHit>& results, const Quaternion& orientation = Quat::identity,
                             float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers,
                             QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal);

  // Colliders overlapping a box or a sphere (touching counts), in collider creation order.
  [[nodiscard]] static std::vector<Collider*> OverlapBox(
      const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation = Quat::identity,
      std::uint32_t layerMask = kAllLayers, QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal);
  static int OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, std::vector<Collider*>& results,
                                const Quaternion& orientation = Quat::identity, std::uint32_t layerMask = kAllLayers,
                                QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal);
  [[nodiscard]] static std::vector<Collider*> OverlapSphere(
      const Vector3& center, float radius, std::uint32_t layerMask = kAllLayers,
      QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal);
  static int OverlapSphereNonAlloc(const Vector3& center, float radius, std::vector<Collider*>& results,
                                   std::uint32_t layerMask = kAllLayers,
                                   QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal);

  // Back to the defaults (called at engine creation and destruction).
  static void ResetSettings();
};

}  // namespace engine
