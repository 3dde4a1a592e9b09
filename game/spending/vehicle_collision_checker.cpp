/*
 * Answers whether something blocks the way from a stored flag that a box cast refreshes on one
 * call in three. OnCreate must run first, since it hands out the slot and builds the layer mask
 * that Cast uses. The trigger callbacks switch the casting off and on, and while it is off
 * IsAnythingAhead keeps returning the stored flag.
 */
#include "game/spending/vehicle_collision_checker.h"

#include "core/utils/debug_drawer.h"
#include "engine/content/content_registry.h"
#include "engine/loop/engine.h"
#include "engine/object/layers.h"
#include "engine/object/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/scene/transform.h"
#include "game/spending/ivehicle.h"

namespace Brightfold {

namespace {
const engine::Color kCastColor{0.f, 1.f, 0.f, 1.f};
}  // namespace

void VehicleCollisionChecker::OnCreate() {
  engine::Engine::AddResetHook(&ResetSpawnedCount);
  // Take the slot before advancing the shared counter: four checkers created in a row get 0, 1, 2
  // and 0.
  spawnIndex = spawnedCount;
  spawnedCount = (spawnedCount + 1) % CheckCollisionFramesCount;
  // Without names, a mask set directly on the object is kept. Names for layers 3 and 5 give 8 | 32
  // = 40; an unknown name yields a negative index and is skipped, because a negative shift is
  // undefined.
  if (!checkCollisionLayerNames.empty()) {
    checkCollisionLayerMask = 0;
    for (const std::string& name : checkCollisionLayerNames) {
      const int layer = engine::Layers::NameToLayer(name);
      if (layer >= 0) checkCollisionLayerMask |= 1u << layer;
    }
  }
  hits_.reserve(8);
}

void VehicleCollisionChecker::OnTriggerEnter(engine::Collider* other) {
  if (other && other->sceneObject()->Get<VehicleNotCheckCollisionTrigger>()) checkCollision = false;
}

void VehicleCollisionChecker::OnTriggerExit(engine::Collider* other) {
  if (other && other->sceneObject()->Get<VehicleNotCheckCollisionTrigger>()) checkCollision = true;
}

bool VehicleCollisionChecker::IsAnythingAhead() {
  // Returning before the count means that calls made while casting is off do not advance the slot.
  // Slot 1 casts on counted calls 2, 5, 8 and so on.
  if (!checkCollision) return isAnythingAhead;
  const int slot = static_cast<int>(callCount_ % CheckCollisionFramesCount);
  ++callCount_;
  if (slot == spawnIndex) Cast();
  return isAnythingAhead;
}

void VehicleCollisionChecker::Cast() {
  // Cleared first, so a cast without hits reports a free way.
  isAnythingAhead = false;
  const engine::Transform* point = checkCollisionPoint.Get();
  if (!point) point = transform();
  const engine::Quaternion orientation = point->rotation();
  const engine::Vector3 forward = point->forward();
  // The box is centred half its depth ahead, so its back face lies on the point: with
  // castHalfSize.z 0.5 it starts out covering 0 to 1 in front.
  const engine::Vector3 origin = point->position() + orientation * engine::Vector3(0.f, 0.f, castHalfSize.z);
  engine::Physics::BoxCastNonAlloc(origin, castHalfSize, forward, hits_, orientation, checkCollisionDistance,
                                   checkCollisionLayerMask);
  Corvo::Utils::DebugDrawer::DrawBoxCastBox(origin, castHalfSize, orientation, forward, checkCollisionDistance,
                                            kCastColor);
  const IVehicle* self = GetInParents<IVehicle>(true);
  for (const engine::CastHit& hit : hits_) {
    const IVehicle* owner = hit.collider ? hit.collider->GetInParents<IVehicle>() : nullptr;
    // The null test matters when the checker has no vehicle above it: self is then null too, and
    // comparing alone would skip scenery. In that case every hit counts.
    if (!owner || owner != self) {
      isAnythingAhead = true;
      break;
    }
  }
}

void VehicleCollisionChecker::Fields(engine::FieldVisitor& v, VehicleCollisionChecker& self) {
  v("checkCollisionDistance", self.checkCollisionDistance);
  v("checkCollisionPoint", self.checkCollisionPoint);
  v("castHalfSize", self.castHalfSize);
  // The content key carries the mask's name but fills the list of names; OnCreate turns that into
  // bits.
  v("checkCollisionLayerMask", self.checkCollisionLayerNames);
}

void VehicleCollisionChecker::CheckContent(const VehicleCollisionChecker& self, engine::ContentCheck& check) {
  for (std::size_t i = 0; i < self.checkCollisionLayerNames.size(); ++i)
    if (engine::Layers::NameToLayer(self.checkCollisionLayerNames[i]) < 0)
      check.Error("checkCollisionLayerMask/" + std::to_string(i),
                  "no layer is named '" + self.checkCollisionLayerNames[i] + "'");
  // Written as a negated comparison so that NaN is reported as well.
  if (!(self.checkCollisionDistance >= 0.f))
    check.Error("checkCollisionDistance", "checkCollisionDistance must not be negative");
  if (!(self.castHalfSize.x >= 0.f && self.castHalfSize.y >= 0.f && self.castHalfSize.z >= 0.f))
    check.Error("castHalfSize", "castHalfSize must not be negative");
}

}  // namespace Brightfold
