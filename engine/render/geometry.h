#pragma once
// Small geometric value types shared by rendering, the canvas and picking.
#include <cmath>

#include "engine/math/math.h"

namespace engine {

// A half-line: origin and unit direction.
struct Ray {
  Vector3 origin{0, 0, 0};
  Vector3 direction{0, 0, 1};
  [[nodiscard]] Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// An infinite plane through `point` with unit `normal`.
struct Plane {
  Vector3 normal{0, 0, 1};
  Vector3 point{0, 0, 0};
  // Distance along the ray to the plane; false when the ray is parallel to it or the plane lies
  // behind the origin.
  [[nodiscard]] bool Raycast(const Ray& ray, float& distance) const {
    float denom = glm::dot(normal, ray.direction);
    if (std::fabs(denom) < 1e-5f) return false;  // edge-on, within float rounding
    distance = glm::dot(normal, point - ray.origin) / denom;
    return distance >= 0.f;
  }
};

// Axis-aligned box given by centre and half size.
struct Bounds {
  Vector3 center{0, 0, 0};
  Vector3 extents{0, 0, 0};

  [[nodiscard]] static Bounds FromMinMax(const Vector3& min, const Vector3& max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }
  [[nodiscard]] Vector3 min() const { return center - extents; }
  [[nodiscard]] Vector3 max() const { return center + extents; }
  [[nodiscard]] Vector3 size() const { return extents * 2.f; }
  [[nodiscard]] bool Contains(const Vector3& p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
  }
  void Encapsulate(const Vector3& p) {
    Vector3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    *this = FromMinMax(lo, hi);
  }
  void Encapsulate(const Bounds& b) {
    Vector3 lo = glm::min(min(), b.min()), hi = glm::max(max(), b.max());
    *this = FromMinMax(lo, hi);
  }
  // The axis-aligned box around this box after an affine transform.
  [[nodiscard]] Bounds Transformed(const Matrix4x4& m) const {
    Vector3 c = Vector3(m * Vector4(center, 1.f));
    Vector3 e{0, 0, 0};
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 3; ++row) e[row] += std::fabs(m[col][row]) * extents[col];
    return {c, e};
  }
};

}  // namespace engine
