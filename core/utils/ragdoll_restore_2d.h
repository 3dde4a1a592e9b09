#pragma once
// Ragdoll tools for a hierarchy of 2D rigid bodies and 2D colliders.
#include "core/utils/ragdoll_restore.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigidbody_2d.h"

namespace Corvo::Utils {

struct RagdollTraits2D {
  static void ResetVelocity(engine::Rigidbody2D& b) {
    b.SetVelocity({0.f, 0.f});
    b.SetAngularVelocity(0.f);
  }
  static void SetKinematic(engine::Rigidbody2D& b, bool k) { b.SetIsKinematic(k); }
  static void SetIsTrigger(engine::Collider2D& c, bool t) { c.SetIsTrigger(t); }
};

class RagdollRestore2D : public RagdollRestore<engine::Rigidbody2D, engine::Collider2D, RagdollTraits2D> {};

}  // namespace Corvo::Utils
