/*
 * Runs colliders and rigid bodies on two Bullet worlds: `sim` holds the bodies and the solid
 * static colliders and resolves contacts, while `query` holds one proxy per built collider for
 * casts, overlaps and triggers. Registration only records an entry and sets `pending`; Sync later
 * compares transforms and settings with what was last built, rebuilds or moves colliders first and
 * bodies second. A step is Sync, simulation, Pull back into the transforms, then trigger detection
 * and delivery. The Collect functions read the query world as it stands, so pending changes must
 * go through PrepareQuery before them.
 */
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "engine/physics/overlap.h"
#include "engine/physics/world_impl.h"
#include "engine/scene/transform.h"

namespace engine {
namespace physics_detail {
namespace {

constexpr float kMinExtent = 1e-4f;     // smallest half extent / radius a shape is built with
constexpr float kBoxMargin = 0.04f;     // Bullet's usual margin, reduced for small boxes
// Set on bodies and static colliders alike. Bullet multiplies the two frictions of a contact by
// default, so a pair ends up with 0.6 × 0.6 = 0.36.
constexpr float kFriction = 0.6f;
constexpr float kSleepLinear = 0.05f;   // Bullet's defaults (0.8, 1.0) put slow bodies to sleep
constexpr float kSleepAngular = 0.05f;

// Bullet allocates through the block recycler, so the shapes, bodies, broadphase proxies and tree
// nodes made when pooled objects are switched on reuse memory once warm; fresh blocks come from
// operator new, so allocation counters see growth.
void* BulletAlloc(size_t size) { return BlockRecycler::AllocateTagged(size); }
void BulletFree(void* p) { BlockRecycler::ReleaseTagged(p); }
// The static local installs the hooks once per process. They have to be in place before Bullet
// allocates anything for the world, because a block must go back to the allocator it came from.
void RouteBulletAllocations() {
  static const bool routed = [] {
    btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
    return true;
  }();
  (void)routed;
}

// Layer filter for the parts of compound shapes. SimPairFilter lets a compound through because the
// compound itself carries no collider, so the layers of its children are compared here; a shape
// without a collider collides with everything.
bool ChildShapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
  const auto* ca = static_cast<const ColliderData*>(a->getUserPointer());
  const auto* cb = static_cast<const ColliderData*>(b->getUserPointer());
  if (!ca || !cb) return true;
  return LayersCollide(ca->layer, cb->layer);
}

// Sizes of the pools Bullet reserves up front for contact manifolds and collision algorithms. They
// are no hard limit: when a pool is full, Bullet falls back to its general allocator.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 1024;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  return info;
}

Pose LocalPoseOf(const Transform* t) { return {t->localPosition(), t->localRotation(), t->localScale()}; }

// Applies the parent's scale, then its rotation, then its translation to the child's position;
// scales multiply per axis, without shear. Parent at (1, 0, 0) with scale 2 and no rotation, child
// at (3, 0, 0) with scale 0.5: the result is (7, 0, 0) with scale 1.
Pose Compose(const Pose& parent, const Pose& child) {
  return {parent.p + parent.q * (parent.s * child.p), parent.q * child.q, parent.s * child.s};
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Pose& p) {
  return Finite(p.p) && Finite(p.s) && std::isfinite(p.q.x) && std::isfinite(p.q.y) && std::isfinite(p.q.z) &&
         std::isfinite(p.q.w);
}

float MinComponent(const Vector3& v) { return std::min({v.x, v.y, v.z}); }

// Builds the shape at its final world size, since neither Bullet world applies a scale later. The
// absolute scale lets mirrored objects keep positive dimensions, and kMinExtent keeps a zero size
// or scale from giving a degenerate shape.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& d, const Vector3& worldScale) {
  const Vector3 s = glm::abs(worldScale);
  switch (d.kind) {
    case ColliderShape::Kind::Box: {
      Vector3 h = glm::max(glm::abs(d.size) * s * 0.5f, Vector3(kMinExtent));
      auto box = std::make_unique<btBoxShape>(ToBt(h));
      // The margin must stay smaller than the thinnest half extent. Half extents (0.05, 1, 1) give
      // min(0.04, 0.025) = 0.025; a box with no side under 0.08 keeps the usual 0.04.
      box->setMargin(std::min(kBoxMargin, 0.5f * MinComponent(h)));
      return box;
    }
    case ColliderShape::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::max(std::fabs(d.radius) * std::max({s.x, s.y, s.z}), kMinExtent));
    case ColliderShape::Kind::Capsule: {
      const int axis = d.direction >= 0 && d.direction <= 2 ? d.direction : 1;
      // The two axes across the capsule: for axis 1 these are s[2] and s[0].
      const float cross = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float r = std::max(std::fabs(d.radius) * cross, kMinExtent);
      // Bullet measures a capsule between the centres of its caps, so both radii come off the full
      // height. Height 2 with radius 0.5 leaves a segment of 1; height 0.6 with the same radius is
      // clamped to 0, which is a sphere.
      const float segment = std::max(0.f, std::fabs(d.height) * s[axis] - 2.f * r);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, segment);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, segment);
      return std::make_unique<btCapsuleShape>(r, segment);
    }
  }
  // Reached only by a kind outside the enum; callers still get a usable shape instead of null.
  return std::make_unique<btSphereShape>(kMinExtent);
}

// The shape's frame: `pose` is world (static) or relative to the body's object, whose world
// scale is `outerScale` (the simulation frame of a body carries no scale).
btTransform ShapeFrame(const ColliderShape& d, const Pose& pose, const Vector3& outerScale) {
  Vector3 c = pose.p + pose.q * (pose.s * d.center);
  // The outer scale moves the centre only, because MakeShape already used the full world scale for
  // the dimensions. With body scale 2, a collider at (1, 0, 0) and a centre of (0.5, 0, 0), c is
  // 1.5 and the frame sits at 3 along x.
  return ToBt(outerScale * c, pose.q);
}

// Per-step velocity factor 1 / (1 + dt × drag) expressed as Bullet's damping d, which scales
// velocity by (1 - d)^dt each step.
float BulletDamping(float drag, float dt) {
  // Written as negated comparisons so that NaN also ends here and gives no damping, and so that a
  // zero step never reaches the division below.
  if (!(drag > 0.f) || !(dt > 0.f)) return 0.f;
  // Solves (1 - d)^dt = 1 / (1 + dt × drag) for d. With drag 1 and dt 0.02, d = 1 - 1.02^-50,
  // about 0.63, and one step then scales the velocity by 0.37^0.02, about 0.98, which is 1 / 1.02.
  float d = 1.f - std::pow(1.f + dt * drag, -1.f / dt);
  return std::clamp(d, 0.f, 1.f);
}

// Filter shared by all queries. The layer is read from the live collider, while the trigger flag
// is the copy taken at the last rebuild. The range check comes before the shift, as shifting a
// 32-bit mask by 32 or more is undefined.
bool Accept(const ColliderData* cd, std::uint32_t mask, bool hitTriggers) {
  if (!cd || !cd->built) return false;
  const int layer = cd->collider->layer();
  if (layer < 0 || layer >= 32 || !((mask >> layer) & 1u)) return false;
  return !cd->isTrigger || hitTriggers;
}

