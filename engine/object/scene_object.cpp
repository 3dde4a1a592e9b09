/*
 * Builds the scene tree and drives component hooks through activation, deactivation and teardown.
 * A new object is handed to its parent's child list or to the active scene's roots, and activity
 * changes then run down from SetActive through RefreshActive, an object's components before its
 * children. DestroyNow marks the subtree, runs the disable hooks over all of it, then the destroy
 * hooks, and only then frees it. Changes of activity, order or destroyed state are reported to
 * ComponentIndex, because kept query results are valid only while its stamps stand still.
 */
#include "engine/object/scene_object.h"

#include <stdexcept>

#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene.h"

namespace engine {

SceneObject::SceneObject(std::string name, bool rect) : Object(std::move(name)) {
  std::unique_ptr<Component> t;
  if (rect) t = std::make_unique<RectTransform>();
  else t = std::make_unique<Transform>();
  transform_ = static_cast<Transform*>(t.get());
  t->owner_ = this;
  // Counts as already created, so ActivateComponent skips OnCreate for the transform, while
  // RunDestroyHooks still calls its OnDestroy.
  t->awoken_ = true;
  t->classId_ = rect ? ComponentIndex::ClassId<RectTransform>() : ComponentIndex::ClassId<Transform>();
  components_.push_back(std::move(t));
  ComponentIndex::Attach(transform_);
  componentClasses_.push_back(transform_->classId_);
}

SceneObject::~SceneObject() {
  // Children first, then components; the transform goes last so that destructors of components
  // can still read it.
  children_.clear();
  while (components_.size() > 1) components_.pop_back();
  components_.clear();
}

SceneObject* SceneObject::Create(std::string name, Transform* parent, bool rect) {
  return CreateIn(std::move(name), parent, rect, true);
}
SceneObject* SceneObject::CreateInactive(std::string name, Transform* parent, bool rect) {
  return CreateIn(std::move(name), parent, rect, false);
}

SceneObject* SceneObject::CreateIn(std::string name, Transform* parent, bool rect, bool active) {
  Engine* e = Engine::TryCurrent();
  if (!e) throw std::logic_error("SceneObject::Create needs a running Engine");
  std::unique_ptr<SceneObject> owned(new SceneObject(std::move(name), rect));
  SceneObject* g = owned.get();
  g->transform_->serial_ = e->NextSerial();
  g->activeSelf_ = active;
  if (parent) {
    SceneObject* p = parent->sceneObject();
    g->parent_ = p;
    g->layer_ = 0;
    // Read before the push, so it is the new object's own position: under a parent with 3 children
    // it gets 3.
    g->siblingIndex_ = static_cast<std::uint32_t>(p->children_.size());
    p->children_.push_back(std::move(owned));
    // Set directly, without RefreshActive. Components added later look at this flag in Attach, so
    // under an inactive object their hooks wait until it is activated.
    g->activeInHierarchy_ = active && p->activeInHierarchy_;
  } else {
    g->scene_ = &e->activeScene();
    g->siblingIndex_ = static_cast<std::uint32_t>(e->activeScene().roots_.size());
    e->activeScene().roots_.push_back(std::move(owned));
    g->activeInHierarchy_ = active;
  }
  return g;
}

RectTransform* SceneObject::rectTransform() const { return transform_->AsRect(); }

// Children are created with scene_ null; the root's value answers for the whole tree.
Scene* SceneObject::scene() const {
  const SceneObject* g = this;
  while (g->parent_) g = g->parent_;
  return g->scene_;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  // Compares the effective state, not the flag: switching on a child of an inactive parent changes
  // nothing that queries see. When it does change, the whole subtree is touched first, because an
  // early hook may query before the walk has reached the deeper objects.
  if ((activeSelf_ && parentActive) != activeInHierarchy_) TouchSubtree();
  RefreshActive(parentActive);
}

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer >= 32) {
    Log::Error("Layer index out of range 0..31: " + std::to_string(layer), name());
    return;
  }
  layer_ = layer;
}

void SceneObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  // A layer out of range logs one error per object in the subtree and changes none of them.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->SetLayerRecursively(layer);
}

