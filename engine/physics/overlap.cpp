/*
 * Decides whether two convex shapes touch, and when a moving box first meets another. CoreOf turns
 * a Bullet shape and its transform into a ShapeCore, and CoresOverlap picks the test from the two
 * kinds, with General as the fallback for kinds that have no test of their own. SweepBoxBox and
 * ClosestPointOnBox work on box cores directly. The functions keep no state between calls, but a
 * core made by CoreOf points to its shape, which must outlive it.
 */
#include "engine/physics/overlap.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {
namespace {

constexpr btScalar kParallelSlack = 1e-6f;  // keeps near-parallel edge axes from giving false separations

// Tries 15 candidate axes (three face normals of each box, nine edge cross products) and stops at
// the first with a gap. Comparisons are strict, so two aligned cubes of half extent 0.5 with
// centres 1 apart count as overlapping.
bool BoxBox(const ShapeCore& p, const ShapeCore& q) {
  const btMatrix3x3& A = p.frame.getBasis();
  const btMatrix3x3& B = q.frame.getBasis();
  btScalar R[3][3], AbsR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // R expresses q's axes in p's frame. The signed values project the centre offset; the
      // absolute ones project the half extents.
      R[i][j] = A.getColumn(i).dot(B.getColumn(j));
      AbsR[i][j] = std::fabs(R[i][j]) + kParallelSlack;
    }
  const btVector3 d = q.frame.getOrigin() - p.frame.getOrigin();
  const btScalar t[3] = {d.dot(A.getColumn(0)), d.dot(A.getColumn(1)), d.dot(A.getColumn(2))};
  const btVector3& ea = p.half;
  const btVector3& eb = q.half;
  for (int i = 0; i < 3; ++i) {
    const btScalar rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
    if (std::fabs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const btScalar ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
    if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + eb[j]) return false;
  }
  // Axes A_i x B_j.
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // The extents along the two crossed edges drop out: for i = 0, j = 2 only ea[1], ea[2],
      // eb[0] and eb[1] count. For parallel edges both sides of the test shrink towards zero, and
      // the slack in AbsR keeps rounding from looking like a gap.
      const btScalar ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
      const btScalar rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
      if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

// Clamps in the box's frame, so a point inside gives 0. With half extents of 1, local (3, 0.5, 0)
// clamps to (1, 0.5, 0) and gives 4.
btScalar PointBoxDistance2(const btVector3& point, const ShapeCore& box) {
  const btVector3 local = box.frame.invXform(point);
  btVector3 clamped = local;
  for (int i = 0; i < 3; ++i) clamped[i] = std::clamp(local[i], -box.half[i], box.half[i]);
  return (local - clamped).length2();
}

// Squared distance between segments p1-q1 and p2-q2 (closest points of two segments).
btScalar SegmentSegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2) {
  const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
  constexpr btScalar eps = 1e-12f;
  btScalar s = 0, t = 0;
  // The threshold applies to squared lengths; a segment this short is treated as a point, which
  // avoids dividing by a or e near zero.
  if (a <= eps && e <= eps) return r.length2();
  if (a <= eps) {
    t = std::clamp(f / e, btScalar(0), btScalar(1));
  } else {
    const btScalar c = d1.dot(r);
    if (e <= eps) {
      s = std::clamp(-c / a, btScalar(0), btScalar(1));
    } else {
      const btScalar b = d1.dot(d2), denom = a * e - b * b;
      // Parallel segments have no unique closest pair, so s = 0 is taken and t follows from it.
      s = denom > eps ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
      t = (b * s + f) / e;
      // Once t is clamped to an end, the old s is no longer optimal and is solved again for that
      // end. For (0,0,0)-(2,0,0) against (3,1,0)-(3,5,0), t = -0.25 becomes 0, s becomes 1 and the
      // result is 2.
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, btScalar(0), btScalar(1));
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
      }
    }
  }
  return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

// GJK between the full box (no margin) and the segment; true when they come within `radius`.
bool SegmentBox(const ShapeCore& seg, const ShapeCore& box) {
  btBoxShape full(box.half);
  full.setMargin(0);
  const btVector3 mid = (seg.a + seg.b) * 0.5f;
  const btVector3 axis = seg.b - seg.a;
  const btScalar len = axis.length();
  // The segment as a capsule along y whose radius is its margin: GJK without margins sees the
  // segment only.
  btCapsuleShape segment(std::max(seg.radius, btScalar(1e-4f)), len);
  btTransform t;
  t.setIdentity();
  t.setOrigin(mid);
  // A segment of almost no length has no direction to normalise, so the identity rotation stays.
  if (len > 1e-9f) {
    btVector3 up(0, 1, 0), along = axis / len;
    t.setRotation(shortestArcQuatNormalize2(up, along));
  }
  btGjkEpaSolver2::sResults res;
  // GJK needs a nonzero starting direction, so coinciding centres fall back to the x axis.
  const btVector3 guess = box.frame.getOrigin() - mid;
  if (!btGjkEpaSolver2::Distance(&full, box.frame, &segment, t, guess.fuzzyZero() ? btVector3(1, 0, 0) : guess, res))
    return true;  // the cores interpenetrate
  return res.distance <= seg.radius;
}

