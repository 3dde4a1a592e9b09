/*
 * Computes world values by recursing up the parent chain on each call and caches nothing, so a
 * change to an ancestor shows in the next read below it. World setters work backwards: they
 * convert the value into the parent's space and store it through the local setters. Hierarchy
 * edits move the owning pointer between a parent's child list and the scene's root list, keeping
 * stored sibling indices equal to list positions. SetParent finishes those edits before it
 * refreshes the active state and notifies components, since hooks may destroy objects.
 */
#include "engine/scene/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/object/scene_object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {
// Tells the components of `g` and of everything below it; a hook may destroy objects, so the
// walk is by index and stops below an object that is gone.
void NotifyParentChanged(SceneObject* g) {
  // Copied up front because g may dangle after a hook; only the id can still be checked then.
  const ObjectId id = g->id();
  for (size_t i = 0; i < g->components().size(); ++i) {
    Component* c = g->components()[i].get();
    Engine::Guard(c, "OnParentChanged", [&] { c->OnParentChanged(); });
    if (!Object::IsAlive(id)) return;
  }
  for (size_t i = 0; i < g->children().size(); ++i) {
    NotifyParentChanged(g->children()[i].get());
    if (!Object::IsAlive(id)) return;
  }
}
}  // namespace

Transform* Transform::parent() const {
  SceneObject* p = sceneObject()->parent();
  return p ? p->transform() : nullptr;
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (Transform* p = t->parent()) t = p;
  return const_cast<Transform*>(t);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  SceneObject* self = sceneObject();
  if (newParent == parent()) return;
  if (self->destroying_ || (newParent && newParent->sceneObject()->destroying_)) {
    // The teardown walks this hierarchy; moving objects into or out of it would hide them from it.
    Log::Error("SetParent during the destruction of the object or of the new parent; ignored", self->name());
    return;
  }
  // IsChildOf also accepts the object itself, so parenting to itself is refused here too.
  if (newParent && newParent->IsChildOf(this)) {
    Log::Error("SetParent would make an object its own ancestor; ignored", self->name());
    return;
  }
  // World values come from the parent chain, so they must be read before the object is detached.
  Vector3 worldPos{}, lossy{};
  Quaternion worldRot{};
  if (worldPositionStays) {
    worldPos = position();
    worldRot = rotation();
    lossy = lossyScale();
  }
  // Read while still attached: an object placed under a parent has a null scene_, as only roots
  // get it set here.
  Scene* scene = self->scene();
  auto owned = self->DetachFromOwner();
  if (newParent) {
    SceneObject* p = newParent->sceneObject();
    self->parent_ = p;
    self->scene_ = nullptr;
    // The size before push_back is the new last position: with three children already there, the
    // index is 3.
    self->siblingIndex_ = static_cast<std::uint32_t>(p->children_.size());
    p->children_.push_back(std::move(owned));
  } else {
    self->parent_ = nullptr;
    self->scene_ = scene;
    self->siblingIndex_ = static_cast<std::uint32_t>(scene->roots_.size());
    scene->roots_.push_back(std::move(owned));
  }
  ComponentIndex::TouchOrder();
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    // Divides the old world scale by the new parent's, per axis: 6 under a parent of 2 stores 3.
    // An axis where the parent's scale is almost zero keeps the world value undivided.
    Vector3 ps = newParent ? newParent->lossyScale() : Vector3(1);
    auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
    localScale_ = {div(lossy.x, ps.x), div(lossy.y, ps.y), div(lossy.z, ps.z)};
  }
  const ObjectId id = self->id();
  // A root has no parent to switch it off, hence true. The object may not outlive this call, so
  // its id is checked before notifying.
  self->RefreshActive(newParent ? newParent->sceneObject()->IsActiveInTree() : true);
  if (Object::IsAlive(id)) NotifyParentChanged(self);
}

int Transform::childCount() const { return static_cast<int>(sceneObject()->children().size()); }

Transform* Transform::GetChild(int index) const {
  const auto& c = sceneObject()->children();
  if (index < 0 || static_cast<size_t>(index) >= c.size()) return nullptr;
  return c[static_cast<size_t>(index)]->transform();
}

