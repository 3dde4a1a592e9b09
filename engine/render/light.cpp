/*
 * Lists the light with the current render world while enabled, and takes its direction from the
 * transform, or world forward when it has none.
 */
#include "engine/render/light.h"

#include "engine/render/render_world.h"
#include "engine/scene/transform.h"

namespace engine {

Light::~Light() { RemoveFromRenderWorld<Light>(this, &RenderWorld::lights); }

void Light::OnEnable() {
  if (RenderWorld* w = RenderWorld::Current()) w->lights.Add(this);
}
void Light::OnDisable() { RemoveFromRenderWorld<Light>(this, &RenderWorld::lights); }

Vector3 Light::direction() const { return transform() ? transform()->forward() : Vec3::forward; }

}  // namespace engine
