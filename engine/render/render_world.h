#pragma once
// RenderWorld: the engine system that knows every enabled renderer, camera, light, particle
// system and animator (in creation order), for the GPU renderer to draw and for Camera::main.
// Its frame step (after the OnFrame hooks and normal-kind tweens) advances the animators, then
// the particle systems; both allocate nothing once warm.
#include "engine/loop/engine.h"
#include "engine/render/component_list.h"

namespace engine {

class Renderer;
class Camera;
class Light;
class ParticleSystem;
class Animator;

class RenderWorld final : public EngineSystem {
 public:
  [[nodiscard]] int order() const override { return 100; }
  void FrameStep(float delta, float unscaledDelta) override;

  // The running engine's render world (created on first use), or nullptr without an engine.
  [[nodiscard]] static RenderWorld* Current();

  ComponentList<Renderer> renderers;
  ComponentList<Camera> cameras;
  ComponentList<Light> lights;
  ComponentList<ParticleSystem> particleSystems;
  ComponentList<Animator> animators;
};

// Removes `c` from the list chosen by `member` if the engine and its render world still exist.
template <class T>
void RemoveFromRenderWorld(T* c, ComponentList<T> RenderWorld::*member) {
  if (Engine* e = Engine::TryCurrent())
    if (RenderWorld* w = e->FindSystem<RenderWorld>()) (w->*member).Remove(c);
}

}  // namespace engine
