/*
 * Scrolls a row of tiles sideways and moves a tile that passes the threshold to the opposite end,
 * so a few tiles act as an endless strip. objects_ holds the tiles in their starting order, while
 * moveables_ holds them in their current order, leftmost at the front. OnCreate sorts both and
 * saves the tiles for ResetBackground, so the tiles have to be set before it runs.
 */
#include "core/utils/reusable_moving_background_2d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/scene_object.h"
#include "engine/render/renderer.h"
#include "engine/scene/transform.h"

namespace Corvo::Utils {

using engine::Transform;
using engine::Vector3;

void ReusableMovingBackground2D::SetObjects(const std::vector<Transform*>& tiles) {
  objects_.assign(tiles.begin(), tiles.end());
}

void ReusableMovingBackground2D::SetThresholdPoint(Transform* point) { thresholdPoint_ = point; }

void ReusableMovingBackground2D::OnCreate() {
  // Empty references go first, because the sort below dereferences every element.
  std::erase_if(objects_, [](const engine::Ref<Transform>& t) { return !t; });
  std::stable_sort(objects_.begin(), objects_.end(),
                   [](const engine::Ref<Transform>& a, const engine::Ref<Transform>& b) {
                     return a->localPosition().x < b->localPosition().x;
                   });
  moveables_ = objects_;
  moveableObjectsPositionSavers_.clear();
  for (const auto& t : objects_) {
    moveableObjectsPositionSavers_.emplace_back(t.Get());
    moveableObjectsPositionSavers_.back().Save();
  }
  if (!useThresholdPoint_) cachedThresholdPositonX_ = CalculateThresholdPositionXByLength();
}

void ReusableMovingBackground2D::OnFrame() {
  if (!isMoving) return;
  if (direction == Direction::Right) MoveRight();
  else MoveLeft();
}

Transform* ReusableMovingBackground2D::TilesParent() const {
  for (const auto& t : objects_)
    if (t) return t->parent();
  return nullptr;
}

float ReusableMovingBackground2D::CalculateThresholdPositionXByLength() const {
  if (moveables_.empty()) return cachedThresholdPositonX_;
  if (direction == Direction::Right) return moveables_.back()->localPosition().x + length;
  // With tiles at 0, 10 and 20 and length 10, the threshold is -10, so the first tile is recycled
  // after travelling more than one full length.
  return moveables_.front()->localPosition().x - length;
}

float ReusableMovingBackground2D::GetThresholdPositionX() const {
  if (useThresholdPoint_) {
    Transform* point = thresholdPoint_.Get();
    if (!point) return cachedThresholdPositonX_;
    const Vector3 world = point->position();
    Transform* parent = TilesParent();
    // Tiles are moved and compared by local x, so the point's world position is converted into
    // their parent's space.
    return parent ? parent->InverseTransformPoint(world).x : world.x;
  }
  return cachedThresholdPositonX_;
}

void ReusableMovingBackground2D::Shift(float dx) {
  for (const auto& ref : moveables_) {
    Transform* t = ref.Get();
    if (!t) continue;
    Vector3 p = t->localPosition();
    p.x += dx;
    t->SetLocalPosition(p);
  }
}

bool ReusableMovingBackground2D::CanRecycle() {
  // MoveLeft and MoveRight dereference both ends of the row, so a single missing tile stops
  // recycling, although Shift still moves the rest.
  if (moveables_.empty() || std::any_of(moveables_.begin(), moveables_.end(), [](const auto& t) { return !t; }))
    return false;
  if (length > 0.f) return true;
  // A pitch of 0 or less would move a tile onto or behind its neighbour for ever.
  if (!reportedBadLength_) {
    engine::Log::Error("ReusableMovingBackground2D: length " + std::to_string(length) +
                           " must be positive to recycle tiles",
                       name());
    reportedBadLength_ = true;
  }
  return false;
}

void ReusableMovingBackground2D::MoveLeft() {
  Shift(-speed * engine::Time::deltaTime());
  if (!CanRecycle()) return;
  // A loop is used because one long frame can carry several tiles past the threshold.
  while (moveables_.front()->localPosition().x < GetThresholdPositionX()) {
    // The reference is copied because the erase below destroys the element it came from.
    engine::Ref<Transform> first = moveables_.front();
    // The new place is measured from the last tile and not from the threshold, so overshoot leaves
    // no gap: with tiles at -10.5, -0.5 and 9.5, the first goes to 19.5. It also takes over that
    // tile's local y and z.
    first->SetLocalPosition(moveables_.back()->localPosition() + Vector3(length, 0, 0));
    moveables_.erase(moveables_.begin());
    moveables_.push_back(first);
  }
}

void ReusableMovingBackground2D::MoveRight() {
  Shift(speed * engine::Time::deltaTime());
  if (!CanRecycle()) return;
  while (moveables_.back()->localPosition().x > GetThresholdPositionX()) {
    engine::Ref<Transform> last = moveables_.back();
    // Mirrors MoveLeft: the rightmost tile goes one length to the left of the front tile.
    last->SetLocalPosition(moveables_.front()->localPosition() - Vector3(length, 0, 0));
    moveables_.pop_back();
    moveables_.insert(moveables_.begin(), last);
  }
}

void ReusableMovingBackground2D::ResetBackground() {
  // The order is reset along with the saved state, since recycling relies on the front being
  // leftmost and the back rightmost.
  moveables_ = objects_;
  for (auto& saver : moveableObjectsPositionSavers_) saver.Restore();
}

void ReusableMovingBackground2D::CalculateLength() {
  Transform* parent = TilesParent();
  const auto toParentX = [parent](const Vector3& world) {
    return parent ? parent->InverseTransformPoint(world).x : world.x;
  };
  // The infinities lose to the first measured bound; if no renderer is found, smallest stays above
  // largest, which the check below detects.
  float smallest = std::numeric_limits<float>::infinity();
  float largest = -std::numeric_limits<float>::infinity();
  int tiles = 0;
  for (const auto& ref : objects_) {
    Transform* tile = ref.Get();
    if (!tile) continue;
    ++tiles;
    for (engine::Renderer* r : tile->GetAllInChildren<engine::Renderer>(false)) {
      const engine::Bounds b = r->bounds();
      largest = std::max(largest, toParentX(b.max()));
      smallest = std::min(smallest, toParentX(b.min()));
    }
  }
  if (tiles == 0 || smallest > largest) {
    engine::Log::Error("ReusableMovingBackground2D: no tile carries a renderer to measure; length stays " +
                           std::to_string(length),
                       name());
    return;
  }
  // Three tiles that together span -5 to 25 give 30 / 3 = 10. Gaps between tiles count towards the
  // span, and a threshold already cached by OnCreate is not recalculated.
  length = std::fabs(largest - smallest) / static_cast<float>(tiles);
}

}  // namespace Corvo::Utils