// A trigger pair needs at least one trigger and at least one body, so two static colliders never
// report each other. Since the case of two null bodies is gone by then, equal bodies below means
// two colliders of the same body.
bool WantsTriggerPair(const ColliderData& a, const ColliderData& b) {
  if (!a.isTrigger && !b.isTrigger) return false;
  if (!a.body && !b.body) return false;
  if (a.body == b.body) return false;
  return LayersCollide(a.layer, b.layer);
}

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  bool hit = false;
  btScalar fraction = 1;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 0, 0};
  // m_closestHitFraction stays 1, so Bullet reports the first contact with this object.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    // Bullet may report several contacts for one object, in no useful order; the one with the
    // smallest fraction is kept.
    if (!hit || r.m_hitFraction < fraction) {
      hit = true;
      fraction = r.m_hitFraction;
      point = r.m_hitPointLocal;
      normal = normalInWorldSpace ? r.m_hitNormalLocal
                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    }
    return m_closestHitFraction;
  }
};

// Closest hit of a sphere swept from one child of a continuous body: objects that respond to
// contacts, on layers that collide, approached (not left) by the motion.
struct CcdCallback : btCollisionWorld::ClosestConvexResultCallback {
  // Copies the group and mask of the body's own proxy, so the sweep meets what the body's contacts
  // would meet. The body must already be in the world, or it has no broadphase handle.
  CcdCallback(const btCollisionObject* me, const btVector3& from, const btVector3& motion, int layer)
      : ClosestConvexResultCallback(from, from + motion), me_(me), motion_(motion), layer_(layer) {
    m_collisionFilterGroup = me->getBroadphaseHandle()->m_collisionFilterGroup;
    m_collisionFilterMask = me->getBroadphaseHandle()->m_collisionFilterMask;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (other == me_ || !ClosestConvexResultCallback::needsCollision(proxy) || !other->hasContactResponse()) return false;
    // Objects made of one collider carry it on their shape; compounds are let through.
    const auto* cd = static_cast<const ColliderData*>(other->getCollisionShape()->getUserPointer());
    return !cd || LayersCollide(layer_, cd->layer);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // The normal points towards the swept sphere, so a dot product of zero or more means sliding
    // along or moving away. Moving along x over a floor with normal y gives 0 and is ignored;
    // otherwise a body resting on the floor would be stopped by it at every step.
    if (n.dot(motion_) >= 0) return 1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const btCollisionObject* me_;
  btVector3 motion_;
  int layer_;
};

}  // namespace

// Replaces Bullet's integration for continuous bodies with a compound shape. Bullet sweeps a
// single sphere from the body's centre, which can miss parts that sit away from it, so these
// bodies go to IntegrateSwept; the rest take the normal route in one batch.
void SimulationWorld::integrateTransforms(btScalar timeStep) {
  // resize(0) keeps the capacity, so the list is reused from step to step.
  plain_.resize(0);
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* b = m_nonStaticRigidBodies[i];
    if (b->getCcdSquareMotionThreshold() > 0 && b->getCollisionShape()->isCompound()) IntegrateSwept(*b, timeStep);
    else plain_.push_back(b);
  }
  // The size check is needed because &plain_[0] is invalid on an empty array.
  if (plain_.size() > 0) integrateTransformsInternal(&plain_[0], plain_.size(), timeStep);
}

// Sweeps one sphere per child shape along the body's motion in this step and stops the whole body
// at the earliest hit. Only the translation is swept; the children's rotation during the step is
// not considered.
void SimulationWorld::IntegrateSwept(btRigidBody& body, btScalar timeStep) {
  body.setHitFraction(1);
  if (!body.isActive() || body.isStaticOrKinematicObject()) return;
  btTransform predicted;
  body.predictIntegratedTransform(timeStep, predicted);
  const btVector3 motion = predicted.getOrigin() - body.getWorldTransform().getOrigin();
  if (getDispatchInfo().m_useContinuous && motion.length2() > body.getCcdSquareMotionThreshold()) {
    const auto* compound = static_cast<const btCompoundShape*>(body.getCollisionShape());
    btScalar first = 1;
    for (int c = 0; c < compound->getNumChildShapes(); ++c) {
      const btCollisionShape* child = compound->getChildShape(c);
      btVector3 lo, hi;
      child->getAabb(btTransform::getIdentity(), lo, hi);
      const btVector3 half = (hi - lo) * 0.5f;
      // The sphere has to fit inside the child, or it would hit neighbours that the child itself
      // does not touch. Half extents (0.5, 0.1, 0.5) give a radius of 0.09.
      btSphereShape sphere(0.9f * std::max(kMinExtent, std::min({half.x(), half.y(), half.z()})));
      const btTransform from = body.getWorldTransform() * compound->getChildTransform(c);
      btTransform to = from;
      to.setOrigin(from.getOrigin() + motion);
      const auto* cd = static_cast<const ColliderData*>(child->getUserPointer());
      CcdCallback cb(&body, from.getOrigin(), motion, cd ? cd->layer : 0);
      convexSweepTest(&sphere, from, to, cb);
      if (cb.hasHit()) first = std::min(first, cb.m_closestHitFraction);
    }
    if (first < 1) {
      body.setHitFraction(first);
      // Moves the body only up to the hit: a first hit at 0.25 of a 0.02 s step integrates 0.005
      // s. The remaining motion of this step is dropped while the velocity stays, so the contact
      // can be resolved by the solver next.
      body.predictIntegratedTransform(timeStep * first, predicted);
      body.setHitFraction(0);
    }
  }
  body.proceedToTransform(predicted);
}

// Compares exactly, without tolerance, so even a tiny move made by code is noticed. Poses
// remembered for later comparison must therefore be the very values that WorldPose returns.
bool SamePose(const Pose& a, const Pose& b) {
  return a.p == b.p && a.q.x == b.q.x && a.q.y == b.q.y && a.q.z == b.q.z && a.q.w == b.q.w && a.s == b.s;
}

// Walks from the object to the root, putting each parent's pose on the left of what is accumulated
// so far.
Pose WorldPose(const Transform* t) {
  Pose acc = LocalPoseOf(t);
  for (const Transform* p = t->parent(); p; p = p->parent()) acc = Compose(LocalPoseOf(p), acc);
  return acc;
}

// Reserves the solver's work arrays so that ordinary scenes do not make them grow in the middle of
// a step. The counts are starting capacities, with room for two friction rows per contact; the
// arrays still grow beyond them.
ReservedSolver::ReservedSolver() {
  constexpr int kBodies = 128, kContacts = 256;
  m_tmpSolverBodyPool.reserve(kBodies);
  m_tmpSolverContactConstraintPool.reserve(kContacts);
  m_tmpSolverContactFrictionConstraintPool.reserve(2 * kContacts);
  m_tmpSolverContactRollingFrictionConstraintPool.reserve(64);
  m_tmpSolverNonContactConstraintPool.reserve(64);
  m_orderTmpConstraintPool.reserve(kContacts);
  m_orderFrictionConstraintPool.reserve(2 * kContacts);
  m_orderNonContactConstraintPool.reserve(64);
  m_tmpConstraintSizesPool.reserve(64);
}

// The simulated frame is the object's pivot times `offset`, so the inverse leads back to the
// pivot. With the object at (5, 0, 0) and a single collider centred at (0, 1, 0), Bullet holds (5,
// 1, 0) and this returns (5, 0, 0).
btTransform Pivot(const BodyData& bd) { return bd.rb->getWorldTransform() * bd.offsetInverse; }

// Installing a filter callback replaces Bullet's own group and mask test, which is why it is
// repeated here. Layers are compared only if both shapes carry a collider; compounds pass and are
// filtered child by child in ChildShapesCollide.
bool SimPairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  const auto* s0 = static_cast<btCollisionObject*>(p0->m_clientObject)->getCollisionShape();
  const auto* s1 = static_cast<btCollisionObject*>(p1->m_clientObject)->getCollisionShape();
  const auto* a = static_cast<const ColliderData*>(s0->getUserPointer());
  const auto* b = static_cast<const ColliderData*>(s1->getUserPointer());
  return !a || !b || LayersCollide(a->layer, b->layer);
}

