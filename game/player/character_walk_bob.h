#pragma once
// CharacterWalkBob: the character's walk seen on its figure. Each late frame it measures how far
// its own object moved across the ground since the last frame and advances a stride phase by that
// distance (one full phase per `strideLength` metres), so the figure's steps match the ground it
// covers. While moving, `figure` is lifted by up to `bobHeight` twice a stride and rolled by up to
// `swayDegrees` to each side once a stride, and every limb of `swings` turns about its local x by
// up to its `degrees` (a negative value swings against the others). How much of this shows
// follows the ground speed (full at `fullSpeed` m/s), easing in and out at `settleRate` per
// second; standing still it settles back to the rest pose the figure and limbs had at creation.
// A jump farther than `teleportDistance` in one frame (a level reset placing the character) is
// not a step. Deterministic, and nothing is allocated per frame.
#include <vector>

#include "core/base/base.h"
#include "engine/content/field_visitor.h"
#include "engine/math/math.h"
#include "engine/object/object.h"

namespace engine {
class Transform;
}  // namespace engine

namespace Brightfold {

class CharacterWalkBob : public Corvo::Core::Base {
 public:
  struct LimbSwing {
    engine::Ref<engine::Transform> limb;
    float degrees = 25.f;
    static void Fields(engine::FieldVisitor& v, LimbSwing& self);
  };

  engine::Ref<engine::Transform> figure;
  std::vector<LimbSwing> swings;
  float strideLength = 1.1f;
  float bobHeight = 0.08f;
  float swayDegrees = 4.f;
  float fullSpeed = 4.f;
  float settleRate = 10.f;
  float teleportDistance = 1.5f;

  static void Fields(engine::FieldVisitor& v, CharacterWalkBob& self);

  void OnCreate() override;
  void OnEnable() override;
  void OnLateFrame() override;

  // 0 standing, 1 at full speed.
  [[nodiscard]] float amount() const { return amount_; }
  [[nodiscard]] float phase() const { return phase_; }

 private:
  void Apply();

  engine::Vector3 lastPosition_{0, 0, 0};
  engine::Vector3 restPosition_{0, 0, 0};
  engine::Quaternion restRotation_{1, 0, 0, 0};
  std::vector<engine::Quaternion> limbRest_;
  float amount_ = 0.f;
  float phase_ = 0.f;
};

}  // namespace Brightfold
