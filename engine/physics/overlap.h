#pragma once
// Internal to engine/physics: exact overlap tests for the shapes the physics world builds.
//
// Every shape is reduced to a core and a radius: a box is its full box (radius 0), a sphere its
// centre point, a capsule its axis segment (radius = its radius). Two shapes overlap when the
// distance between their cores is at most the sum of their radii, so touching counts. Box-box
// pairs use the separating-axis test, point and segment pairs closed formulas, segment-box pairs
// GJK between the segment and the full box; none of them allocates.
#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

struct ShapeCore {
  enum class Kind { Box, Segment, Other };
  Kind kind = Kind::Other;
  btVector3 half{0, 0, 0};  // box half extents
  btVector3 a{0, 0, 0};     // segment ends in world space (equal for a sphere)
  btVector3 b{0, 0, 0};
  btScalar radius = 0;
  btTransform frame = btTransform::getIdentity();  // box frame
  const btCollisionShape* shape = nullptr;         // for the general fallback
};

[[nodiscard]] ShapeCore CoreOf(const btCollisionShape& shape, const btTransform& frame);
[[nodiscard]] ShapeCore BoxCore(const btVector3& half, const btTransform& frame);
[[nodiscard]] bool CoresOverlap(const ShapeCore& a, const ShapeCore& b);

// Linear sweep of box `moving` by `travel` against box `target` (no rotation), by separating
// axes: false when they never touch within the sweep. On a hit, `fraction` in [0, 1] is the share
// of `travel` done at first contact and `normal` the target's surface normal facing the mover.
[[nodiscard]] bool SweepBoxBox(const ShapeCore& moving, const btVector3& travel, const ShapeCore& target,
                               btScalar& fraction, btVector3& normal);
// The point of a box nearest to `p` (p itself when inside).
[[nodiscard]] btVector3 ClosestPointOnBox(const ShapeCore& box, const btVector3& p);

inline bool ShapesOverlap(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                          const btTransform& tb) {
  return CoresOverlap(CoreOf(a, ta), CoreOf(b, tb));
}

}  // namespace engine::physics_detail
