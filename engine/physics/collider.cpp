/*
 * Keeps the settings of box, sphere and capsule colliders and passes their changes to the physics
 * world. `data_` is the link: the world sets it when OnEnable registers the collider and clears it
 * on removal, and apart from OnEnable the code here calls the world only while it is set. Setters
 * validate, clamp and store, then call ShapeChanged, which just marks the collider dirty; the
 * world reads shape() again at its next sync.
 */
#include "engine/physics/collider.h"

#include <cmath>
#include <string>

#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/object/scene_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

namespace engine {

// RemoveCollider clears `data_`, so after a normal OnDisable this does nothing. It matters for a
// collider destroyed while still registered, whose entry would otherwise point at freed memory.
Collider::~Collider() {
  if (data_) data_->world->RemoveCollider(data_);
}

void Collider::OnEnable() { Engine::Current().System<PhysicsWorld>().impl().AddCollider(this); }

void Collider::OnDisable() {
  if (data_) data_->world->RemoveCollider(data_);
}

void Collider::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (data_) data_->world->MarkColliderDirty(data_);
}

// Searches from its own object up to the root and skips disabled bodies, so turning off the
// nearest one hands the collider to the next enabled body above it.
Rigidbody* Collider::attachedRigidbody() const {
  for (const SceneObject* g = sceneObject(); g; g = g->parent())
    for (const auto& c : g->components())
      if (ComponentIndex::IsKind<Rigidbody>(c.get()))
        if (auto* r = static_cast<Rigidbody*>(c.get()); r->isActiveAndEnabled()) return r;
  return nullptr;
}

Bounds Collider::bounds() const {
  if (!data_) return {};
  data_->world->PrepareQuery();
  // PrepareQuery may run a sync that rebuilds this collider, or leaves it out because its
  // transform is not finite. Only a built one has a shape and a proxy to measure.
  if (!data_ || !data_->built) return {};
  btVector3 lo, hi;
  data_->shape->getAabb(data_->proxy.getWorldTransform(), lo, hi);
  return Bounds::FromMinMax(physics_detail::FromBt(lo), physics_detail::FromBt(hi));
}

bool Collider::CheckFinite(const char* property, float value) const {
  if (std::isfinite(value)) return true;
  Log::Error(std::string("Collider ") + property + " must be a finite number; the value is ignored", name());
  return false;
}

bool Collider::CheckFinite(const char* property, const Vector3& v) const {
  // Stops at the first bad component, so a vector of three NaNs logs one error.
  return CheckFinite(property, v.x) && CheckFinite(property, v.y) && CheckFinite(property, v.z);
}

// ---- box ---------------------------------------------------------------------------------------

void BoxCollider::SetCenter(const Vector3& c) {
  if (!CheckFinite("center", c) || c == center_) return;
  center_ = c;
  ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& s) {
  if (!CheckFinite("size", s)) return;
  // Clamped before the comparison: setting (1, -2, 1) twice stores (1, 0, 1) once and marks the
  // collider dirty once.
  Vector3 v = glm::max(s, Vector3(0.f));
  if (v == size_) return;
  size_ = v;
  ShapeChanged();
}

ColliderShape BoxCollider::shape() const {
  ColliderShape d;
  d.kind = ColliderShape::Kind::Box;
  d.center = center_;
  d.size = size_;
  return d;
}

// ---- sphere ------------------------------------------------------------------------------------

void SphereCollider::SetCenter(const Vector3& c) {
  if (!CheckFinite("center", c) || c == center_) return;
  center_ = c;
  ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
  if (!CheckFinite("radius", r)) return;
  r = std::max(r, 0.f);
  if (r == radius_) return;
  radius_ = r;
  ShapeChanged();
}

ColliderShape SphereCollider::shape() const {
  ColliderShape d;
  d.kind = ColliderShape::Kind::Sphere;
  d.center = center_;
  d.radius = radius_;
  return d;
}

// ---- capsule -----------------------------------------------------------------------------------

void CapsuleCollider::SetCenter(const Vector3& c) {
  if (!CheckFinite("center", c) || c == center_) return;
  center_ = c;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
  if (!CheckFinite("radius", r)) return;
  r = std::max(r, 0.f);
  if (r == radius_) return;
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  if (!CheckFinite("height", h)) return;
  h = std::max(h, 0.f);
  if (h == height_) return;
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) {
    Log::Error("CapsuleCollider direction must be 0 (x), 1 (y) or 2 (z): " + std::to_string(axis), name());
    return;
  }
  if (axis == direction_) return;
  direction_ = axis;
  ShapeChanged();
}

ColliderShape CapsuleCollider::shape() const {
  ColliderShape d;
  d.kind = ColliderShape::Kind::Capsule;
  d.center = center_;
  d.radius = radius_;
  d.height = height_;
  d.direction = direction_;
  return d;
}

}  // namespace engine
