#include "core/utils/child_follower.h"

#include "engine/scene/transform.h"

namespace Corvo::Utils {

using engine::Quat::AngleAxis;
using engine::Transform;
using engine::Vector3;

void ChildFollower::SetChild(Transform* child) { child_ = child; }
Transform* ChildFollower::child() const { return child_.Get(); }

void ChildFollower::Save() {
  Transform* c = child_.Get();
  if (!c) return;
  originalLocalPosition_ = c->localPosition();
  originalLocalRotation_ = c->localRotation();
}

namespace {
// Turns t about its own position and `worldAxis` by `degrees`.
void TurnInPlace(Transform& t, const Vector3& worldAxis, float degrees) {
  t.SetRotation(AngleAxis(degrees, worldAxis) * t.rotation());
}
}  // namespace

void ChildFollower::Restore() {
  Transform* c = child_.Get();
  if (!c) return;
  Transform* self = transform();
  self->SetPosition(c->position());

  // Undo the saved local rotation on the child (z, then x, then y, as the Euler order applies
  // them in reverse), leaving the rotation this object must take.
  const Vector3 euler = engine::Quat::ToEuler(originalLocalRotation_);
  TurnInPlace(*c, c->forward(), -euler.z);
  TurnInPlace(*c, c->right(), -euler.x);
  TurnInPlace(*c, c->up(), -euler.y);
  self->SetRotation(c->rotation());

  const Vector3 p = originalLocalPosition_;
  self->SetPosition(self->position() - self->right() * p.x);
  self->SetPosition(self->position() - self->up() * p.y);
  self->SetPosition(self->position() - self->forward() * p.z);

  c->SetLocalRotation(originalLocalRotation_);
  c->SetLocalPosition(originalLocalPosition_);
}

}  // namespace Corvo::Utils