void SceneObject::KeepAcrossSceneLoads() {
  SceneObject* root = this;
  while (root->parent_) root = root->parent_;
  if (root != this) Log::Warning("KeepAcrossSceneLoads applies to root objects; marking the root", name());
  if (root->keepAcrossLoads_) return;
  root->keepAcrossLoads_ = true;
  Engine* e = Engine::TryCurrent();
  if (!e || root->scene_ == &e->survivorScene()) return;
  // Must come before scene_ changes, since the list to detach from is found through scene_.
  auto owned = root->DetachFromOwner();
  root->scene_ = &e->survivorScene();
  root->siblingIndex_ = static_cast<std::uint32_t>(e->survivorScene().roots_.size());
  e->survivorScene().roots_.push_back(std::move(owned));
  ComponentIndex::TouchOrder();
}

bool SceneObject::survivesSceneLoad() const {
  const SceneObject* g = this;
  while (g->parent_) g = g->parent_;
  return g->keepAcrossLoads_;
}

Component* SceneObject::Add(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  Attach(std::move(component));
  return raw;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->owner_ = this;
  if (Engine* e = Engine::TryCurrent()) c->serial_ = e->NextSerial();
  components_.push_back(std::move(component));
  ComponentIndex::Attach(c);
  componentClasses_.push_back(c->classId_);
  // Kept last because the hooks may destroy the component or this object; neither is used
  // afterwards.
  if (activeInHierarchy_) ActivateComponent(c);
}

void SceneObject::ActivateComponent(Component* c) {
  if (!c->awoken_) {
    // Set before the hook, so a nested activation from inside OnCreate does not call it a second
    // time.
    c->awoken_ = true;
    const ObjectId id = c->id();
    Engine::Guard(c, "OnCreate", [&] { c->OnCreate(); });
    if (!Object::IsAlive(id)) return;  // OnCreate destroyed it (or its object)
  }
  // Checked after OnCreate because that hook may have changed any of these. A component that is
  // switched off itself therefore still gets OnCreate, but no OnEnable.
  if (c->destroyed_ || c->enabledState_ || !activeInHierarchy_ || !c->IsEnabledSelf()) return;
  // Set before OnEnable, so if that hook deactivates the object, DeactivateComponent sees the
  // component as enabled and runs OnDisable.
  c->enabledState_ = true;
  if (Engine* e = Engine::TryCurrent()) e->OnComponentEnabled(c);
  Engine::Guard(c, "OnEnable", [&] { c->OnEnable(); });
}

void SceneObject::DeactivateComponent(Component* c) {
  if (!c->enabledState_) return;
  c->enabledState_ = false;
  if (Engine* e = Engine::TryCurrent()) e->OnComponentDisabled(c);
  Engine::Guard(c, "OnDisable", [&] { c->OnDisable(); });
}

void SceneObject::RefreshActive(bool parentActive) {
  bool now = activeSelf_ && parentActive;
  // Also ends the walk below: a child whose own flag is off stays inactive when its parent is
  // switched on, and its subtree is not visited.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  for (const auto& c : components_) ComponentIndex::Touch(c.get());
  const ObjectId self = id();
  Engine* e = Engine::TryCurrent();
  // Hooks may destroy this object, or remove entries of the lists being walked. Each step is
  // idempotent, so when the entry at `i` is no longer the one just handled the walk starts over
  // rather than skipping the entry that moved into its place.
  for (size_t i = 0; i < components_.size();) {
    Component* c = components_[i].get();
    const ObjectId cid = c->id();
    if (now) {
      ActivateComponent(c);
    } else {
      DeactivateComponent(c);
      // OnDisable may have freed the component, so its id is checked before c is read again.
      if (e && Object::IsAlive(cid) && c->routineCount_ > 0) e->StopRoutinesOf(c);
    }
    if (!Object::IsAlive(self) || activeInHierarchy_ != now) return;  // gone, or a hook flipped it again
    // With components A, B, C, if B removes itself at i = 1, C now stands there, so i returns to
    // 0; A is passed without running its hooks again and C is handled next.
    i = i < components_.size() && components_[i].get() == c ? i + 1 : 0;
  }
  for (size_t i = 0; i < children_.size();) {
    SceneObject* child = children_[i].get();
    child->RefreshActive(activeInHierarchy_);
    if (!Object::IsAlive(self) || activeInHierarchy_ != now) return;
    i = i < children_.size() && children_[i].get() == child ? i + 1 : 0;
  }
}

