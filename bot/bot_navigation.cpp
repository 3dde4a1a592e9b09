/*
 * Turns a start and a goal on the ground into a walking direction. Steer first tries the straight
 * line with Clear; only when that is obstructed does it reuse path_ or rebuild it through Plan,
 * and then it aims at a waypoint. Plan resets the grid arrays and fixes origin_, while Blocked
 * fills in cells as the search touches them, so Blocked and Centre depend on the grid Plan set up
 * last. Heights are dropped: distances and directions lie in the x-z plane.
 */
#include "bot/bot_navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/loop/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/settings/game_layers.h"

namespace app {

using engine::Vector3;

namespace {

// Shared by the side rays in Clear and the sphere in Blocked, so both tests judge the same 0.9 m
// wide body.
constexpr float kBodyRadius = 0.45f;  // the character's half width, with a little room
constexpr float kEyeHeight = 1.f;

// What the character bumps into: the layers its own layer collides with, itself left out (it walks
// through the vans, for one).
std::uint32_t SolidLayers() {
  const int player = Brightfold::GameLayers::kPlayerLayer;
  return engine::Physics::GetLayerCollisionMask(player) & engine::Physics::kDefaultRaycastLayers & ~(1u << player);
}

Vector3 Flat(Vector3 v) {
  v.y = 0.f;
  return v;
}

}  // namespace

void BotNavigation::Reset() {
  path_.clear();
  plannedAt_ = -1.0;
}

// Casts three parallel rays, one along the middle and one along each edge of the body. They run at
// world height kEyeHeight whatever from.y is, so the ground is taken to lie at y = 0.
bool BotNavigation::Clear(const Vector3& from, const Vector3& to) const {
  const Vector3 d = Flat(to - from);
  const float length = engine::Vec3::Magnitude(d);
  if (length < 1e-4f) return true;
  const Vector3 dir = d / length;
  const Vector3 side = engine::Vec3::Cross(engine::Vec3::up, dir) * kBodyRadius;
  const Vector3 eye = Flat(from) + Vector3(0.f, kEyeHeight, 0.f);
  for (const Vector3& start : {eye, eye + side, eye - side})
    if (engine::Physics::Raycast(start, dir, length, SolidLayers(), engine::QueryTriggerInteraction::Ignore)) return false;
  return true;
}

Vector3 BotNavigation::Centre(int x, int z) const {
  return origin_ + Vector3((static_cast<float>(x) + 0.5f) * kCellSize, 0.f, (static_cast<float>(z) + 0.5f) * kCellSize);
}

bool BotNavigation::Blocked(int x, int z) {
  // Each cell is tested at most once per plan: Plan sets all to -1 and the first query stores the
  // answer.
  std::int8_t& b = blocked_[static_cast<std::size_t>(z * kCells + x)];
  if (b < 0) {
    static thread_local std::vector<engine::Collider*> hits;
    const Vector3 c = Centre(x, z) + Vector3(0.f, kEyeHeight, 0.f);
    b = engine::Physics::OverlapSphereNonAlloc(c, kBodyRadius, hits, SolidLayers(),
                                               engine::QueryTriggerInteraction::Ignore) > 0
            ? 1
            : 0;
  }
  return b == 1;
}

bool BotNavigation::Plan(const Vector3& from, const Vector3& to) {
  plannedFor_ = to;
  plannedAt_ = engine::Time::time();
  path_.clear();
  const std::size_t n = static_cast<std::size_t>(kCells) * kCells;
  blocked_.assign(n, -1);
  cost_.assign(n, std::numeric_limits<float>::max());
  from_.assign(n, -1);
  open_.clear();
  // The grid is centred on the middle of the way.
  const Vector3 mid = Flat((from + to) * 0.5f);
  // The grid spans 80 * 0.5 = 40 m, so the ends fit while they are under 40 m apart on each axis.
  // With the goal 30 m away along x, the ends lie 5 m and 35 m from the corner, in columns 10 and
  // 70.
  origin_ = mid - Vector3(kCells * kCellSize * 0.5f, 0.f, kCells * kCellSize * 0.5f);
  auto cellOf = [&](const Vector3& p, int& x, int& z) {
    // Floor before the cast: truncation would turn -0.2 into cell 0 and accept a point outside the
    // grid.
    x = static_cast<int>(std::floor((p.x - origin_.x) / kCellSize));
    z = static_cast<int>(std::floor((p.z - origin_.z) / kCellSize));
    return x >= 0 && z >= 0 && x < kCells && z < kCells;
  };
  int sx, sz, gx, gz;
  if (!cellOf(from, sx, sz) || !cellOf(to, gx, gz)) return false;
  const int start = sz * kCells + sx, goal = gz * kCells + gx;
  // Both end cells count as free even when a collider overlaps them; otherwise a goal close to a
  // wall could not be entered.
  blocked_[static_cast<std::size_t>(start)] = 0;
  blocked_[static_cast<std::size_t>(goal)] = 0;
  auto heuristic = [&](int c) {
    const float dx = std::abs(static_cast<float>(c % kCells - gx)), dz = std::abs(static_cast<float>(c / kCells - gz));
    // Diagonal steps first, then straight ones: 3 cells by 1 gives (3 + 0.414) * 0.5 = 1.71 m,
    // which never exceeds the real cost of the moves below.
    return (std::max(dx, dz) + 0.41421356f * std::min(dx, dz)) * kCellSize;
  };
  // A binary heap on (cost + heuristic), smallest first.
  auto worse = [&](int a, int b) {
    return cost_[static_cast<std::size_t>(a)] + heuristic(a) > cost_[static_cast<std::size_t>(b)] + heuristic(b);
  };
  cost_[static_cast<std::size_t>(start)] = 0.f;
  open_.push_back(start);
  while (!open_.empty()) {
    std::pop_heap(open_.begin(), open_.end(), worse);
    const int c = open_.back();
    open_.pop_back();
    if (c == goal) break;
    const int cx = c % kCells, cz = c / kCells;
    for (int dz = -1; dz <= 1; ++dz) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx == 0 && dz == 0) continue;
        const int x = cx + dx, z = cz + dz;
        if (x < 0 || z < 0 || x >= kCells || z >= kCells || Blocked(x, z)) continue;
        if (dx != 0 && dz != 0 && (Blocked(cx + dx, cz) || Blocked(cx, cz + dz))) continue;  // no corner cutting
        const int next = z * kCells + x;
        const float step = (dx != 0 && dz != 0 ? 1.41421356f : 1.f) * kCellSize;
        const float cost = cost_[static_cast<std::size_t>(c)] + step;
        if (cost >= cost_[static_cast<std::size_t>(next)]) continue;
        cost_[static_cast<std::size_t>(next)] = cost;
        from_[static_cast<std::size_t>(next)] = c;
        open_.push_back(next);
        std::push_heap(open_.begin(), open_.end(), worse);
      }
    }
  }
  if (from_[static_cast<std::size_t>(goal)] < 0 && goal != start) return false;
  // Follows the predecessors back from the goal and leaves out the start cell, so the list is
  // reversed afterwards.
  for (int c = goal; c != start && c >= 0; c = from_[static_cast<std::size_t>(c)])
    path_.push_back(Centre(c % kCells, c / kCells));
  std::reverse(path_.begin(), path_.end());
  // The last waypoint becomes the exact goal, which can be about 0.35 m from its cell's centre.
  if (!path_.empty()) path_.back() = Flat(to);
  return true;
}

