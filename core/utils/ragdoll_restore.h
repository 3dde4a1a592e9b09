#pragma once
// Shared body of the ragdoll tools: saves and restores the local pose of every body of a
// hierarchy and switches body and collider settings for all of them, with or without the root.
// The bodies and colliders are fetched once, on first use (active ones, in hierarchy order); a
// body added later is not part of the ragdoll.
#include <cstddef>
#include <vector>

#include "engine/math/math.h"
#include "engine/object/component.h"
#include "engine/object/scene_object.h"
#include "engine/object/object.h"
#include "engine/scene/transform.h"

namespace Corvo::Utils {

// Traits supply: static void ResetVelocity(Body&), static void SetKinematic(Body&, bool),
// static void SetIsTrigger(Collider&, bool).
template <class Body, class Collider, class Traits>
class RagdollRestore : public engine::Behaviour {
 public:
  void Save() {
    const auto& all = bodies();
    transforms_.assign(all.size(), {});
    positions_.assign(all.size(), engine::Vector3(0));
    rotations_.assign(all.size(), engine::Quat::identity);
    for (std::size_t i = 0; i < all.size(); ++i) {
      Body* b = all[i].Get();
      if (!b) continue;
      engine::Transform* t = b->transform();
      transforms_[i] = t;
      positions_[i] = t->localPosition();
      rotations_[i] = t->localRotation();
    }
  }
  void RestoreWithRoot() { Restore(false); }
  void RestoreWithoutRoot() { Restore(true); }

  void ResetVelocityWithRoot() { ForBodies(false, [](Body& b) { Traits::ResetVelocity(b); }); }
  void ResetVelocityWithoutRoot() { ForBodies(true, [](Body& b) { Traits::ResetVelocity(b); }); }
  void SetKinematicWithRoot(bool k) { ForBodies(false, [k](Body& b) { Traits::SetKinematic(b, k); }); }
  void SetKinematicWithoutRoot(bool k) { ForBodies(true, [k](Body& b) { Traits::SetKinematic(b, k); }); }
  void SetLayerWithRoot(int layer) { ForBodies(false, [layer](Body& b) { b.sceneObject()->SetLayer(layer); }); }
  void SetLayerWithoutRoot(int layer) { ForBodies(true, [layer](Body& b) { b.sceneObject()->SetLayer(layer); }); }
  void SetIsTriggerWithRoot(bool t) { ForColliders(false, t); }
  void SetIsTriggerWithoutRoot(bool t) { ForColliders(true, t); }

  // The body and collider on this object (none when absent), fetched on first use.
  Body* rootBody() {
    if (!rootBodyFetched_) {
      cachedRootBody_ = Get<Body>();
      rootBodyFetched_ = true;
    }
    return cachedRootBody_.Get();
  }
  Collider* rootCollider() {
    if (!rootColliderFetched_) {
      cachedRootCollider_ = Get<Collider>();
      rootColliderFetched_ = true;
    }
    return cachedRootCollider_.Get();
  }
  const std::vector<engine::Ref<Body>>& bodies() {
    if (!bodiesFetched_) {
      for (Body* b : GetAllInChildren<Body>(false)) cachedBodies_.emplace_back(b);
      bodiesFetched_ = true;
    }
    return cachedBodies_;
  }
  const std::vector<engine::Ref<Collider>>& colliders() {
    if (!collidersFetched_) {
      for (Collider* c : GetAllInChildren<Collider>(false)) cachedColliders_.emplace_back(c);
      collidersFetched_ = true;
    }
    return cachedColliders_;
  }

  [[nodiscard]] const std::vector<engine::Ref<engine::Transform>>& transforms() const { return transforms_; }
  [[nodiscard]] const std::vector<engine::Vector3>& positions() const { return positions_; }
  [[nodiscard]] const std::vector<engine::Quaternion>& rotations() const { return rotations_; }

 protected:
  template <class Fn>
  void ForBodies(bool skipRoot, Fn&& fn) {
    Body* root = skipRoot ? rootBody() : nullptr;
    for (const auto& ref : bodies()) {
      Body* b = ref.Get();
      if (b && (!root || b != root)) fn(*b);
    }
  }

 private:
  void Restore(bool skipRoot) {
    const engine::Transform* own = transform();
    for (std::size_t i = 0; i < transforms_.size(); ++i) {
      engine::Transform* t = transforms_[i].Get();
      if (!t || (skipRoot && t == own)) continue;
      t->SetLocalPosition(positions_[i]);
      t->SetLocalRotation(rotations_[i]);
    }
  }
  void ForColliders(bool skipRoot, bool trigger) {
    Collider* root = skipRoot ? rootCollider() : nullptr;
    for (const auto& ref : colliders()) {
      Collider* c = ref.Get();
      if (c && (!root || c != root)) Traits::SetIsTrigger(*c, trigger);
    }
  }

  std::vector<engine::Ref<engine::Transform>> transforms_;
  std::vector<engine::Vector3> positions_;
  std::vector<engine::Quaternion> rotations_;
  engine::Ref<Body> cachedRootBody_;
  engine::Ref<Collider> cachedRootCollider_;
  std::vector<engine::Ref<Body>> cachedBodies_;
  std::vector<engine::Ref<Collider>> cachedColliders_;
  bool rootBodyFetched_ = false;
  bool rootColliderFetched_ = false;
  bool bodiesFetched_ = false;
  bool collidersFetched_ = false;
};

}  // namespace Corvo::Utils
