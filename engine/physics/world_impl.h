#pragma once
// Internal to engine/physics: the Bullet side of the physics world.
//
// Two Bullet worlds are kept:
//  - the simulation world: one btRigidBody per Rigidbody (the shape of its one non-trigger
//    collider, or a compound of several) and one static object per static non-trigger collider;
//  - the query world: one object per collider (triggers included), placed at the collider's
//    shape frame. Queries and trigger overlaps run here, so every hit maps to one collider.
// Collider shapes are built at their world scale and shared between both worlds; a shape's user
// pointer is its ColliderData (the layer filters read it).
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/math/math.h"
#include "engine/memory/block_recycler.h"
#include "engine/object/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace engine::physics_detail {

// Position, rotation and (lossy) scale accumulated along a transform chain.
struct Pose {
  Vector3 p{0, 0, 0};
  Quaternion q{1, 0, 0, 0};
  Vector3 s{1, 1, 1};
};
[[nodiscard]] bool SamePose(const Pose& a, const Pose& b);
[[nodiscard]] Pose WorldPose(const Transform* t);

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

// The pivot (transform) pose of a simulated body.
struct BodyData;
[[nodiscard]] btTransform Pivot(const BodyData& bd);

// Layer matrix and settings, owned by physics.cpp.
[[nodiscard]] bool LayersCollide(int a, int b);
[[nodiscard]] std::uint64_t SettingsRevision();

struct WorldImpl;
struct BodyData;

struct ColliderData {
  ENGINE_RECYCLED_ALLOCATION()
  WorldImpl* world = nullptr;
  Collider* collider = nullptr;
  ObjectId id;
  std::uint64_t serial = 0;
  std::size_t index = 0;     // position in WorldImpl::colliders
  BodyData* body = nullptr;  // the body it is attached to, or nullptr when static
  std::unique_ptr<btCollisionShape> shape;
  btCollisionObject proxy;                   // in the query world while `built`
  std::unique_ptr<btCollisionObject> fixed;  // static non-trigger: its object in the simulation
  btTransform frame;                         // shape frame: world (static) or in the body's frame
  Pose pose;                                 // world pose (static) or pose relative to the body's object
  Vector3 scale{1, 1, 1};                    // world scale the shape was built for
  ColliderShape desc;                        // what the shape was built from
  int layer = 0;
  bool isTrigger = false;
  bool built = false;
  bool dirty = true;
};

struct BodyData {
  ENGINE_RECYCLED_ALLOCATION()
  WorldImpl* world = nullptr;
  Rigidbody* rigidbody = nullptr;
  const SceneObject* owner = nullptr;
  ObjectId id;
  std::size_t index = 0;  // position in WorldImpl::bodies
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;  // with two or more solid colliders
  // The simulated frame relative to the transform (the pivot): the collider's shape frame for a
  // body with one solid collider (its centre of mass is the shape's centre), else identity.
  btTransform offset = btTransform::getIdentity();
  btTransform offsetInverse = btTransform::getIdentity();
  std::vector<ColliderData*, RecyclingAllocator<ColliderData*>> colliders;  // every attached collider, triggers included
  Pose current;                          // transform pose read at this sync
  Pose pose;                             // pose last taken from or written to the transform
  btTransform lastPulled;                // simulation pose when last written to the transform
  float dampingStep = -1.f;              // step length the damping was computed for
  bool inWorld = false;
  bool structureDirty = true;
  bool propsDirty = true;
  bool proxiesDirty = true;  // collider proxies must be placed at the body's pose
  bool writeBackMove = false;  // kinematic MovePosition: write the target to the transform after the step
  bool poseWarned = false;
};

struct TriggerPair {
  std::uint64_t loSerial = 0, hiSerial = 0;
  Collider* lo = nullptr;
  Collider* hi = nullptr;
  ObjectId loId, hiId;
  [[nodiscard]] bool SameKey(const TriggerPair& o) const { return loSerial == o.loSerial && hiSerial == o.hiSerial; }
  [[nodiscard]] bool operator<(const TriggerPair& o) const {
    return loSerial != o.loSerial ? loSerial < o.loSerial : hiSerial < o.hiSerial;
  }
};

enum class TriggerKind { Exit = 0, Enter = 1, Stay = 2 };
struct TriggerEvent {
  TriggerPair pair;
  TriggerKind kind;
};

struct QueryHit {
  ColliderData* data;
  float distance;
  Vector3 point;
  Vector3 normal;
};

