/*
 * Each of the three loop callbacks compares updateType with its own phase, so at most one of them
 * turns the batches, using the delta time that belongs to that phase. The batches hold references
 * that are resolved again on each step.
 */
#include "core/utils/objects_rotator.h"

#include "core/utils/rotator.h"
#include "engine/loop/time.h"
#include "engine/object/scene_object.h"
#include "engine/scene/transform.h"

namespace Corvo::Utils {

void ObjectsRotator::OnPhysicsStep() {
  if (updateType == UpdateType::Fixed) RotateUtil(engine::Time::fixedDeltaTime());
}
void ObjectsRotator::OnFrame() {
  if (updateType == UpdateType::Normal) RotateUtil(engine::Time::deltaTime());
}
void ObjectsRotator::OnLateFrame() {
  if (updateType == UpdateType::Late) RotateUtil(engine::Time::deltaTime());
}

void ObjectsRotator::RotateUtil(float deltaTime) {
  for (auto& batch : batches) RotateBatchUtil(batch, deltaTime);
}

void ObjectsRotator::RotateBatchUtil(ObjectsBatch& batch, float deltaTime) {
  for (const auto& ref : batch.objects)
    if (engine::Transform* t = ref.Get()) RotateBy(*t, batch.angularVelocity, batch.isLocal, deltaTime);
}

void ObjectsRotator::AddAllChildrenToNewBatch() {
  ObjectsBatch batch;
  const engine::Transform* own = transform();
  // The search can return this object's own transform as well, so the loop filters it out;
  // otherwise the rotator would turn itself along with its children.
  for (engine::Transform* t : GetAllInChildren<engine::Transform>(false))
    if (t != own) batch.objects.emplace_back(t);
  batches.push_back(std::move(batch));
}

}  // namespace Corvo::Utils