void SceneObject::MarkDestroyPending() {
  destroyPending_ = true;
  for (auto& c : components_) {
    c->destroyPending_ = true;
    ComponentIndex::Touch(c.get());  // its teardown is about to change what queries see
  }
  for (auto& child : children_) child->MarkDestroyPending();
}

void SceneObject::RunDisableHooks() {
  Engine* e = Engine::TryCurrent();
  if (activeInHierarchy_)
    for (const auto& c : components_) ComponentIndex::Touch(c.get());
  activeInHierarchy_ = false;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    DeactivateComponent(c);
    if (e && c->routineCount_ > 0) e->StopRoutinesOf(c);
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RunDisableHooks();
}

void SceneObject::RunDestroyHooks() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->destroyed_) ComponentIndex::Touch(c);
    if (c->awoken_ && !c->destroyed_) {
      // Set before OnDestroy, so queries made inside the hook already leave this component out.
      c->destroyed_ = true;
      Engine::Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    // A component that was never created gets no OnDestroy but is still marked destroyed.
    c->destroyed_ = true;
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RunDestroyHooks();
}

std::vector<std::unique_ptr<SceneObject>>& SceneObject::OwnerList() {
  if (parent_) return parent_->children_;
  return scene_->roots_;
}

// Hands ownership to the caller, who must free the object or store it elsewhere; parent_ and
// scene_ are left as they were. Throws when the owner's list does not hold it.
std::unique_ptr<SceneObject> SceneObject::DetachFromOwner() {
  auto& list = OwnerList();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) {
      auto owned = std::move(list[i]);
      list.erase(list.begin() + static_cast<long>(i));
      // Only later siblings move: removing index 1 of 4 turns 2 and 3 into 1 and 2.
      Renumber(list, i);
      return owned;
    }
  }
  throw std::logic_error("SceneObject not found in its owner's list: " + name());
}

void SceneObject::Renumber(std::vector<std::unique_ptr<SceneObject>>& list, std::size_t from) {
  for (std::size_t i = from; i < list.size(); ++i) list[i]->siblingIndex_ = static_cast<std::uint32_t>(i);
}

void SceneObject::TouchSubtree() const {
  for (const auto& c : components_) ComponentIndex::Touch(c.get());
  for (const auto& child : children_) child->TouchSubtree();
}

namespace {
// Depth of running SceneObject teardowns, and objects whose DestroyNow was asked for by a
// hook of one of them: those are carried out when the outermost teardown has finished.
int g_teardownDepth = 0;
std::vector<ObjectId>& DeferredTeardowns() {
  static std::vector<ObjectId> ids;
  return ids;
}
}  // namespace

void SceneObject::MarkDestroying() {
  // Set on the whole subtree before any hook runs, so a hook asking to destroy an object within it
  // returns at once.
  destroying_ = true;
  for (auto& child : children_) child->MarkDestroying();
}

void SceneObject::DestroyNow() {
  if (destroying_) return;  // its teardown is already running further up the stack
  if (g_teardownDepth > 0) {
    // A destruction hook asked for this; freeing it now could free an object whose hooks are
    // still running (an ancestor of the one being torn down).
    MarkDestroyPending();
    DeferredTeardowns().push_back(id());
    return;
  }
  {
    // While the depth is above zero, DestroyNow calls from hooks only queue their objects. It
    // drops at the end of this block, also on an exception, so the loop below can carry out real
    // teardowns.
    struct Depth {
      Depth() { ++g_teardownDepth; }
      ~Depth() { --g_teardownDepth; }
    } depth;
    MarkDestroyPending();
    MarkDestroying();
    RunDisableHooks();
    RunDestroyHooks();
    DetachFromOwner().reset();
  }
  auto& deferred = DeferredTeardowns();
  while (!deferred.empty()) {
    const ObjectId next = deferred.back();
    deferred.pop_back();
    // Ids are queued rather than pointers, because an object may be freed before its turn or be
    // queued twice; Resolve then gives nullptr. If a child's hook asks for its parent, the child
    // is freed first and the parent is torn down here.
    if (Object* o = Object::Resolve(next)) Object::DestroyNow(o);
  }
}

}  // namespace engine