// Reads the collider from the object, as proxies carry it there. The answer is stored in the pair
// cache and not asked again for a known pair, so changed inputs need the proxy to be added anew or
// a fresh check, as UpdateTriggers makes.
bool TriggerPairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const auto* a = static_cast<const ColliderData*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
  const auto* b = static_cast<const ColliderData*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
  return a && b && WantsTriggerPair(*a, *b);
}

// ---- world ------------------------------------------------------------------------------------

WorldImpl::WorldImpl()
    : config(PoolSizes()),
      simDispatcher(&config),
      queryDispatcher(&config),
      sim(&simDispatcher, &simBroadphase, &solver, &config),
      query(&queryDispatcher, &queryBroadphase, &config) {
  // Pairs are found in one pass per step instead of at every AABB update.
  simBroadphase.m_deferedcollide = true;
  queryBroadphase.m_deferedcollide = true;
  // Bullet now refreshes the bounds of active objects only. Anything placed by hand needs its own
  // updateSingleAabb call, as in PlaceProxies, PlaceProxy and PushBody.
  sim.setForceUpdateAllAabbs(false);
  query.setForceUpdateAllAabbs(false);
  query.getPairCache()->setOverlapFilterCallback(&triggerFilter);
  sim.getPairCache()->setOverlapFilterCallback(&simFilter);
  // These two are Bullet globals and not members of a world, so the destructor has to clear them
  // again.
  gCompoundChildShapePairCallback = &ChildShapesCollide;
  gCompoundCompoundChildShapePairCallback = &ChildShapesCollide;
  gravity = Physics::gravity();
  sim.setGravity(ToBt(gravity));
  settingsRevision = SettingsRevision();
  colliders.reserve(256);
  bodies.reserve(64);
  active.reserve(64);
  found.reserve(64);
  pendingExits.reserve(16);
  events.reserve(64);
  receivers.reserve(32);
  unannounced.reserve(8);
  nodeStack.reserve(128);
}

// Takes the objects out of both worlds before their memory goes, and clears the back pointers so
// that a Collider or Rigidbody outliving this world does not call into it from its own teardown.
WorldImpl::~WorldImpl() {
  for (auto& cd : colliders) {
    if (cd->fixed) sim.removeCollisionObject(cd->fixed.get());
    if (cd->built) query.removeCollisionObject(&cd->proxy);
    cd->collider->data_ = nullptr;
  }
  for (auto& bd : bodies) {
    if (bd->inWorld) sim.removeRigidBody(bd->rb.get());
    bd->rigidbody->data_ = nullptr;
  }
  colliders.clear();
  bodies.clear();
  gCompoundChildShapePairCallback = nullptr;
  gCompoundCompoundChildShapePairCallback = nullptr;
}

ColliderData* WorldImpl::ColliderOf(const btCollisionObject* obj) const {
  return obj ? static_cast<ColliderData*>(obj->getUserPointer()) : nullptr;
}

// `bodyOwners` is sorted by object address and holds one body per object, which allows a binary
// search. ColliderPose asks this for each ancestor of each collider at every sync.
BodyData* WorldImpl::BodyOwning(const SceneObject* g) const {
  auto it = std::lower_bound(bodyOwners.begin(), bodyOwners.end(), g,
                             [](const std::pair<const SceneObject*, BodyData*>& e, const SceneObject* k) { return e.first < k; });
  return it != bodyOwners.end() && it->first == g ? it->second : nullptr;
}

// ---- registration -----------------------------------------------------------------------------

void WorldImpl::AddCollider(Collider* c) {
  // Only the entry is made here; shape, proxy and owning body follow in Sync. Until then `built`
  // keeps the collider out of queries, and `pending` makes the next PrepareQuery run that sync.
  auto cd = std::make_unique<ColliderData>();
  cd->world = this;
  cd->collider = c;
  cd->id = c->id();
  cd->serial = c->serial();
  cd->index = colliders.size();
  cd->proxy.setUserPointer(cd.get());
  c->data_ = cd.get();
  colliders.push_back(std::move(cd));
  pending = true;
}

void WorldImpl::RemoveCollider(ColliderData* cd) {
  DetachFromSimulation(*cd);
  if (cd->built) query.removeCollisionObject(&cd->proxy);
  cd->built = false;
  // Has to happen while the serial is still at hand: the pairs this collider was in need an exit
  // at the next step although its entry is about to be freed.
  MoveActivePairsToExits(cd->serial);
  cd->collider->data_ = nullptr;
  const std::size_t index = cd->index;
  // Ownership moves to a local, so the entry lives until the list and the indices are consistent
  // again. Erasing keeps the order: after removing index 2 of 5, the former 3 and 4 become 2 and
  // 3.
  std::unique_ptr<ColliderData> owned = std::move(colliders[index]);
  colliders.erase(colliders.begin() + static_cast<long>(index));
  for (std::size_t i = index; i < colliders.size(); ++i) colliders[i]->index = i;
}

void WorldImpl::AddBody(Rigidbody* r) {
  auto bd = std::make_unique<BodyData>();
  bd->world = this;
  bd->rigidbody = r;
  bd->owner = r->sceneObject();
  bd->id = r->id();
  bd->index = bodies.size();
  r->data_ = bd.get();
  auto it = std::lower_bound(bodyOwners.begin(), bodyOwners.end(), bd->owner,
                             [](const std::pair<const SceneObject*, BodyData*>& e, const SceneObject* k) { return e.first < k; });
  if (it != bodyOwners.end() && it->first == bd->owner) {
    // The extra body stays in `bodies` and is simulated, but no collider finds it through
    // BodyOwning. If the first one is removed, RemoveBody makes this one the owner.
    Log::Warning("A second Rigidbody on one object is ignored; its colliders belong to the first", r->name());
  } else {
    bodyOwners.insert(it, {bd->owner, bd.get()});
  }
  bodies.push_back(std::move(bd));
  pending = true;
}

void WorldImpl::RemoveBody(BodyData* bd) {
  Rigidbody& r = *bd->rigidbody;
  // Saves the motion in the component, where BuildBody reads it when the body is registered again,
  // so disabling and enabling a Rigidbody keeps its velocity and sleep state.
  if (bd->rb) {
    r.velocity_ = FromBt(bd->rb->getLinearVelocity());
    r.angularVelocity_ = FromBt(bd->rb->getAngularVelocity());
    r.sleeping_ = bd->rb->getActivationState() == ISLAND_SLEEPING;
  }
  // Its colliders are re-attached (to another body, or as static colliders) at the next sync.
  for (ColliderData* cd : bd->colliders) {
    cd->body = nullptr;
    cd->dirty = true;
  }
  bd->colliders.clear();
  // The body has to leave the world before the body and its compound shape are freed, since Bullet
  // holds plain pointers to both.
  if (bd->inWorld) sim.removeRigidBody(bd->rb.get());
  bd->inWorld = false;
  bd->rb.reset();
  bd->compound.reset();
  r.data_ = nullptr;
  const std::size_t index = bd->index;
  std::unique_ptr<BodyData> owned = std::move(bodies[index]);
  bodies.erase(bodies.begin() + static_cast<long>(index));
  for (std::size_t i = index; i < bodies.size(); ++i) bodies[i]->index = i;
  // Owners: the first registered body of each object.
  bodyOwners.clear();
  // Runs in registration order and skips objects that already have an owner, so a second body on
  // the same object takes over from the one just removed.
  for (auto& b : bodies)
    if (!BodyOwning(b->owner)) {
      auto it = std::lower_bound(bodyOwners.begin(), bodyOwners.end(), b->owner,
                                 [](const std::pair<const SceneObject*, BodyData*>& e, const SceneObject* k) { return e.first < k; });
      bodyOwners.insert(it, {b->owner, b.get()});
    }
  pending = true;
}

