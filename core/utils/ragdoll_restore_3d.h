#pragma once
// Ragdoll tools for a hierarchy of 3D rigid bodies and colliders; the 3D form can also switch the
// active state of every body's object.
#include "core/utils/ragdoll_restore.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace Corvo::Utils {

struct RagdollTraits3D {
  static void ResetVelocity(engine::Rigidbody& b) {
    b.SetVelocity(engine::Vec3::zero);
    b.SetAngularVelocity(engine::Vec3::zero);
  }
  static void SetKinematic(engine::Rigidbody& b, bool k) { b.SetIsKinematic(k); }
  static void SetIsTrigger(engine::Collider& c, bool t) { c.SetIsTrigger(t); }
};

class RagdollRestore3D : public RagdollRestore<engine::Rigidbody, engine::Collider, RagdollTraits3D> {
 public:
  // The active state of every body's object (the root body's own object included or skipped).
  void SetActiveWithRoot(bool active) { ForBodies(false, [active](engine::Rigidbody& b) { b.sceneObject()->SetActive(active); }); }
  void SetActiveWithoutRoot(bool active) { ForBodies(true, [active](engine::Rigidbody& b) { b.sceneObject()->SetActive(active); }); }
};

}  // namespace Corvo::Utils
