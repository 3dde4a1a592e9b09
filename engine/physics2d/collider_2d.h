#pragma once
// 2D colliders as data: trigger flag, offset and shape. Nothing simulates or queries them; they
// carry what the 2D tools set (trigger switches, polygon paths built from meshes).
#include <cstddef>
#include <vector>

#include "engine/math/math.h"
#include "engine/object/component.h"

namespace engine {

class Rigidbody2D;

class Collider2D : public Behaviour {
 public:

  [[nodiscard]] bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger) { isTrigger_ = trigger; }
  [[nodiscard]] const Vector2& offset() const { return offset_; }
  void SetOffset(const Vector2& o) { offset_ = o; }
  // The body this collider belongs to: the nearest Rigidbody2D on its object or an ancestor.
  [[nodiscard]] Rigidbody2D* attachedRigidbody() const;

 private:
  bool isTrigger_ = false;
  Vector2 offset_{0, 0};
};

class BoxCollider2D final : public Collider2D {
 public:
  [[nodiscard]] const Vector2& size() const { return size_; }
  void SetSize(const Vector2& s) { size_ = s; }

 private:
  Vector2 size_{1, 1};
};

class CircleCollider2D final : public Collider2D {
 public:
  [[nodiscard]] float radius() const { return radius_; }
  void SetRadius(float r) { radius_ = r; }

 private:
  float radius_ = 0.5f;
};

// A collider made of closed paths, each an outline in the object's local x/y. A new collider has
// one empty path.
class PolygonCollider2D final : public Collider2D {
 public:
  PolygonCollider2D() : paths_(1) {}

  [[nodiscard]] int pathCount() const { return static_cast<int>(paths_.size()); }
  // Grows with empty paths or drops the last ones; negative counts are treated as 0.
  void SetPathCount(int count);
  // Throws std::out_of_range for an index outside [0, pathCount).
  [[nodiscard]] const std::vector<Vector2>& GetPath(int index) const;
  void SetPath(int index, std::vector<Vector2> points);
  // Total points over every path.
  [[nodiscard]] std::size_t GetTotalPointCount() const;
  // Path 0, the common single-outline case.
  [[nodiscard]] const std::vector<Vector2>& points() const { return GetPath(0); }

 private:
  std::vector<std::vector<Vector2>> paths_;
};

}  // namespace engine