// Takes one name per pass: "a/b" finds child "a", then searches its children for "b". The first
// child with a matching name wins, with no return to a later namesake if the rest of the path
// fails. An empty path gives nullptr.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const auto& child : cur->sceneObject()->children())
      if (child->name() == part) {
        next = child->transform();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const { return static_cast<int>(sceneObject()->siblingIndex_); }

// Clamps the index, then moves the owning pointer. Since the insert follows the erase, `index` is
// the final position: moving A to 2 in A, B, C, D gives B, C, A, D.
void Transform::SetSiblingIndex(int index) {
  auto& list = sceneObject()->OwnerList();
  int cur = GetSiblingIndex();
  int n = static_cast<int>(list.size());
  if (index < 0) index = 0;
  if (index >= n) index = n - 1;
  if (index == cur) return;
  auto owned = std::move(list[static_cast<size_t>(cur)]);
  list.erase(list.begin() + cur);
  list.insert(list.begin() + index, std::move(owned));
  // Entries before the smaller of the two positions did not move, so their numbers still hold.
  SceneObject::Renumber(list, static_cast<std::size_t>(std::min(cur, index)));
  ComponentIndex::TouchOrder();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(sceneObject()->OwnerList().size()) - 1); }

bool Transform::IsChildOf(const Transform* other) const {
  if (!other) return false;
  for (const Transform* t = this; t; t = t->parent())
    if (t == other) return true;
  return false;
}

void Transform::DetachChildren() {
  while (childCount() > 0) GetChild(childCount() - 1)->SetParent(nullptr, true);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  // Uses localPosition() rather than the field because a RectTransform derives its position from
  // its layout.
  Matrix4x4 local = TRS(localPosition(), localRotation_, localScale_);
  if (Transform* p = parent()) return p->localToWorldMatrix() * local;
  return local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const {
  if (Transform* p = parent()) return p->TransformPoint(localPosition());
  return localPosition();
}

void Transform::SetPosition(const Vector3& p) {
  if (Transform* par = parent()) SetLocalPosition(par->InverseTransformPoint(p));
  else SetLocalPosition(p);
}

Quaternion Transform::rotation() const {
  // Normalising stops rounding errors from building up along the chain.
  if (Transform* p = parent()) return Quat::Normalized(p->rotation() * localRotation_);
  return localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
  // Cancelling the parent's rotation first makes parent * local come out as q again.
  if (Transform* p = parent()) SetLocalRotation(Quat::Inverse(p->rotation()) * q);
  else SetLocalRotation(q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

// Multiplies scales per axis and ignores rotations, so it is only approximate when a rotated child
// sits under an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
  if (Transform* p = parent()) return p->lossyScale() * localScale_;
  return localScale_;
}

// A w of 1 lets the matrix translation apply to points; the vector versions pass 0, which drops
// translation but keeps rotation and scale.
Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return Vector3(worldToLocalMatrix() * Vector4(p, 1.f)); }
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0.f)); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const { return Vector3(worldToLocalMatrix() * Vector4(v, 0.f)); }

// In Self space the offset is rotated but not scaled, so its length is in world units even under a
// scaled parent.
void Transform::Translate(const Vector3& d, Space space) {
  if (space == Space::World) SetPosition(position() + d);
  else SetPosition(position() + TransformDirection(d));
}

// Multiplying on the right turns about the object's own axes, on the left about the world axes.
void Transform::Rotate(const Vector3& eulers, Space space) {
  Quaternion q = Quat::Euler(eulers);
  if (space == Space::Self) SetLocalRotation(localRotation_ * q);
  else SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
  if (space == Space::Self) SetLocalRotation(localRotation_ * Quat::AngleAxis(degrees, axis));
  else SetRotation(Quat::AngleAxis(degrees, axis) * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  Vector3 d = target - position();
  // A target within about 1e-6 units gives no usable direction, so the rotation is left as it is.
  if (Vec3::SqrMagnitude(d) < 1e-12f) return;
  SetRotation(Quat::LookRotation(d, worldUp));
}

}  // namespace engine