// Pair filter of the query world: only pairs that can produce trigger messages.
struct TriggerPairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};
// Pair filter of the simulation world: Bullet's group/mask rule, plus the layer matrix between
// objects made of one collider (compound children are filtered per child pair).
struct SimPairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// Bullet's continuous collision skips compound shapes, and every body here is a compound; this
// world sweeps a sphere from each child of a continuous body instead.
class SimulationWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void integrateTransforms(btScalar timeStep) override;

 private:
  void IntegrateSwept(btRigidBody& body, btScalar timeStep);
  btAlignedObjectArray<btRigidBody*> plain_;
};

// The solver with its work arrays reserved up front; Bullet grows them one element at a time
// whenever a step has more contacts than any before.
class ReservedSolver : public btSequentialImpulseConstraintSolver {
 public:
  ReservedSolver();
};

struct WorldImpl {
  WorldImpl();
  ~WorldImpl();
  WorldImpl(const WorldImpl&) = delete;
  WorldImpl& operator=(const WorldImpl&) = delete;

  // Registration (component hooks)
  void AddCollider(Collider* c);
  void RemoveCollider(ColliderData* cd);
  void AddBody(Rigidbody* r);
  void RemoveBody(BodyData* bd);
  void MarkColliderDirty(ColliderData* cd) {
    cd->dirty = true;
    pending = true;
  }

  // Stepping
  void Step(float dt);
  void Sync(float dt);
  void PrepareQuery();

  // Queries (results unsorted)
  void CollectRay(const Vector3& origin, const Vector3& dir, float distance, std::uint32_t mask, bool hitTriggers,
                  bool all, std::vector<QueryHit>& out);
  void CollectBoxCast(const Vector3& center, const Vector3& half, const Quaternion& orientation, const Vector3& dir,
                      float distance, std::uint32_t mask, bool hitTriggers, std::vector<QueryHit>& out);
  void CollectOverlap(btCollisionShape& shape, const btTransform& at, std::uint32_t mask, bool hitTriggers,
                      std::vector<ColliderData*>& out);
  [[nodiscard]] float QueryReach(const Vector3& from) const;  // distance beyond which nothing can be hit

  // Internals
  ColliderData* ColliderOf(const btCollisionObject* obj) const;
  BodyData* BodyOwning(const SceneObject* g) const;
  Pose ColliderPose(const ColliderData& cd, BodyData** nearest) const;
  void Rebuild(ColliderData& cd, BodyData* nearest, const Pose& pose, const Vector3& worldScale);
  void DetachFromSimulation(ColliderData& cd);
  void DropCompound(BodyData& bd);
  void BuildBody(BodyData& bd);
  void ApplyBodySettings(BodyData& bd, float dt);
  void SetMass(BodyData& bd);
  void PushBody(BodyData& bd);
  void Pull();
  void PlaceProxies(BodyData& bd);
  void PlaceProxy(ColliderData& cd);
  [[nodiscard]] bool Touching(btCollisionObject& a, btCollisionObject& b);
  template <class Fn>
  void ForEachCandidate(const btVector3& aabbMin, const btVector3& aabbMax, Fn&& fn);
  void UpdateTriggers();
  void DeliverTriggers();
  void MoveActivePairsToExits(std::uint64_t serial);

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher simDispatcher;
  btCollisionDispatcher queryDispatcher;
  btDbvtBroadphase simBroadphase;
  btDbvtBroadphase queryBroadphase;
  ReservedSolver solver;
  SimulationWorld sim;
  btCollisionWorld query;
  TriggerPairFilter triggerFilter;
  SimPairFilter simFilter;
  btEmptyShape emptyShape;

  std::vector<std::unique_ptr<ColliderData>> colliders;
  std::vector<std::unique_ptr<BodyData>> bodies;
  std::vector<std::pair<const SceneObject*, BodyData*>> bodyOwners;  // sorted by object address
  bool pending = false;  // something must be built or re-attached before the next query
  bool syncing = false;
  Vector3 gravity{0, 0, 0};
  std::uint64_t settingsRevision = 0;
  float lastStep = 0.02f;

  std::vector<TriggerPair> active;        // overlapping at the last step, sorted
  std::vector<TriggerPair> found;         // overlapping now (scratch)
  std::vector<TriggerPair> pendingExits;  // pairs whose collider left between steps
  std::vector<TriggerEvent> events;
  std::vector<TriggerEvent> exitEvents, mergedEvents;  // kept scratch of UpdateTriggers
  // A side that missed a pair's enter (its other collider left during delivery) does not get
  // the pair's exit either: (receiving serial, other serial, step of the missed enter).
  struct Unannounced {
    std::uint64_t receiver, other, step;
  };
  std::vector<Unannounced> unannounced;
  std::uint64_t stepIndex = 0;
  std::vector<std::pair<ObjectId, Component*>> receivers;
  std::vector<const btDbvtNode*> nodeStack;
};

}  // namespace engine::physics_detail
