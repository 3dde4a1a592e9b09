/*
 * Derives wheel roll and steering from the change in the vehicle's transform between two frames,
 * not from any speed or input. OnCreate must have set wheelLength before OnFrame can roll the
 * wheels.
 */
#include "game/spending/vehicle_wheels_manager.h"

#include "engine/content/content_registry.h"
#include "engine/scene/transform.h"

namespace Brightfold {

// Computed once, so a later change of radius does not affect the roll.
void VehicleWheelsManager::OnCreate() { wheelLength = radius * (2.f * engine::kPi); }

void VehicleWheelsManager::OnFrame() {
  engine::Transform* self = transform();
  const engine::Vector3 position = self->position();
  const engine::Vector3 forward = self->forward();
  if (wheelLength > 0.f) {
    const float distance = engine::Vec3::Distance(previousPosition, position);
    // In local space a negative z puts the old position behind the vehicle, which means it moved
    // forward.
    const float z = self->InverseTransformPoint(previousPosition).z;
    // With radius 0.5 the circumference is about 3.14, so moving 1.57 turns a wheel by 180
    // degrees.
    float angle = distance / wheelLength * 360.f;
    if (z < 0.f) angle = -angle;
    for (const auto& wheel : wheels)
      if (engine::Transform* w = wheel.Get()) w->Rotate(engine::Vector3(0.f, 0.f, 1.f), angle, engine::Space::Self);
  }
  const float steer = engine::Vec3::SignedAngle(forward, previousForward, engine::Vec3::up);
  for (const auto& base : wheelsBase)
    if (engine::Transform* b = base.Get()) b->SetLocalEulerAngles({0.f, steer * wheelsBaseMultiplayer, 0.f});
  // Stored last, because the steps above still need the old values.
  previousPosition = position;
  previousForward = forward;
}

void VehicleWheelsManager::Fields(engine::FieldVisitor& v, VehicleWheelsManager& self) {
  v("radius", self.radius);
  v("wheelsBaseMultiplayer", self.wheelsBaseMultiplayer);
  v("wheels", self.wheels);
  v("wheelsBase", self.wheelsBase);
}

void VehicleWheelsManager::CheckContent(const VehicleWheelsManager& self, engine::ContentCheck& check) {
  if (!(self.radius > 0.f)) check.Error("radius", "radius must be above 0");
}

}  // namespace Brightfold
