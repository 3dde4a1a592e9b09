#pragma once
// Endless keyframe sequences on a component's own object: local rotation (RotatorSequence), local
// position (PositionSequence, outside the utilities namespace) and the texture offset of the
// renderer's own material instance (UVScrollerSequence).
//
// RunAnimation builds one tween per keyframe, in order, each with its own duration and ease,
// registers them as one sequence of the component, set to `updateType` and repeated without end
// with `loopType`. The first keyframe starts from wherever the object is when the sequence starts.
// The sequence runs from creation; disabling the component kills it and nothing restarts it on
// enable, only another RunAnimation (which first stops the one running). Keyframes are read at
// creation, so set them before the object is first active.
#include <string>
#include <vector>

#include "core/base/base.h"
#include "core/utils/update_type.h"
#include "engine/math/math.h"
#include "engine/object/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {
class Renderer;
}

namespace Corvo::Utils {

class RotatorSequence : public Corvo::Core::Base {
 public:
  struct Keyframe {
    engine::Vector3 endValue{0, 0, 0};  // local Euler angles, degrees; reached the shortest way
    float duration = 1.f;
    engine::Ease ease = engine::Ease::Linear;
  };

  engine::LoopKind loopType = engine::LoopKind::Restart;
  UpdateType updateType = UpdateType::Normal;
  std::vector<Keyframe> keyframes;

  void OnCreate() override { RunAnimation(); }
  void RunAnimation();
  void StopAnimation() { KillSequences(); }
};

class UVScrollerSequence : public Corvo::Core::Base {
 public:
  struct Keyframe {
    engine::Vector2 endOffset{0, 0};
    float duration = 1.f;
    engine::Ease ease = engine::Ease::Linear;
  };

  std::string property = "_MainTex";
  engine::LoopKind loopType = engine::LoopKind::Restart;
  UpdateType updateType = UpdateType::Normal;
  std::vector<Keyframe> keyframes;

  // Takes the renderer and the property's id, then runs the animation.
  void OnCreate() override;
  void RunAnimation();
  void StopAnimation() { KillSequences(); }

  [[nodiscard]] int propertyID() const { return propertyID_; }
  [[nodiscard]] engine::Renderer* renderer() const { return renderer_.Get(); }

 private:
  int propertyID_ = 0;
  engine::Ref<engine::Renderer> renderer_;
};

// Registers `tweens` as one endless sequence of `owner` in the given update phase and loop kind;
// nothing for an empty list.
void RunEndless(Corvo::Core::Base& owner, const std::vector<engine::Tween>& tweens, UpdateType updateType,
                engine::LoopKind loopType);

}  // namespace Corvo::Utils

class PositionSequence : public Corvo::Core::Base {
 public:
  struct Keyframe {
    engine::Vector3 endValue{0, 0, 0};  // local position
    float duration = 1.f;
    engine::Ease ease = engine::Ease::Linear;
  };

  engine::LoopKind loopType = engine::LoopKind::Restart;
  Corvo::Utils::UpdateType updateType = Corvo::Utils::UpdateType::Normal;
  std::vector<Keyframe> keyframes;

  void OnCreate() override { RunAnimation(); }
  void RunAnimation();
  void StopAnimation() { KillSequences(); }
};
