#pragma once
// Where the play bot steers to reach a point on the ground without walking into what is solid for
// the character (walls, the bodies of places: the layers its own collides with), straight on
// while the way is clear, else along a path
// found on a grid of half-metre cells around the character (A*, eight neighbours), each cell
// blocked when a sphere of the character's size at its centre overlaps a solid collider. The path
// is planned again when the goal moves, every half second (vans drive) and when none was found;
// the character heads for the farthest of the next waypoints it can walk to in a straight line.
// Once warm a frame allocates nothing: the grid and the path keep their storage.
#include <cstdint>
#include <vector>

#include "engine/math/math.h"

namespace app {

class BotNavigation {
 public:
  // The flat unit direction to walk from `from` towards `to`.
  engine::Vector3 Steer(const engine::Vector3& from, const engine::Vector3& to);
  // Forgets the path (a new level).
  void Reset();

 private:
  static constexpr int kCells = 80;         // per side
  static constexpr float kCellSize = 0.5f;  // metres

  [[nodiscard]] bool Clear(const engine::Vector3& from, const engine::Vector3& to) const;
  [[nodiscard]] bool Blocked(int x, int z);
  [[nodiscard]] engine::Vector3 Centre(int x, int z) const;
  bool Plan(const engine::Vector3& from, const engine::Vector3& to);

  engine::Vector3 origin_{0, 0, 0};  // the grid's lower corner
  engine::Vector3 plannedFor_{0, 0, 0};
  double plannedAt_ = -1.0;
  std::vector<std::int8_t> blocked_;  // -1 not looked at, 0 free, 1 blocked
  std::vector<float> cost_;
  std::vector<int> from_;
  std::vector<int> open_;
  std::vector<engine::Vector3> path_;  // waypoints, next first
};

}  // namespace app