Vector3 BotNavigation::Steer(const Vector3& from, const Vector3& to) {
  const Vector3 straight = engine::Vec3::Normalized(Flat(to - from));
  if (Clear(from, to)) {
    // With the path dropped, the next obstruction plans afresh instead of following old waypoints.
    path_.clear();
    return straight;
  }
  const bool stale = plannedAt_ < 0.0 || engine::Time::time() - plannedAt_ > 0.5 ||
                     engine::Vec3::Magnitude(Flat(to - plannedFor_)) > 0.5f || path_.empty();
  if (stale && !Plan(from, to)) return straight;
  // Waypoints already reached are dropped; the farthest of the next few in plain sight is the aim.
  while (path_.size() > 1 && engine::Vec3::Magnitude(Flat(path_.front() - from)) < kCellSize) path_.erase(path_.begin());
  Vector3 aim = path_.front();
  const std::size_t lookAhead = std::min<std::size_t>(path_.size(), 8);
  // Tests indices 7 down to 1 for a full look-ahead, which bounds the ray casts; waypoint 0 is the
  // untested fallback.
  for (std::size_t i = lookAhead; i-- > 1;)
    if (Clear(from, path_[i])) {
      aim = path_[i];
      break;
    }
  const Vector3 d = Flat(aim - from);
  return engine::Vec3::Magnitude(d) < 1e-4f ? straight : engine::Vec3::Normalized(d);
}

}  // namespace app
