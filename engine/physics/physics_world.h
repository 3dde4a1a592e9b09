#pragma once
// PhysicsWorld: the engine system that owns the Bullet simulation. Created by the first collider
// or body that is enabled (Engine::Current().System<PhysicsWorld>()).
//
// One physics step, PhysicsStep(fixedDelta), run by the frame loop after the OnPhysicsStep hooks:
//  1. Settings: gravity and collision-matrix changes are applied.
//  2. Structure: colliders and bodies enabled or changed since the last step are built; every
//     collider is re-attached to its nearest enabled body if the hierarchy changed.
//  3. Push: a body or static collider whose transform was moved by code is placed at its new
//     pose; pending MovePosition/MoveRotation are applied.
//  4. Simulate: one Bullet step of exactly fixedDelta (no sub-steps, no interpolation).
//  5. Pull: each moved dynamic body's pose is written to its transform.
//  6. Triggers: every pair of colliders of which one is a trigger and at least one belongs to a
//     body (not the same body), on layers that collide, is tested for exact overlap (touching
//     counts). Pairs found now and not at the last step get OnTriggerEnter, pairs found at both
//     OnTriggerStay, pairs found last time but not now (or whose other collider was disabled,
//     deactivated or destroyed since) OnTriggerExit.
//
// Message order: pairs in ascending order of (lower collider serial, higher collider serial);
// for one pair an exit comes before an enter. For each pair the lower-serial collider's side is
// served first, then the other: a side is every component (disabled behaviours included) of the
// collider's object, then, when the body sits on another object, every component of the body's
// object, in component order. A side whose collider has been disabled or destroyed gets nothing;
// an exit whose other collider has been destroyed passes nullptr. A side that missed a pair's
// enter because the other collider left while messages were delivered misses its exit too.
// Hooks run through Engine::Guard from a snapshot of the receivers, each re-checked for liveness
// just before its call, so handlers may destroy, deactivate or move objects.
//
// Overlaps are exact: Bullet's broadphase proposes candidate pairs and each is decided by an exact
// test of the two shapes (separating axes for boxes, closed forms for spheres and capsules).
//
// Bullet objects belong to their components: they are created at the next step (or query) after
// the component is enabled and freed when it is disabled or destroyed. Bullet allocates through
// the global operator new.
//
// Steady state allocates nothing, except when two multi-collider bodies (compounds) start or stop
// touching something, where Bullet's compound algorithms allocate.
#include <cstddef>
#include <memory>

#include "engine/loop/engine.h"

namespace engine {

namespace physics_detail {
struct WorldImpl;
}

class PhysicsWorld final : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  void PhysicsStep(float fixedDelta) override;

  // Registered (enabled and active) colliders and bodies.
  [[nodiscard]] std::size_t colliderCount() const;
  [[nodiscard]] std::size_t bodyCount() const;
  // Bullet collision objects alive in the simulation and the query world.
  [[nodiscard]] std::size_t bulletObjectCount() const;
  // Trigger pairs overlapping at the last step.
  [[nodiscard]] std::size_t triggerPairCount() const;

  [[nodiscard]] physics_detail::WorldImpl& impl() { return *impl_; }

  // The running engine's world, or nullptr when there is none.
  [[nodiscard]] static PhysicsWorld* Find();

 private:
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace engine
