/*
 * Turns keyframe lists into endlessly looping tween sequences. Each RunAnimation kills the
 * component's running sequences, builds its tweens in list order and hands them to RunEndless,
 * which registers them on the owner and sets phase and looping. UVScrollerSequence depends on
 * OnCreate having stored the renderer and property id first.
 */
#include "core/utils/keyframe_sequences.h"

#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/tween/tweens.h"

namespace Corvo::Utils {

void RunEndless(Corvo::Core::Base& owner, const std::vector<engine::Tween>& tweens, UpdateType updateType,
                engine::LoopKind loopType) {
  // Callers kill their old sequences beforehand, so running with an emptied keyframe list simply
  // stops the animation.
  if (tweens.empty()) return;  // an endless loop of nothing would never advance
  engine::Sequence s = owner.Sequence(tweens);
  // Keep the time mode Sequence chose (unscaled on the UI layer).
  s.UpdateKind(updateType, s.isIndependentUpdate()).Loops(-1, loopType);
}

void RotatorSequence::RunAnimation() {
  KillSequences();
  std::vector<engine::Tween> tweens;
  tweens.reserve(keyframes.size());
  for (const Keyframe& k : keyframes) tweens.push_back(RotateLocal(k.endValue, k.duration).Ease(k.ease));
  RunEndless(*this, tweens, updateType, loopType);
}

void UVScrollerSequence::OnCreate() {
  renderer_ = Get<engine::Renderer>();
  // The id is resolved only here, so changing `property` later does not affect further
  // RunAnimation calls.
  propertyID_ = engine::Shader::PropertyToID(property);
  if (!renderer_) engine::Log::Error("UVScrollerSequence: no Renderer on the object; nothing will scroll", name());
  RunAnimation();
}

void UVScrollerSequence::RunAnimation() {
  KillSequences();
  engine::Renderer* r = renderer_.Get();
  if (!r) return;
  // The closures capture a Ref and a copied id, not `this` or a raw pointer, because the tweens
  // keep calling them after this method returns. Once the renderer is gone, the getter yields (0,
  // 0) and the setter does nothing.
  const engine::Ref<engine::Renderer> ref = r;
  const int id = propertyID_;
  // The material is looked up at every step: the renderer may get a new instance meanwhile.
  const auto get = [ref, id]() -> engine::Vector2 {
    engine::Renderer* rr = ref.Get();
    return rr && rr->material() ? rr->material()->GetTextureOffset(id) : engine::Vector2(0, 0);
  };
  const auto set = [ref, id](engine::Vector2 v) {
    if (engine::Renderer* rr = ref.Get(); rr && rr->material()) rr->material()->SetTextureOffset(id, v);
  };
  std::vector<engine::Tween> tweens;
  tweens.reserve(keyframes.size());
  for (const Keyframe& k : keyframes)
    tweens.push_back(engine::Tweens::To(get, set, k.endOffset, k.duration).SetTarget(r).Ease(k.ease));
  RunEndless(*this, tweens, updateType, loopType);
}

}  // namespace Corvo::Utils

void PositionSequence::RunAnimation() {
  KillSequences();
  std::vector<engine::Tween> tweens;
  tweens.reserve(keyframes.size());
  for (const Keyframe& k : keyframes) tweens.push_back(MoveLocal(k.endValue, k.duration).Ease(k.ease));
  Corvo::Utils::RunEndless(*this, tweens, updateType, loopType);
}
