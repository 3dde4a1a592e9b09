#pragma once
// Endless blend-shape (shape key) animation of the skinned mesh renderer on the same object: one
// tween per frame, in order, of one blend-shape weight from a start to an end value.
#include <string>
#include <vector>

#include "core/base/base.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace Corvo::Utils {

class ShapeKeyAnimaitonSequence : public Corvo::Core::Base {
 public:
  struct ShapeKeyAnimationFrame {
    std::string name;  // editor label, "Frame <n>"
    int shapeKeyIndex = 0;
    float shapeKeyFromValue = 0.f;
    float shapeKeyToValue = 100.f;
    float animationTime = 1.f;  // seconds, never negative
    engine::Ease animationEase = engine::Ease::Linear;
  };

  bool animateOnStart = true;
  engine::LoopKind loopType = engine::LoopKind::Restart;
  std::vector<ShapeKeyAnimationFrame> frames;

  void OnFirstFrame() override;
  // Stops the running animation, then builds and starts a new one on the object's skinned mesh
  // renderer (an error is logged and nothing runs when there is none).
  void Animate();
  void StopAnimation() { KillSequences(); }
  // Editor upkeep: names each frame "Frame <position from 1>" and raises negative times to 0.
  void OnValidate();
};

}  // namespace Corvo::Utils
