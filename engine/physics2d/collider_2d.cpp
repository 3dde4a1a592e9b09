/*
 * Finds the body a 2D collider belongs to and edits the outlines of a polygon collider. Indexed
 * path access shares one range check that throws, so the list must be sized with SetPathCount
 * before SetPath can fill it.
 */
#include "engine/physics2d/collider_2d.h"

#include <stdexcept>
#include <string>

#include "engine/object/scene_object.h"
#include "engine/physics2d/rigidbody_2d.h"

namespace engine {

Rigidbody2D* Collider2D::attachedRigidbody() const { return GetInParents<Rigidbody2D>(true); }

// Resizing can move or destroy paths, so a reference from GetPath must not be kept across this
// call.
void PolygonCollider2D::SetPathCount(int count) { paths_.resize(count > 0 ? static_cast<std::size_t>(count) : 0); }

namespace {
[[noreturn]] void BadPath(int index, int count) {
  throw std::out_of_range("PolygonCollider2D path index " + std::to_string(index) + " is outside [0, " +
                          std::to_string(count) + ")");
}
}  // namespace

// With a path count of 0 even index 0 throws, and so does points().
const std::vector<Vector2>& PolygonCollider2D::GetPath(int index) const {
  if (index < 0 || index >= pathCount()) BadPath(index, pathCount());
  return paths_[static_cast<std::size_t>(index)];
}

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
  if (index < 0 || index >= pathCount()) BadPath(index, pathCount());
  paths_[static_cast<std::size_t>(index)] = std::move(points);
}

std::size_t PolygonCollider2D::GetTotalPointCount() const {
  std::size_t n = 0;
  for (const auto& p : paths_) n += p.size();
  return n;
}

}  // namespace engine