// A missing or non-convex shape counts as not overlapping. Distance measures the shapes without
// margins, so these are added back in the comparison.
bool General(const ShapeCore& p, const ShapeCore& q) {
  if (!p.shape || !q.shape || !p.shape->isConvex() || !q.shape->isConvex()) return false;
  btGjkEpaSolver2::sResults res;
  const auto* a = static_cast<const btConvexShape*>(p.shape);
  const auto* b = static_cast<const btConvexShape*>(q.shape);
  if (!btGjkEpaSolver2::Distance(a, p.frame, b, q.frame, btVector3(1, 0, 0), res)) return true;
  return res.distance <= a->getMargin() + b->getMargin();
}

}  // namespace

bool SweepBoxBox(const ShapeCore& p, const btVector3& travel, const ShapeCore& q, btScalar& fraction,
                 btVector3& normal) {
  const btMatrix3x3& A = p.frame.getBasis();
  const btMatrix3x3& B = q.frame.getBasis();
  const btVector3 d = q.frame.getOrigin() - p.frame.getOrigin();
  btScalar enter = 0, leave = 1;
  btVector3 enterAxis(0, 0, 0);
  btScalar enterSide = 0;
  // Along axis L the gap s(t) = d·L - t·travel·L must stay within ±(rA + rB) while overlapping.
  auto axis = [&](const btVector3& L) {
    const btScalar len2 = L.length2();
    if (len2 < 1e-10f) return true;  // parallel edges: no axis here
    const btScalar ra = p.half[0] * std::fabs(A.getColumn(0).dot(L)) + p.half[1] * std::fabs(A.getColumn(1).dot(L)) +
                        p.half[2] * std::fabs(A.getColumn(2).dot(L));
    const btScalar rb = q.half[0] * std::fabs(B.getColumn(0).dot(L)) + q.half[1] * std::fabs(B.getColumn(1).dot(L)) +
                        q.half[2] * std::fabs(B.getColumn(2).dot(L));
    const btScalar r = ra + rb, s0 = d.dot(L), w = travel.dot(L);
    // No relative motion along this axis: the boxes either overlap on it for the whole sweep or
    // never do.
    if (std::fabs(w) < 1e-12f) return std::fabs(s0) <= r;
    // For half extents of 0.5, an offset of 3 and a travel of 4 along x, r = 1 and the boxes
    // overlap on this axis from t = 0.5 to t = 1. The length of L cancels out of these ratios, so
    // only the stored axis needs normalising.
    btScalar t0 = (s0 - r) / w, t1 = (s0 + r) / w;
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) {
      enter = t0;
      enterAxis = L / std::sqrt(len2);
      enterSide = s0 - w * t0;  // > 0: the target lies on the +L side at contact
    }
    leave = std::min(leave, t1);
    // The boxes touch only while the intervals of the tested axes share a time, so an entry later
    // than the earliest exit rules out a hit.
    return enter <= leave;
  };
  for (int i = 0; i < 3; ++i)
    if (!axis(A.getColumn(i)) || !axis(B.getColumn(i))) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!axis(A.getColumn(i).cross(B.getColumn(j)))) return false;
  if (enterAxis.isZero()) return false;  // overlapping from the start: not a sweep hit
  fraction = enter;
  normal = enterSide > 0 ? -enterAxis : enterAxis;
  return true;
}

btVector3 ClosestPointOnBox(const ShapeCore& box, const btVector3& p) {
  btVector3 local = box.frame.invXform(p);
  for (int i = 0; i < 3; ++i) local[i] = std::clamp(local[i], -box.half[i], box.half[i]);
  return box.frame(local);
}

// shape stays null, so pairing this core with one of kind Other reports no overlap.
ShapeCore BoxCore(const btVector3& half, const btTransform& frame) {
  ShapeCore c;
  c.kind = ShapeCore::Kind::Box;
  c.half = half;
  c.frame = frame;
  return c;
}

ShapeCore CoreOf(const btCollisionShape& shape, const btTransform& frame) {
  ShapeCore c;
  c.shape = &shape;
  c.frame = frame;
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      c.kind = ShapeCore::Kind::Box;
      c.half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      c.kind = ShapeCore::Kind::Segment;
      c.a = c.b = frame.getOrigin();
      c.radius = static_cast<const btSphereShape&>(shape).getRadius();
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& cap = static_cast<const btCapsuleShape&>(shape);
      // getHalfHeight leaves out the caps, so a and b are the cap centres: radius 0.5 and half
      // height 0.5 put them 1 apart in a capsule 2 long.
      const btVector3 axis = frame.getBasis().getColumn(cap.getUpAxis()) * cap.getHalfHeight();
      c.kind = ShapeCore::Kind::Segment;
      c.a = frame.getOrigin() - axis;
      c.b = frame.getOrigin() + axis;
      c.radius = cap.getRadius();
      break;
    }
    default:
      break;
  }
  return c;
}

bool CoresOverlap(const ShapeCore& p, const ShapeCore& q) {
  using K = ShapeCore::Kind;
  if (p.kind == K::Box && q.kind == K::Box) return BoxBox(p, q);
  if (p.kind == K::Segment && q.kind == K::Segment) {
    const btScalar r = p.radius + q.radius;
    return SegmentSegmentDistance2(p.a, p.b, q.a, q.b) <= r * r;
  }
  if (p.kind == K::Other || q.kind == K::Other) return General(p, q);
  // The earlier returns leave exactly one segment and one box, in either order.
  const ShapeCore& seg = p.kind == K::Segment ? p : q;
  const ShapeCore& box = p.kind == K::Box ? p : q;
  if (seg.a == seg.b) return PointBoxDistance2(seg.a, box) <= seg.radius * seg.radius;
  return SegmentBox(seg, box);
}

}  // namespace engine::physics_detail
