#include "engine/render/render_world.h"

#include "engine/render/animator.h"
#include "engine/render/particle_system.h"

namespace engine {

RenderWorld* RenderWorld::Current() {
  Engine* e = Engine::TryCurrent();
  return e ? &e->System<RenderWorld>() : nullptr;
}

void RenderWorld::FrameStep(float delta, float unscaledDelta) {
  // Index walks: nothing here runs user hooks, but a list may still shrink if a pose change
  // were ever to disable a component.
  for (std::size_t i = 0; i < animators.size(); ++i) {
    Animator* a = animators[i];
    a->Evaluate(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? unscaledDelta : delta);
  }
  for (std::size_t i = 0; i < particleSystems.size(); ++i) {
    ParticleSystem* p = particleSystems[i];
    p->Simulate(p->main.useUnscaledTime ? unscaledDelta : delta);
  }
}

}  // namespace engine
