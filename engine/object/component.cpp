/*
 * Carries out the parts of a component's life that involve its owner, the engine and the component
 * index: removal, enabling, and the routines a behaviour hosts. Destruction goes through
 * DestroyNow, which has the object disable the component, stops its routines, runs OnDestroy and
 * then drops the owning pointer, so the destructor comes last and takes the component out of the
 * index. Name, layer and transforms are read through the owner, with a fallback when there is
 * none.
 */
#include "engine/object/component.h"

#include "engine/loop/engine.h"
#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "engine/scene/rect_transform.h"

namespace engine {

Component::~Component() {
  ComponentIndex::Detach(this);
  // Safety net: a component freed without its disable bookkeeping must not stay in the loop.
  if (loopState_ != 0 || enabledState_) {
    if (Engine* e = Engine::TryCurrent()) e->OnComponentDisabled(this);
  }
  if (routineCount_ > 0) {
    if (Engine* e = Engine::TryCurrent()) e->StopRoutinesOf(this);
  }
}

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }
RectTransform* Component::rectTransform() const { return owner_ ? owner_->rectTransform() : nullptr; }
const std::string& Component::name() const { return owner_ ? owner_->name() : Object::name(); }
void Component::SetName(std::string n) {
  if (owner_) owner_->SetName(std::move(n));
  else Object::SetName(std::move(n));
}
int Component::layer() const { return owner_ ? owner_->layer() : 0; }

bool Component::isActiveAndEnabled() const {
  return owner_ && owner_->IsActiveInTree() && IsEnabledSelf() && !destroyed_;
}

void Component::DestroyNow() {
  SceneObject* go = owner_;
  if (!go) return;
  if (go->transform() == this) {
    Log::Error("A Transform cannot be destroyed on its own; destroy its SceneObject instead", go->name());
    destroyPending_ = false;
    return;
  }
  if (go->destroying_) return;  // the object's teardown runs this component's hooks and frees it
  // OnDisable / OnDestroy may destroy this component or its object; stop once it is gone.
  const ObjectId self = id();
  go->DeactivateComponent(this);
  if (!Object::IsAlive(self)) return;
  if (Engine* e = Engine::TryCurrent()) e->StopRoutinesOf(this);
  if (awoken_ && !destroyed_) {
    // Set before the hook, so that a DestroyNow from inside OnDestroy skips this branch and does
    // not run the hook twice.
    destroyed_ = true;
    // Queries leave out destroyed components, so the stamps of the kinds it matches must change
    // too.
    ComponentIndex::Touch(this);
    Engine::Guard(this, "OnDestroy", [&] { OnDestroy(); });
    if (!Object::IsAlive(self)) return;
  }
  destroyed_ = true;
  ComponentIndex::Touch(this);
  auto& list = go->components_;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) {
      // Taken out of the list first, so both parallel lists already agree when the destructor
      // runs.
      auto owned = std::move(list[i]);
      list.erase(list.begin() + static_cast<long>(i));
      go->componentClasses_.erase(go->componentClasses_.begin() + static_cast<long>(i));
      owned.reset();  // frees this
      return;
    }
  }
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored even while the object is inactive; in that case no hook runs here.
  enabled_ = enabled;
  SceneObject* go = sceneObject();
  if (!go || !go->IsActiveInTree()) return;
  if (enabled) go->ActivateComponent(this);
  else go->DeactivateComponent(this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) { return Engine::Current().StartRoutine(this, std::move(routine)); }
void Behaviour::StopRoutine(RoutineHandle h) {
  if (Engine* e = Engine::TryCurrent()) e->StopRoutine(h);
}
void Behaviour::StopRoutines() {
  if (Engine* e = Engine::TryCurrent()) e->StopRoutinesOf(this);
}

}  // namespace engine
