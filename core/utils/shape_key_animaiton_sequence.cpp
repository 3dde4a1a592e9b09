/*
 * Plays the frames as one endless sequence of blend-shape weight tweens, built by Animate, which
 * OnFirstFrame calls when animateOnStart is set.
 */
#include "core/utils/shape_key_animaiton_sequence.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "engine/render/renderer.h"
#include "engine/tween/tweens.h"

namespace Corvo::Utils {

void ShapeKeyAnimaitonSequence::OnFirstFrame() {
  if (animateOnStart) Animate();
}

void ShapeKeyAnimaitonSequence::OnValidate() {
  for (std::size_t i = 0; i < frames.size(); ++i) {
    frames[i].name = "Frame " + std::to_string(i + 1);
    frames[i].animationTime = std::max(frames[i].animationTime, 0.f);
  }
}

void ShapeKeyAnimaitonSequence::Animate() {
  // Killing comes before the checks, so a missing renderer or an empty frame list still leaves the
  // old animation stopped.
  KillSequences();
  auto* smr = Get<engine::SkinnedMeshRenderer>();
  if (!smr) {
    engine::Log::Error("ShapeKeyAnimaitonSequence: no SkinnedMeshRenderer on the object", name());
    return;
  }
  if (frames.empty()) return;  // an endless loop of nothing would never advance
  const engine::Ref<engine::SkinnedMeshRenderer> ref = smr;
  std::vector<engine::Tween> tweens;
  tweens.reserve(frames.size());
  for (const ShapeKeyAnimationFrame& f : frames) {
    // Copied so that the setter does not refer to the loop's frame after this method returns.
    const int index = f.shapeKeyIndex;
    const auto set = [ref, index](float w) {
      if (engine::SkinnedMeshRenderer* r = ref.Get()) r->SetBlendShapeWeight(index, w);
    };
    // Clamped again because frames may not have passed through OnValidate; a time of -2 becomes 0.
    tweens.push_back(engine::Tweens::FromTo(set, f.shapeKeyFromValue, f.shapeKeyToValue, std::max(f.animationTime, 0.f))
                         .SetTarget(smr)
                         .Ease(f.animationEase));
  }
  Sequence(tweens).Loops(-1, loopType);
}

}  // namespace Corvo::Utils