// Moves the pairs of a leaving collider from `active` to `pendingExits`. Removing them from
// `active` prevents a second exit from the comparison in UpdateTriggers, and the order-preserving
// erase keeps `active` sorted for it.
void WorldImpl::MoveActivePairsToExits(std::uint64_t serial) {
  for (std::size_t i = 0; i < active.size();) {
    if (active[i].loSerial == serial || active[i].hiSerial == serial) {
      pendingExits.push_back(active[i]);
      active.erase(active.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

// ---- structure --------------------------------------------------------------------------------

Pose WorldImpl::ColliderPose(const ColliderData& cd, BodyData** nearest) const {
  // Composes local poses upwards and stops at the first object that owns a body, whose own
  // transform is left out: the result is then relative to that object. If no body is found, the
  // walk passes the root and the result is the world pose.
  const Transform* t = cd.collider->transform();
  Pose acc;
  for (;;) {
    if (BodyData* b = BodyOwning(t->sceneObject())) {
      *nearest = b;
      break;
    }
    acc = Compose(LocalPoseOf(t), acc);
    t = t->parent();
    if (!t) {
      *nearest = nullptr;
      break;
    }
  }
  return acc;
}

// Takes the body out of the simulation and marks it for BuildBody. The empty shape replaces the
// old one because that shape may be freed next, and for a body with one solid collider it belongs
// to the collider. Until it is rebuilt, `inWorld` makes PushBody and Pull skip the body.
void WorldImpl::DropCompound(BodyData& bd) {
  if (bd.inWorld) sim.removeRigidBody(bd.rb.get());
  bd.inWorld = false;
  if (bd.rb) bd.rb->setCollisionShape(&emptyShape);
  bd.compound.reset();
  bd.structureDirty = true;
}

void WorldImpl::DetachFromSimulation(ColliderData& cd) {
  if (cd.fixed) {
    sim.removeCollisionObject(cd.fixed.get());
    cd.fixed.reset();
  }
  if (cd.body) {
    auto& list = cd.body->colliders;
    list.erase(std::remove(list.begin(), list.end(), &cd), list.end());
    // Triggers are never part of the body's shape, so losing one leaves the body as it is.
    if (!cd.isTrigger) DropCompound(*cd.body);
    cd.body = nullptr;
  }
}

// Unhooks the collider from both worlds, copies its current settings and hooks it up again. The
// copies in `cd` are what Sync compares against to decide whether another rebuild is due, so a new
// setting that affects the shape needs a copy here and a test there.
void WorldImpl::Rebuild(ColliderData& cd, BodyData* nearest, const Pose& pose, const Vector3& worldScale) {
  DetachFromSimulation(cd);
  if (cd.built) query.removeCollisionObject(&cd.proxy);
  cd.built = false;
  Collider& c = *cd.collider;
  cd.desc = c.shape();
  cd.layer = c.layer();
  cd.isTrigger = c.isTrigger();
  cd.body = nearest;
  cd.pose = pose;
  cd.scale = worldScale;
  // The old shape is referenced by nothing any more: the proxy is out of the query world and the
  // simulation object or the body's compound is gone.
  auto shape = MakeShape(cd.desc, worldScale);
  // The layer filters and the continuous sweep find the collider through its shape, while the
  // query world finds it through the proxy's own user pointer.
  shape->setUserPointer(&cd);
  cd.proxy.setCollisionShape(shape.get());
  cd.shape = std::move(shape);
  cd.frame = ShapeFrame(cd.desc, pose, nearest ? nearest->current.s : Vector3(1.f));
  if (nearest) {
    // A simulated body may have moved away from the transform read at this sync, so its Bullet
    // frame wins; before the first BuildBody there is only the transform to go by.
    const btTransform bodyFrame = nearest->rb ? Pivot(*nearest) : ToBt(nearest->current.p, nearest->current.q);
    cd.proxy.setWorldTransform(bodyFrame * cd.frame);
  } else {
    cd.proxy.setWorldTransform(cd.frame);
  }
  // Proxies exist to be found, not to push anything. Static or moving, they all get the same
  // flags, as each is placed by hand.
  cd.proxy.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
  query.addCollisionObject(&cd.proxy, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  cd.built = true;
  if (nearest) {
    nearest->colliders.push_back(&cd);
    nearest->proxiesDirty = true;
    // A solid collider changes the body's shape and mass distribution, so the body must be
    // rebuilt; a trigger only needs its proxy.
    if (!cd.isTrigger) DropCompound(*nearest);
  } else if (!cd.isTrigger) {
    // Solid colliders without a body get a second object in the simulation, sharing the shape with
    // the proxy. Its mask leaves out the static group, so static colliders form no pairs among
    // themselves. A static trigger has no such object.
    cd.fixed = std::make_unique<btCollisionObject>();
    cd.fixed->setCollisionShape(cd.shape.get());
    cd.fixed->setWorldTransform(cd.frame);
    cd.fixed->setUserPointer(&cd);
    cd.fixed->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    cd.fixed->setFriction(kFriction);
    sim.addCollisionObject(cd.fixed.get(), btBroadphaseProxy::StaticFilter,
                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  }
  cd.dirty = false;
}

void WorldImpl::BuildBody(BodyData& bd) {
  Rigidbody& r = *bd.rigidbody;
  DropCompound(bd);
  ColliderData* single = nullptr;
  int solid = 0;
  for (ColliderData* cd : bd.colliders)
    if (!cd->isTrigger) {
      single = cd;
      ++solid;
    }
  btCollisionShape* shape = &emptyShape;
  btTransform offset = btTransform::getIdentity();
  if (solid == 1) {
    // One collider: its shape is the body's shape and its centre the centre of mass.
    shape = single->shape.get();
    offset = single->frame;
  } else if (solid > 1) {
    // Children keep their frames relative to the object, and `offset` stays identity, so with
    // several colliders the centre of mass is the object's pivot. The first argument turns off the
    // compound's internal tree; the second is the capacity to reserve.
    bd.compound = std::make_unique<btCompoundShape>(false, solid);
    for (ColliderData* cd : bd.colliders)
      if (!cd->isTrigger) bd.compound->addChildShape(cd->frame, cd->shape.get());
    shape = bd.compound.get();
  }
  // The Bullet body is created once and then reused for later shape changes, which keeps its
  // velocity and activation state across them.
  if (!bd.rb) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape, btVector3(0, 0, 0));
    bd.rb = std::make_unique<btRigidBody>(info);
    bd.rb->setUserPointer(&bd);
    bd.rb->setFriction(kFriction);
    bd.rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
    const btTransform start = ToBt(bd.current.p, bd.current.q) * offset;
    bd.rb->setWorldTransform(start);
    bd.rb->setInterpolationWorldTransform(start);
    // Records the starting pose as already known, so that PushBody does not treat it as a move by
    // code and Pull does not write it back unchanged.
    bd.pose = bd.current;
    bd.lastPulled = start;
    bd.rb->setLinearVelocity(ToBt(r.velocity_ * r.LinearFactor()));
    bd.rb->setAngularVelocity(ToBt(r.angularVelocity_ * r.AngularFactor()));
    if (r.sleeping_) bd.rb->setActivationState(ISLAND_SLEEPING);
  } else if (!(offset == bd.offset)) {
    // The centre of mass moved within the body: same pivot, velocity taken at the new centre.
    const btTransform oldFrame = bd.rb->getWorldTransform();
    const btTransform frame = oldFrame * bd.offsetInverse * offset;
    const btVector3 w = bd.rb->getAngularVelocity();
    // Velocity at another point of a rigid body is v + w × d. Spinning with w = (0, 0, 2) and a
    // centre shifted by (1, 0, 0) adds (0, 2, 0); without this the body would change its motion
    // when a collider is added.
    bd.rb->setLinearVelocity(bd.rb->getLinearVelocity() + w.cross(frame.getOrigin() - oldFrame.getOrigin()));
    bd.rb->setWorldTransform(frame);
    bd.rb->setInterpolationWorldTransform(frame);
    bd.lastPulled = frame;
  }
  bd.offset = offset;
  bd.offsetInverse = offset.inverse();
  btRigidBody& rb = *bd.rb;
  rb.setCollisionShape(shape);
  // Mass and flags before adding: Bullet sorts a body into its static or dynamic lists then.
  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  // A kinematic body has zero mass, so contacts cannot push it, and is barred from sleeping so
  // that Bullet keeps following its moves.
  if (r.isKinematic_) {
    rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setMassProps(0, btVector3(0, 0, 0));
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rb.setCollisionFlags(flags);
    SetMass(bd);
    // Left over from a kinematic phase: without the reset, a body turned dynamic could never fall
    // asleep.
    if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
  }
  rb.updateInertiaTensor();
  if (shape == &emptyShape) {
    // A body without colliders still moves (gravity, velocity) but touches nothing.
    sim.addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, 0);
  } else {
    sim.addRigidBody(&rb);
  }
  bd.inWorld = true;
  bd.structureDirty = false;
  // The new shape changes inertia and sweep sizes, and adding the body can reset its gravity to
  // the world's, so ApplyBodySettings must run after each build.
  bd.propsDirty = true;
  bd.proxiesDirty = true;
}

void WorldImpl::SetMass(BodyData& bd) {
  const float mass = bd.rigidbody->mass_;
  // 0.1 × mass matches a solid sphere of radius 0.5: 2/5 × mass × 0.25. It gives a body without a
  // shape a finite resistance to torque.
  btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a body without colliders: a small sphere
  const btCollisionShape* shape = bd.rb->getCollisionShape();
  if (shape != &emptyShape) shape->calculateLocalInertia(mass, inertia);
  bd.rb->setMassProps(mass, inertia);
  bd.rb->updateInertiaTensor();
}

void WorldImpl::ApplyBodySettings(BodyData& bd, float dt) {
  Rigidbody& r = *bd.rigidbody;
  btRigidBody& rb = *bd.rb;
  if (!r.isKinematic_) SetMass(bd);
  // Bullet's damping depends on the step length. That is why `dampingStep` is remembered and Sync
  // calls this again when dt changes.
  rb.setDamping(BulletDamping(r.drag_, dt), BulletDamping(r.angularDrag_, dt));
  const btVector3 lf = ToBt(r.LinearFactor()), af = ToBt(r.AngularFactor());
  rb.setLinearFactor(lf);
  rb.setAngularFactor(af);
  // Scaling the current velocities as well stops a body at once along an axis whose factor has
  // become 0.
  rb.setLinearVelocity(rb.getLinearVelocity() * lf);
  rb.setAngularVelocity(rb.getAngularVelocity() * af);
  int flags = rb.getFlags();
  if (r.useGravity_ && !r.isKinematic_) {
    rb.setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(sim.getGravity());
  } else {
    // Both lines are needed: the flag keeps a later sim.setGravity from reaching this body, and
    // the zero removes the gravity it already has.
    rb.setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  // Extents come from the bounding box of the whole shape in its own frame. Half extents (0.5,
  // 0.1, 0.5) give inner = 0.1, so moves beyond 0.05 per step are swept with a sphere of radius
  // 0.09. A threshold of 0 turns sweeping off.
  if (r.detection_ != CollisionDetectionMode::Discrete && rb.getCollisionShape() != &emptyShape) {
    btVector3 lo, hi;
    rb.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = (hi - lo) * 0.5f;
    const float inner = std::max(kMinExtent, std::min({half.x(), half.y(), half.z()}));
    // Sweep when a step moves the body by more than half its thinnest extent, with a sphere
    // that fits inside its shapes.
    rb.setCcdMotionThreshold(0.5f * inner);
    rb.setCcdSweptSphereRadius(0.9f * inner);  // compound children sweep spheres of their own
  } else {
    rb.setCcdMotionThreshold(0);
    rb.setCcdSweptSphereRadius(0);
  }
  bd.dampingStep = dt;
  bd.propsDirty = false;
}

// Brings the query side in line with the simulated body, triggers included. The bounds are updated
// one by one because the query world is never stepped.
void WorldImpl::PlaceProxies(BodyData& bd) {
  const btTransform t = Pivot(bd);
  for (ColliderData* cd : bd.colliders) {
    cd->proxy.setWorldTransform(t * cd->frame);
    query.updateSingleAabb(&cd->proxy);
  }
}

// Moves a static collider without rebuilding it, which is enough as long as its scale and settings
// are unchanged.
void WorldImpl::PlaceProxy(ColliderData& cd) {
  cd.proxy.setWorldTransform(cd.frame);
  query.updateSingleAabb(&cd.proxy);
  if (cd.fixed) {
    cd.fixed->setWorldTransform(cd.frame);
    sim.updateSingleAabb(cd.fixed.get());
  }
}

void WorldImpl::PushBody(BodyData& bd) {
  if (!bd.inWorld) return;
  Rigidbody& r = *bd.rigidbody;
  btRigidBody& rb = *bd.rb;
  if (r.pendingForce_ != Vec3::zero || r.pendingTorque_ != Vec3::zero) {
    // Forces added before the body was first simulated.
    rb.applyCentralForce(ToBt(r.pendingForce_));
    rb.applyTorque(ToBt(r.pendingTorque_));
    r.pendingForce_ = r.pendingTorque_ = Vec3::zero;
    rb.activate();
  }
  bool moved = false;
  // A requested move takes precedence over a transform changed by code: the branch for the latter
  // is not looked at in the same sync.
  if (r.hasMovePosition_ || r.hasMoveRotation_) {
    // Starts from the present pivot, so a request for position alone keeps the rotation and the
    // reverse. The target is meant for the object's pivot and is turned into the simulated frame
    // through `offset` below.
    btTransform t = Pivot(bd);
    if (r.hasMovePosition_) t.setOrigin(ToBt(r.movePosition_));
    if (r.hasMoveRotation_) t.setRotation(ToBt(r.moveRotation_));
    t = t * bd.offset;
    r.hasMovePosition_ = r.hasMoveRotation_ = false;
    if (r.isKinematic_) {
      rb.setWorldTransform(t);  // Bullet derives the sweep velocity from the previous pose
      bd.writeBackMove = true;
    } else {
      rb.setCenterOfMassTransform(t);
      rb.activate(true);
    }
    moved = true;
  } else if (!SamePose(bd.current, bd.pose)) {
    // A pose with NaN or infinity never reaches Bullet, where it would spread to whatever the body
    // touches. `poseWarned` limits the message to one for this registration of the body.
    if (Finite(bd.current)) {
      rb.setCenterOfMassTransform(ToBt(bd.current.p, bd.current.q) * bd.offset);
      if (!r.isKinematic_) rb.activate(true);
      moved = true;
    } else if (!bd.poseWarned) {
      Log::Error("Rigidbody transform is not finite; the body keeps its last pose", r.name());
      bd.poseWarned = true;
    }
    bd.pose = bd.current;
  }
  if (moved) {
    bd.lastPulled = rb.getWorldTransform();
    sim.updateSingleAabb(&rb);
  }
  if (moved || bd.proxiesDirty) {
    PlaceProxies(bd);
    bd.proxiesDirty = false;
  }
}

// Brings both worlds up to date with the scene. Body poses are read first because colliders use
// their body's scale; colliders come next and mark the bodies whose shape is affected; only then
// are bodies built, configured and placed.
void WorldImpl::Sync(float dt) {
  // A call made while a sync is under way returns at once, since the loops below rely on
  // half-updated entries.
  if (syncing) return;
  syncing = true;
  const Vector3 g = Physics::gravity();
  if (g != gravity) {
    gravity = g;
    sim.setGravity(ToBt(g));
  }
  if (SettingsRevision() != settingsRevision) {
    // The collision matrix changed: every pair is filtered again.
    settingsRevision = SettingsRevision();
    // Known pairs are not filtered again by themselves. Rebuilding removes and adds the objects,
    // so their pairs are found and filtered anew.
    for (auto& cd : colliders) cd->dirty = true;
  }
  for (auto& bd : bodies) {
    bd->current = WorldPose(bd->rigidbody->transform());
    // The body's frame carries no scale, so a new scale has to be built into the shapes of its
    // colliders.
    if (bd->current.s != bd->pose.s)
      for (ColliderData* cd : bd->colliders) cd->dirty = true;
  }
  for (std::size_t i = 0; i < colliders.size(); ++i) {
    ColliderData& cd = *colliders[i];
    BodyData* nearest = nullptr;
    const Pose pose = ColliderPose(cd, &nearest);
    const Vector3 worldScale = nearest ? nearest->current.s * pose.s : pose.s;
    // Whatever alters the shape, the owner or the filtering needs a full rebuild. A change of pose
    // alone takes the cheaper branch below, which keeps the shape.
    const bool rebuild = cd.dirty || !cd.built || nearest != cd.body || worldScale != cd.scale ||
                         cd.collider->layer() != cd.layer || cd.collider->isTrigger() != cd.isTrigger;
    if (rebuild) {
      if (!Finite(pose) || !Finite(worldScale)) {
        Log::Error("Collider transform is not finite; the collider is left out until it is", cd.collider->name());
        DetachFromSimulation(cd);
        if (cd.built) query.removeCollisionObject(&cd.proxy);
        cd.built = false;
        // Stays dirty, so each later sync tries again and the collider returns once its transform
        // is finite.
        cd.dirty = true;
        continue;
      }
      Rebuild(cd, nearest, pose, worldScale);
    } else if (!SamePose(pose, cd.pose)) {
      cd.pose = pose;
      cd.frame = ShapeFrame(cd.desc, pose, nearest ? nearest->current.s : Vector3(1.f));
      if (nearest) {
        // A solid collider that moved within its body shifts a compound child or the centre of
        // mass, so the body is rebuilt; for a trigger it is enough to place the proxy again.
        if (!cd.isTrigger) DropCompound(*nearest);
        nearest->proxiesDirty = true;
      } else {
        PlaceProxy(cd);
      }
    }
  }
  for (auto& bd : bodies) {
    // This order matters: BuildBody creates the Bullet body and sets `propsDirty`, the settings
    // need that body and its final shape, and PushBody skips a body that is not in the world.
    if (bd->structureDirty) BuildBody(*bd);
    if (bd->propsDirty || bd->dampingStep != dt) ApplyBodySettings(*bd, dt);
    PushBody(*bd);
  }
  pending = false;
  syncing = false;
}

void WorldImpl::PrepareQuery() {
  // Passing the last step's length keeps `dampingStep` equal, so a sync caused by a query does not
  // reapply the settings of every body.
  if (pending || Physics::autoSyncTransforms()) Sync(lastStep);
}

// ---- step -------------------------------------------------------------------------------------

void WorldImpl::Pull() {
  for (auto& bdp : bodies) {
    BodyData& bd = *bdp;
    if (!bd.inWorld) continue;
    Transform* tr = bd.rigidbody->transform();
    if (bd.rigidbody->isKinematic_) {
      // For a kinematic body the transform is normally the source, not the result. It is written
      // only after a requested move, which so far exists in Bullet alone.
      if (bd.writeBackMove) {
        const btTransform pivot = Pivot(bd);
        tr->SetPositionAndRotation(FromBt(pivot.getOrigin()), FromBt(pivot.getRotation()));
        // Read back from the transform instead of using the pivot: conversion through the parents
        // can change the last bits, and SamePose would then take the difference for a move by
        // code.
        bd.pose = WorldPose(tr);
        bd.writeBackMove = false;
      }
      continue;
    }
    // A body that did not move, such as a sleeping one, costs no transform write and no proxy
    // update.
    if (bd.rb->getWorldTransform() == bd.lastPulled) continue;
    bd.lastPulled = bd.rb->getWorldTransform();
    const btTransform pivot = Pivot(bd);
    tr->SetPositionAndRotation(FromBt(pivot.getOrigin()), FromBt(pivot.getRotation()));
    bd.pose = WorldPose(tr);
    PlaceProxies(bd);
  }
}

void WorldImpl::Step(float dt) {
  lastStep = dt;
  ++stepIndex;
  if (!colliders.empty() || !bodies.empty()) {
    Sync(dt);
    // With 0 substeps Bullet takes exactly one step of length dt and does no interpolation of its
    // own.
    sim.stepSimulation(dt, 0, dt);
    Pull();
  }
  // Runs even without any collider left, because removed ones may still have exits to deliver.
  UpdateTriggers();
  DeliverTriggers();
}

bool WorldImpl::Touching(btCollisionObject& a, btCollisionObject& b) {
  return ShapesOverlap(*a.getCollisionShape(), a.getWorldTransform(), *b.getCollisionShape(), b.getWorldTransform());
}

// Finds the trigger pairs that touch now and compares them with those of the last step. Pairs only
// in `active` exit, pairs only in `found` enter, pairs in both stay.
void WorldImpl::UpdateTriggers() {
  found.clear();
  if (!colliders.empty()) {
    query.computeOverlappingPairs();
    btBroadphasePairArray& pairs = query.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
      btBroadphaseProxy* p0 = pairs[i].m_pProxy0;
      btBroadphaseProxy* p1 = pairs[i].m_pProxy1;
      auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
      auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
      ColliderData* a = ColliderOf(o0);
      ColliderData* b = ColliderOf(o1);
      // The cached pair may date from before a change of body, layer or trigger flag, so the rule
      // is applied again.
      if (!a || !b || !WantsTriggerPair(*a, *b)) continue;
      // The broadphase works with enlarged boxes and may keep pairs that have drifted apart. The
      // true boxes are tested first, as the exact shape test costs more.
      if (!TestAabbAgainstAabb2(p0->m_aabbMin, p0->m_aabbMax, p1->m_aabbMin, p1->m_aabbMax)) continue;
      if (!Touching(*o0, *o1)) continue;
      // Broadphase order is arbitrary. With the lower serial first, a pair seen as (7, 3) now and
      // (3, 7) before has one key, and does not appear as an exit plus an enter.
      if (a->serial > b->serial) std::swap(a, b);
      found.push_back(TriggerPair{a->serial, b->serial, a->collider, b->collider, a->id, b->id});
    }
    std::sort(found.begin(), found.end());
  }
  events.clear();
  std::size_t i = 0, j = 0;
  // Walks two sorted lists in step, which is why `found` was sorted above. With A < B < C, active
  // {A, B} and found {B, C} give exit A, stay B, enter C.
  while (i < active.size() || j < found.size()) {
    if (j == found.size() || (i < active.size() && active[i] < found[j])) {
      events.push_back({active[i++], TriggerKind::Exit});
    } else if (i == active.size() || found[j] < active[i]) {
      events.push_back({found[j++], TriggerKind::Enter});
    } else {
      events.push_back({found[j], TriggerKind::Stay});
      ++i;
      ++j;
    }
  }
  if (!pendingExits.empty()) {
    // The events above are in pair order already; the pending exits (a few) are put in order by
    // insertion and merged in, ties keeping the events first: the order a stable sort of both
    // would give, without the buffer it allocates.
    auto before = [](const TriggerEvent& a, const TriggerEvent& b) {
      // Events of one pair are ordered by the numeric value of TriggerKind, so reordering that
      // enum changes the order of delivery.
      if (!a.pair.SameKey(b.pair)) return a.pair < b.pair;
      return static_cast<int>(a.kind) < static_cast<int>(b.kind);
    };
    exitEvents.clear();
    for (const TriggerPair& p : pendingExits) {
      const TriggerEvent exit{p, TriggerKind::Exit};
      auto at = exitEvents.end();
      while (at != exitEvents.begin() && before(exit, *(at - 1))) --at;
      exitEvents.insert(at, exit);
    }
    pendingExits.clear();
    mergedEvents.clear();
    std::size_t e = 0, x = 0;
    while (e < events.size() || x < exitEvents.size()) {
      if (x == exitEvents.size() || (e < events.size() && !before(exitEvents[x], events[e])))
        mergedEvents.push_back(events[e++]);
      else
        mergedEvents.push_back(exitEvents[x++]);
    }
    events.swap(mergedEvents);
  }
  // The touching pairs become the base for the next comparison. The swap also hands the old buffer
  // to `found` for reuse.
  active.swap(found);
}

// Sends each event to both sides, the lower serial first. Hooks may disable or destroy colliders,
// bodies and components, so the code rechecks ids and `data_` between calls and looks at a stored
// pointer only after its id proved alive.
void WorldImpl::DeliverTriggers() {
  for (std::size_t e = 0; e < events.size(); ++e) {
    const TriggerEvent ev = events[e];
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? ev.pair.lo : ev.pair.hi;
      const ObjectId selfId = side == 0 ? ev.pair.loId : ev.pair.hiId;
      Collider* other = side == 0 ? ev.pair.hi : ev.pair.lo;
      const ObjectId otherId = side == 0 ? ev.pair.hiId : ev.pair.loId;
      if (!Object::IsAlive(selfId)) continue;
      const std::uint64_t selfSerial = side == 0 ? ev.pair.loSerial : ev.pair.hiSerial;
      const std::uint64_t otherSerial = side == 0 ? ev.pair.hiSerial : ev.pair.loSerial;
      // A side switched off before its enter was delivered may be switched on again before the
      // pair's exit: it must not get that exit.
      if (!self->data_) {
        // This side missed its enter. The entry makes the matching exit at the next step disappear
        // for it, so that no receiver sees an exit without an enter.
        if (ev.kind == TriggerKind::Enter) unannounced.push_back({selfSerial, otherSerial, stepIndex});
        continue;
      }
      if (ev.kind == TriggerKind::Exit) {
        auto it = std::find_if(unannounced.begin(), unannounced.end(), [&](const Unannounced& u) {
          return u.receiver == selfSerial && u.other == otherSerial;
        });
        if (it != unannounced.end()) {
          unannounced.erase(it);
          continue;
        }
      }
      // Receivers are gathered before any hook runs, because a hook can change the component
      // lists. A component added by a hook does not get this event.
      receivers.clear();
      const SceneObject* go = self->sceneObject();
      const auto add = [this](const SceneObject* g) {
        for (const auto& c : g->components())
          if (c.get() != g->transform()) receivers.emplace_back(c->id(), c.get());
      };
      add(go);
      // A collider on a child of the body's object reports to both objects; if they are the same,
      // its components are listed only once.
      if (self->data_->body && self->data_->body->owner != go) add(self->data_->body->owner);
      bool called = false;
      for (const auto& [rid, rc] : receivers) {
        // An earlier receiver may have switched this collider off or destroyed it; the remaining
        // ones then hear nothing more of this event.
        if (!Object::IsAlive(selfId) || !self->data_) break;
        const bool otherAlive = Object::IsAlive(otherId);
        // Enter and stay make no sense once the other collider is gone. An exit is still sent,
        // with null in place of a destroyed collider.
        if (ev.kind != TriggerKind::Exit && (!otherAlive || !other->data_)) break;
        if (!Object::IsAlive(rid)) continue;
        called = true;
        Collider* arg = otherAlive ? other : nullptr;
        Component* c = rc;
        switch (ev.kind) {
          case TriggerKind::Enter: Engine::Guard(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(arg); }); break;
          case TriggerKind::Stay: Engine::Guard(c, "OnTriggerStay", [&] { c->OnTriggerStay(arg); }); break;
          case TriggerKind::Exit: Engine::Guard(c, "OnTriggerExit", [&] { c->OnTriggerExit(arg); }); break;
        }
      }
      // Nobody received this enter, for instance because a hook on the first side removed the
      // other collider, so its exit is to be swallowed too.
      if (ev.kind == TriggerKind::Enter && !called && Object::IsAlive(selfId))
        unannounced.push_back({selfSerial, otherSerial, stepIndex});
    }
  }
  events.clear();
  // An entry lives until the end of the following step: one made in step 10 can cancel an exit in
  // step 11 and is then dropped.
  std::erase_if(unannounced, [this](const Unannounced& u) { return u.step < stepIndex; });
}

// ---- queries ----------------------------------------------------------------------------------

template <class Fn>
void WorldImpl::ForEachCandidate(const btVector3& aabbMin, const btVector3& aabbMax, Fn&& fn) {
  const btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
  // Bullet's broadphase keeps two trees, one for recently moved objects and one for settled ones;
  // a query has to visit both.
  for (const btDbvt& tree : queryBroadphase.m_sets) {
    if (!tree.m_root) continue;
    // The stack is a shared member that keeps its capacity, so `fn` must not start another walk.
    nodeStack.clear();
    nodeStack.push_back(tree.m_root);
    while (!nodeStack.empty()) {
      const btDbvtNode* n = nodeStack.back();
      nodeStack.pop_back();
      if (!Intersect(n->volume, volume)) continue;
      if (n->isinternal()) {
        nodeStack.push_back(n->childs[0]);
        nodeStack.push_back(n->childs[1]);
        continue;
      }
      auto* proxy = static_cast<btBroadphaseProxy*>(n->data);
      // The tree's boxes are enlarged, so the proxy's own box decides whether `fn` is called.
      if (!TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, aabbMin, aabbMax)) continue;
      fn(ColliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject)));
    }
  }
}

