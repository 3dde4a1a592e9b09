/*
 * Advances a texture offset each frame by speed times frame time, on a renderer's material or on a
 * shared one. The shared variant pairs Remember with PutBack, so a material's starting offset is
 * captured before scrolling and returned when the material is swapped or the scroller destroyed.
 */
#include "core/utils/uv_scroller.h"

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"

namespace Corvo::Utils {

void UVScroller::OnCreate() {
  renderer_ = Get<engine::Renderer>();
  propertyID_ = engine::Shader::PropertyToID(property);
  if (!renderer_) engine::Log::Error("UVScroller: no Renderer on the object; nothing will scroll", name());
}

void UVScroller::OnFrame() {
  if (!scroll) return;
  engine::Renderer* r = renderer_.Get();
  if (!r) return;
  engine::Material* m = r->material();
  if (!m) return;
  m->SetTextureOffset(propertyID_, m->GetTextureOffset(propertyID_) + scrollSpeed * engine::Time::deltaTime());
}

void SharedUVScroller::SetMaterial(engine::Material* material) {
  // Before creation there is no offset to put back; OnCreate will remember the one of whichever
  // material is set by then.
  if (!IsCreated()) {
    material_ = material;
    return;
  }
  // Must run before material_ and propertyID_ change, since it writes the old offset through both.
  PutBack();
  material_ = material;
  Remember();
}

void SharedUVScroller::Remember() {
  // Cleared first so that, with no material, a stale offset is never written back or scrolled
  // from.
  cached_ = false;
  propertyID_ = engine::Shader::PropertyToID(property);
  engine::Material* m = material_.Get();
  if (!m) {
    engine::Log::Error("SharedUVScroller: no material set; nothing will scroll", name());
    return;
  }
  cachedOffset_ = m->GetTextureOffset(propertyID_);
  cached_ = true;
}

void SharedUVScroller::PutBack() {
  engine::Material* m = material_.Get();
  if (m && cached_) m->SetTextureOffset(propertyID_, cachedOffset_);
}

void SharedUVScroller::OnCreate() { Remember(); }

void SharedUVScroller::OnDestroy() { PutBack(); }

void SharedUVScroller::OnFrame() {
  if (!scroll) return;
  engine::Material* m = material_.Get();
  if (!m || !cached_) return;
  m->SetTextureOffset(propertyID_, m->GetTextureOffset(propertyID_) + scrollSpeed * engine::Time::deltaTime());
}

}  // namespace Corvo::Utils
