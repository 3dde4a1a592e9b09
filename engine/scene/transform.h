#pragma once
// Transform: position, rotation and scale of a SceneObject relative to its parent, and the
// hierarchy in sibling order. World values are computed from the parent chain on demand.
#include <string_view>

#include "engine/math/math.h"
#include "engine/object/component.h"

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
 public:
  // This transform as a RectTransform, or nullptr (cheaper than a dynamic_cast on hot paths).
  [[nodiscard]] virtual RectTransform* AsRect() { return nullptr; }
  [[nodiscard]] virtual const RectTransform* AsRect() const { return nullptr; }

  // Hierarchy
  [[nodiscard]] Transform* parent() const;
  [[nodiscard]] Transform* root() const;
  // Reparents; with worldPositionStays the world position, rotation and (approximately) scale are
  // kept, else the local values are kept. A null parent makes the object a root of its scene.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  [[nodiscard]] int childCount() const;
  [[nodiscard]] Transform* GetChild(int index) const;  // nullptr when out of range
  // Direct child by name, or a path of names separated by '/'.
  [[nodiscard]] Transform* Find(std::string_view nameOrPath) const;
  [[nodiscard]] int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  [[nodiscard]] bool IsChildOf(const Transform* other) const;  // true for itself too
  void DetachChildren();

  // Local values
  [[nodiscard]] Vector3 localPosition() const { return LocalPositionValue(); }
  virtual void SetLocalPosition(const Vector3& p) { localPosition_ = p; }
  [[nodiscard]] const Quaternion& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) { localRotation_ = Quat::Normalized(q); }
  [[nodiscard]] const Vector3& localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) { localScale_ = s; }
  [[nodiscard]] Vector3 localEulerAngles() const { return Quat::ToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quat::Euler(e)); }

  // World values
  [[nodiscard]] Vector3 position() const;
  void SetPosition(const Vector3& p);
  [[nodiscard]] Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  [[nodiscard]] Vector3 eulerAngles() const { return Quat::ToEuler(rotation()); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quat::Euler(e)); }
  [[nodiscard]] Vector3 lossyScale() const;
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  [[nodiscard]] Vector3 forward() const { return rotation() * Vec3::forward; }
  [[nodiscard]] Vector3 right() const { return rotation() * Vec3::right; }
  [[nodiscard]] Vector3 up() const { return rotation() * Vec3::up; }
  // Turns to look along `f` with world up.
  void SetForward(const Vector3& f) { SetRotation(Quat::LookRotation(f, Vec3::up)); }
  void SetRight(const Vector3& r) { SetRotation(Quat::FromToRotation(Vec3::right, r)); }
  void SetUp(const Vector3& u) { SetRotation(Quat::FromToRotation(Vec3::up, u)); }

  // Conversions
  [[nodiscard]] Matrix4x4 localToWorldMatrix() const;
  [[nodiscard]] Matrix4x4 worldToLocalMatrix() const;
  [[nodiscard]] Vector3 TransformPoint(const Vector3& p) const;
  [[nodiscard]] Vector3 InverseTransformPoint(const Vector3& p) const;
  [[nodiscard]] Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  [[nodiscard]] Vector3 InverseTransformDirection(const Vector3& d) const { return Quat::Inverse(rotation()) * d; }
  [[nodiscard]] Vector3 TransformVector(const Vector3& v) const;
  [[nodiscard]] Vector3 InverseTransformVector(const Vector3& v) const;

  // Motion helpers
  void Translate(const Vector3& d, Space space = Space::Self);
  void Rotate(const Vector3& eulers, Space space = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vec3::up);
  void LookAt(const Transform& target, const Vector3& worldUp = Vec3::up) { LookAt(target.position(), worldUp); }

 protected:
  virtual Vector3 LocalPositionValue() const { return localPosition_; }
  Vector3 localPosition_{0, 0, 0};

 private:
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
};

}  // namespace engine