// Turns an infinite distance into a finite one that still passes everything: the farthest corner
// of the broadphase bounds plus 1. Bounds of -10 to 10 on each axis seen from the origin give
// about 17.3 + 1 = 18.3. Bits 0, 1 and 2 of `corner` pick the high x, y and z.
float WorldImpl::QueryReach(const Vector3& from) const {
  if (colliders.empty()) return 0.f;
  btVector3 lo, hi;
  queryBroadphase.getBroadphaseAabb(lo, hi);
  const Vector3 l = FromBt(lo), h = FromBt(hi);
  float reach = 0.f;
  for (int corner = 0; corner < 8; ++corner) {
    Vector3 c{corner & 1 ? h.x : l.x, corner & 2 ? h.y : l.y, corner & 4 ? h.z : l.z};
    reach = std::max(reach, Vec3::Distance(from, c));
  }
  return reach + 1.f;
}

void WorldImpl::CollectRay(const Vector3& origin, const Vector3& dir, float distance, std::uint32_t mask,
                           bool hitTriggers, bool all, std::vector<QueryHit>& out) {
  if (std::isinf(distance)) distance = QueryReach(origin);
  // Also turns away NaN and negative distances. `dir` has to be of unit length, since hit
  // distances are computed as fraction × distance.
  if (!(distance > 0.f)) return;
  struct Collector : btCollisionWorld::RayResultCallback {
    WorldImpl* world;
    std::uint32_t mask;
    bool hitTriggers, all;
    btVector3 from, to;
    float distance;
    std::vector<QueryHit>* out;
    bool needsCollision(btBroadphaseProxy* p) const override {
      return Accept(world->ColliderOf(static_cast<btCollisionObject*>(p->m_clientObject)), mask, hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      QueryHit hit{world->ColliderOf(r.m_collisionObject), r.m_hitFraction * distance, FromBt(from.lerp(to, r.m_hitFraction)),
                   Vec3::Normalized(FromBt(n))};
      m_collisionObject = r.m_collisionObject;
      // For all hits the closest fraction stays at 1, so Bullet goes on reporting; they arrive
      // unsorted. For a single hit the fraction shrinks, farther objects are cut off, and a nearer
      // one replaces the entry.
      if (all) {
        out->push_back(hit);
      } else {
        if (out->empty()) out->push_back(hit);
        else out->front() = hit;
        m_closestHitFraction = r.m_hitFraction;
      }
      return m_closestHitFraction;
    }
  } cb;
  cb.world = this;
  cb.mask = mask;
  cb.hitTriggers = hitTriggers;
  cb.all = all;
  cb.from = ToBt(origin);
  cb.to = ToBt(origin + dir * distance);
  cb.distance = distance;
  cb.out = &out;
  query.rayTest(cb.from, cb.to, cb);
}

void WorldImpl::CollectBoxCast(const Vector3& center, const Vector3& half, const Quaternion& orientation,
                               const Vector3& dir, float distance, std::uint32_t mask, bool hitTriggers,
                               std::vector<QueryHit>& out) {
  const Vector3 h = glm::max(half, Vector3(kMinExtent));
  btBoxShape box(ToBt(h));
  box.setMargin(std::min(kBoxMargin, 0.5f * MinComponent(h)));
  // Adds the box's half diagonal to the reach from its centre, leaving room for the box's own
  // size.
  if (std::isinf(distance)) distance = QueryReach(center) + Vec3::Magnitude(h);
  const btTransform from = ToBt(center, orientation);
  const btTransform to = ToBt(center + dir * distance, orientation);
  btVector3 lo, hi, lo2, hi2;
  box.getAabb(from, lo, hi);
  box.getAabb(to, lo2, hi2);
  lo.setMin(lo2);
  hi.setMax(hi2);
  // The sweep lies inside the box that spans it in the cast's own frame: candidates outside it
  // are skipped before the (costly) sweep.
  const ShapeCore startCore = BoxCore(ToBt(h), from);
  // Expressed in the box's own frame, the travel widens each half extent by half its length on
  // that axis. Half extents (1, 1, 1) and a travel of (4, 0, 0) give (3, 1, 1) centred 2 along,
  // covering -1 to 5. A diagonal travel gets too large a box, so this can only rule candidates
  // out.
  const btVector3 travel = quatRotate(ToBt(Quat::Inverse(orientation)), ToBt(dir * distance));
  const btVector3 sweptHalf = ToBt(h) + travel.absolute() * 0.5f;
  const ShapeCore sweptCore = BoxCore(sweptHalf, btTransform(from.getRotation(), from.getOrigin() + ToBt(dir * distance) * 0.5f));
  ForEachCandidate(lo, hi, [&](ColliderData* cd) {
    if (!Accept(cd, mask, hitTriggers)) return;
    const ShapeCore target = CoreOf(*cd->shape, cd->proxy.getWorldTransform());
    if (CoresOverlap(startCore, target)) {
      out.push_back({cd, 0.f, center, -dir});
      return;
    }
    // With zero distance only the overlap at the start counts, and this point ends the work for
    // the candidate.
    if (!(distance > 0.f) || !CoresOverlap(sweptCore, target)) return;
    if (target.kind == ShapeCore::Kind::Box) {
      btScalar fraction;
      btVector3 normal;
      if (!SweepBoxBox(startCore, ToBt(dir * distance), target, fraction, normal)) return;
      const btVector3 at = from.getOrigin() + ToBt(dir * distance) * fraction;
      // The hit point is the target's point nearest to the moving box's centre at first contact,
      // one choice where faces or edges meet over an area.
      out.push_back({cd, fraction * distance, FromBt(ClosestPointOnBox(target, at)), FromBt(normal)});
      return;
    }
    SweepCallback cb;
    // Spheres and capsules go through Bullet's own convex sweep, against this one proxy only.
    btCollisionWorld::objectQuerySingle(&box, from, to, &cd->proxy, cd->shape.get(), cd->proxy.getWorldTransform(), cb, 0);
    if (!cb.hit) return;
    Vector3 n = Vec3::Normalized(FromBt(cb.normal));
    // Makes the normal face against the cast, as in the box branch, whichever side Bullet
    // reported.
    if (Vec3::Dot(n, dir) > 0.f) n = -n;
    out.push_back({cd, cb.fraction * distance, FromBt(cb.point), n});
  });
}

void WorldImpl::CollectOverlap(btCollisionShape& shape, const btTransform& at, std::uint32_t mask, bool hitTriggers,
                               std::vector<ColliderData*>& out) {
  // A temporary object that joins no world; it only lets Touching treat the query shape like a
  // collider. Hits are added in tree order.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(at);
  btVector3 lo, hi;
  shape.getAabb(at, lo, hi);
  ForEachCandidate(lo, hi, [&](ColliderData* cd) {
    if (Accept(cd, mask, hitTriggers) && Touching(probe, cd->proxy)) out.push_back(cd);
  });
}

}  // namespace physics_detail

// ---- system -----------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() {
  physics_detail::RouteBulletAllocations();
  impl_ = std::make_unique<physics_detail::WorldImpl>();
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::PhysicsStep(float fixedDelta) { impl_->Step(fixedDelta); }

std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
// Counts both worlds, so a static solid collider counts twice and a static trigger once. A body
// with two solid colliders gives 1 + 2 = 3.
std::size_t PhysicsWorld::bulletObjectCount() const {
  return static_cast<std::size_t>(impl_->sim.getNumCollisionObjects() + impl_->query.getNumCollisionObjects());
}
std::size_t PhysicsWorld::triggerPairCount() const { return impl_->active.size(); }

PhysicsWorld* PhysicsWorld::Find() {
  Engine* e = Engine::TryCurrent();
  return e ? e->FindSystem<PhysicsWorld>() : nullptr;
}

}  // namespace engine
