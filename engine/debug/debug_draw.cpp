/*
 * Buffers debug lines and gizmos for the running engine; nothing is rendered here. The static
 * Debug and Gizmos calls look up the current DebugDraw and forward to it, or do nothing when there
 * is none. Lines pile up until EndOfFrame drops the expired ones, while gizmos are replaced as a
 * whole by each RunGizmoPass.
 */
#include "engine/debug/debug_draw.h"

#include <algorithm>

#include "engine/loop/time.h"
#include "engine/object/component.h"
#include "engine/object/object.h"

namespace engine {

DebugDraw* DebugDraw::Current() {
  Engine* e = Engine::TryCurrent();
  return e ? &e->System<DebugDraw>() : nullptr;
}

void DebugDraw::AddLine(const Vector3& start, const Vector3& end, const Color& color, float duration,
                        bool depthTest) {
  // Negative durations count as 0. Drawn at time 10, a duration of 0 expires at 10 and goes at
  // that frame's end, while 0.5 lasts until a frame ends at 10.5 or later.
  const float d = duration > 0.f ? duration : 0.f;
  lines_.push_back({start, end, color, d, Time::time() + d, depthTest});
}

void DebugDraw::AddGizmoLine(const Vector3& start, const Vector3& end) {
  gizmoLines_.push_back({start, end, gizmoColor_});
}

void DebugDraw::AddGizmoSphere(const Vector3& center, float radius, bool wire) {
  gizmoSpheres_.push_back({center, radius, gizmoColor_, wire});
}

void DebugDraw::RunGizmoPass() {
  if (inGizmoPass_) return;  // a drawer that starts a pass from inside one would recurse
  gizmoLines_.clear();
  gizmoSpheres_.clear();
  // Reset once per pass, not per drawer, so a colour set by one drawer carries over to the next.
  gizmoColor_ = Color::white();
  inGizmoPass_ = true;
  ++gizmoPasses_;
  Engine& engine = Engine::Current();
  // Ids first: a drawer may (wrongly) destroy objects, and the walk must not touch freed ones.
  // The scratch vectors are kept, so a pass each rendered frame allocates nothing.
  passComponents_.clear();
  passIds_.clear();
  engine.survivorScene().FindAll<Component>(passComponents_, false);
  engine.activeScene().FindAll<Component>(passComponents_, false);
  for (Component* c : passComponents_)
    if (dynamic_cast<GizmoDrawer*>(c)) passIds_.push_back(c->id());
  for (ObjectId id : passIds_) {
    auto* c = static_cast<Component*>(Object::Resolve(id));
    // Checked again just before the call, because an earlier drawer in this pass may have
    // destroyed, disabled or deactivated this component.
    if (!c || !c->isActiveAndEnabled()) continue;
    // GizmoDrawer isn't derived from Component, so only a dynamic_cast can cross from one to the
    // other.
    auto* drawer = dynamic_cast<GizmoDrawer*>(c);
    Engine::Guard(c, "OnDrawDebug", [drawer] { drawer->OnDrawDebug(); });
  }
  inGizmoPass_ = false;
}

void DebugDraw::EndOfFrame() {
  const double now = Time::time();
  // `<=` matters: with `<`, a line of duration 0 would outlive its frame, and stay for good while
  // scaled time stands still.
  lines_.erase(std::remove_if(lines_.begin(), lines_.end(), [now](const DebugLine& l) { return l.expiresAt <= now; }),
               lines_.end());
}

void Debug::DrawLine(const Vector3& start, const Vector3& end, const Color& color, float duration, bool depthTest) {
  if (DebugDraw* d = DebugDraw::Current()) d->AddLine(start, end, color, duration, depthTest);
}

void Debug::DrawRay(const Vector3& start, const Vector3& dir, const Color& color, float duration, bool depthTest) {
  DrawLine(start, start + dir, color, duration, depthTest);
}

Color Gizmos::color() {
  DebugDraw* d = DebugDraw::Current();
  return d ? d->gizmoColor() : Color::white();
}

void Gizmos::SetColor(const Color& c) {
  if (DebugDraw* d = DebugDraw::Current()) d->SetGizmoColor(c);
}

void Gizmos::DrawLine(const Vector3& from, const Vector3& to) {
  if (DebugDraw* d = DebugDraw::Current()) d->AddGizmoLine(from, to);
}

void Gizmos::DrawRay(const Vector3& from, const Vector3& dir) { DrawLine(from, from + dir); }

void Gizmos::DrawSphere(const Vector3& center, float radius) {
  if (DebugDraw* d = DebugDraw::Current()) d->AddGizmoSphere(center, radius, false);
}

void Gizmos::DrawWireSphere(const Vector3& center, float radius) {
  if (DebugDraw* d = DebugDraw::Current()) d->AddGizmoSphere(center, radius, true);
}

void Gizmos::RunPass() {
  if (DebugDraw* d = DebugDraw::Current()) d->RunGizmoPass();
}

}  // namespace engine
