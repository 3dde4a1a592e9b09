#pragma once
// VehicleWheelsManager: turns and steers a vehicle's wheels by how the vehicle actually moved.
//
// Every frame: each wheel turns about its own z axis by (distance moved / wheelLength) × 360
// degrees (wheelLength = 2π × radius), backwards when the vehicle moved backwards (the previous
// position lies ahead of it); each wheel base takes the local Euler angles
// (0, a × wheelsBaseMultiplayer, 0), a being the signed angle in degrees about the world up axis
// from the current forward direction to the previous one. Then the current position and forward
// are kept for the next frame.
//
// A radius that is not above 0 has no circumference to divide by: the wheels do not turn (content
// validation reports the value); the bases still steer.
#include <vector>

#include "core/base/base.h"
#include "engine/content/field_visitor.h"
#include "engine/math/math.h"
#include "engine/object/object.h"

namespace engine {
class ContentCheck;
class Transform;
}  // namespace engine

namespace Brightfold {

class VehicleWheelsManager : public Corvo::Core::Base {
 public:
  float radius = 0.5f;
  float wheelsBaseMultiplayer = 1.f;
  std::vector<engine::Ref<engine::Transform>> wheels;
  std::vector<engine::Ref<engine::Transform>> wheelsBase;

  float wheelLength = 0.f;
  engine::Vector3 previousPosition{0, 0, 0};
  engine::Vector3 previousForward{0, 0, 0};

  void OnCreate() override;
  void OnFrame() override;

  static void Fields(engine::FieldVisitor& v, VehicleWheelsManager& self);
  static void CheckContent(const VehicleWheelsManager& self, engine::ContentCheck& check);
};

}  // namespace Brightfold
