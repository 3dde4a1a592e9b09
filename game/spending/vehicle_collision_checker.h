#pragma once
// VehicleCollisionChecker: a vehicle's look ahead, a box cast on the vehicles' layers from its front.
//
// A cast goes from checkCollisionPoint's position moved forward by castHalfSize.z (in the point's
// own orientation), along the point's forward for checkCollisionDistance, oriented as the point,
// with half extents castHalfSize, against checkCollisionLayerMask; the first hit (by distance)
// whose collider belongs to another vehicle, or to no vehicle at all, means "something ahead".
// Colliders of this vehicle itself (the IVehicle on the checker's object or above it) are skipped. Each fresh cast is drawn in green as debug lines.
//
// Checks are spread over CheckCollisionFramesCount calls: the checkers take their slots 0, 1, 2,
// 0, ... in creation order, and a checker casts only on the calls of its own slot (it counts its
// own calls), answering with its last result in between. Counting calls rather than frame numbers
// keeps every slot served however many physics steps fall into one rendered frame.
//
// Inside a trigger volume that carries VehicleNotCheckCollisionTrigger the checker does not cast
// and keeps its last answer; it looks again once it has left the volume.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/field_visitor.h"
#include "engine/math/math.h"
#include "engine/object/object.h"
#include "engine/physics/physics.h"
#include "game/spending/ivehicle_collision_checker.h"

namespace engine {
class ContentCheck;
class Transform;
}  // namespace engine

namespace Brightfold {

class VehicleCollisionChecker : public IVehicleCollisionChecker {
 public:
  static constexpr int CheckCollisionFramesCount = 3;

  float checkCollisionDistance = 1.f;
  engine::Ref<engine::Transform> checkCollisionPoint;
  engine::Vector3 castHalfSize{0.5f, 0.5f, 0.5f};
  // The layers the cast sees; content names them ("checkCollisionLayerMask": ["Vehicle"]) and the
  // mask is made from the names at creation.
  std::uint32_t checkCollisionLayerMask = 0;
  std::vector<std::string> checkCollisionLayerNames;

  bool checkCollision = true;
  int spawnIndex = 0;
  bool isAnythingAhead = false;

  void OnCreate() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  [[nodiscard]] bool IsAnythingAhead() override;

  static void Fields(engine::FieldVisitor& v, VehicleCollisionChecker& self);
  static void CheckContent(const VehicleCollisionChecker& self, engine::ContentCheck& check);

 private:
  static void ResetSpawnedCount() { spawnedCount = 0; }
  void Cast();

  // The checkers created so far, modulo CheckCollisionFramesCount (0 at every engine start).
  static inline int spawnedCount = 0;
  std::int64_t callCount_ = 0;
  std::vector<engine::CastHit> hits_;
};

}  // namespace Brightfold
