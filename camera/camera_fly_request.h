#pragma once
// CameraFlyRequest: draws the camera to a place the first time it appears. On its first frame,
// when the save manager holds no loaded record for the place's save hash, it raises
// RequestCameraFly with the place's world position; a place restored from a save stays quiet.
// Without a saveable it does nothing.
#include "core/base/base.h"
#include "engine/content/field_visitor.h"
#include "engine/object/object.h"

namespace Brightfold {

class ISaveable;

class CameraFlyRequest : public Corvo::Core::Base {
 public:
  engine::Ref<ISaveable> saveable;

  void OnFirstFrame() override;

  static void Fields(engine::FieldVisitor& v, CameraFlyRequest& self);
};

}  // namespace Brightfold
