/*
 * Builds one pool per pooled component class from the loaded content and hands out, takes back and
 * reuses their elements. CreatePools fills a process-wide registry; later calls find a pool there
 * by the element's exact class. A retrieval draws a parked element or clones a template, prepares
 * it while inactive, then lists it as active and runs its hooks. A return goes the other way: off
 * the active list, through the hooks, deactivated under the pool's holder, then listed as idle.
 */
#include "core/pool/pools_manager.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "engine/content/content.h"
#include "engine/log/log.h"
#include "engine/loop/random.h"
#include "engine/scene/transform.h"

namespace Corvo::Pool {

namespace {

// Shared by all the functions here. The vector owns the pools and the map only points at them;
// since each pool is its own allocation, those pointers stay valid while the vector grows.
struct Registry {
  std::vector<std::unique_ptr<PoolsManager::Pool>> pools;  // in creation order
  std::map<std::type_index, PoolsManager::Pool*> byType;
  engine::Ref<engine::SceneObject> root;                    // "Pools", survives scene loads
};

Registry& registry() {
  static Registry r;
  return r;
}

// For messages: the registered content name, or the language runtime's own type name when the
// class is not registered.
std::string ClassName(std::type_index type) {
  const engine::ContentType* t = engine::ContentRegistry::FindType(type);
  return t ? t->name : std::string(type.name());
}

engine::SceneObject* PoolsRoot() {
  Registry& r = registry();
  // Also true once the root object has been destroyed, since the reference then reads as empty; a
  // new root is made in that case.
  if (!r.root) {
    engine::SceneObject* root = engine::SceneObject::Create("Pools");
    root->KeepAcrossSceneLoads();
    r.root = root;
  }
  return r.root.Get();
}

// The element's entry in a list, or end.
std::vector<engine::Ref<PoolableElement>>::iterator Find(std::vector<engine::Ref<PoolableElement>>& list,
                                                          const PoolableElement* element) {
  return std::find_if(list.begin(), list.end(), [element](const auto& ref) { return ref.Get() == element; });
}

}  // namespace

// ---- Pool ---------------------------------------------------------------------------------------

PoolsManager::Pool::Pool(std::type_index type, std::string className)
    : type_(type), className_(std::move(className)) {
  // Each pool parks its elements under its own child of the shared root.
  engine::SceneObject* holder = engine::SceneObject::Create("pool." + className_, PoolsRoot()->transform());
  holder_ = holder;
  activeElements.reserve(16);
  inactiveElements.reserve(16);
  returning_.reserve(16);
}

void PoolsManager::Pool::AddPrefab(const engine::Template* prefab, bool returnToPoolWithAllElements) {
  // The flag belongs to the whole pool, so each added template overwrites it; templates of one
  // pool share a class and so ask the same method.
  returnToPoolWithAllElements_ = returnToPoolWithAllElements;
  elementPrefabs.push_back(prefab);
}

PoolableElement* PoolsManager::Pool::Instantiate() {
  if (elementPrefabs.empty()) throw std::logic_error("PoolsManager: the pool of " + className_ + " has no template");
  // The upper bound is excluded: three templates give an index of 0, 1 or 2.
  const engine::Template* prefab =
      elementPrefabs[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(elementPrefabs.size())))];
  engine::SceneObject* clone = prefab->Instantiate(holder_->transform());
  if (!clone)  // the template asked for itself while being made (logged): content that loops
    throw std::logic_error("PoolsManager: the template " + prefab->name() + " of the pool of " + className_ +
                           " could not be made");
  clone->SetName(prefab->name());
  clone->transform()->SetParent(holder_->transform(), true);
  // Inactive before anyone sees it, so a new clone reaches preCreate in the same state as a parked
  // element.
  clone->SetActive(false);
  PoolableElement* element = nullptr;
  std::vector<PoolableElement*> candidates;
  clone->GetAll<PoolableElement>(candidates);
  for (PoolableElement* c : candidates) {
    // Compares the exact class; a derived one does not match. ReturnElement picks the pool by
    // exact class too, so an element accepted here finds its way back to this pool.
    if (std::type_index(typeid(*c)) == type_) {
      element = c;
      break;
    }
  }
  if (!element) {
    // Removes the useless clone before throwing, so it does not stay behind under the holder.
    engine::Object::DestroyNow(clone);
    throw std::logic_error("PoolsManager: a clone of " + prefab->displayPath() + " carries no " + className_);
  }
  ++created_;
  return element;
}

PoolableElement* PoolsManager::Pool::RetrieveElement(void (*preCreate)(void*, PoolableElement*), void* ctx) {
  PoolableElement* element = nullptr;
  // Each pass removes the entry it drew, live or not, so the loop ends. With two destroyed entries
  // and one live one it makes at most three passes; if none is live, a template is cloned.
  while (!element && !inactiveElements.empty()) {
    const auto k = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(inactiveElements.size())));
    element = inactiveElements[k].Get();  // empty when someone destroyed a parked element
    inactiveElements.erase(inactiveElements.begin() + static_cast<std::ptrdiff_t>(k));
  }
  if (!element) element = Instantiate();
  // Runs while the element is still inactive and in neither list, so the caller can set it up
  // before its activation and hooks.
  if (preCreate) {
    try {
      preCreate(ctx, element);
    } catch (...) {
      inactiveElements.emplace_back(element);  // still idle: keep it for the next retrieval
      throw;
    }
  }
  // Listed before activation, so code triggered by the three calls below already finds the element
  // among the active ones.
  activeElements.emplace_back(element);
  element->sceneObject()->SetActive(true);
  element->Subscribe();
  element->OnRetrieved();
  return element;
}

void PoolsManager::Pool::Park(PoolableElement* element) {
  // A hook that throws is logged like an engine hook and the return completes, so the element
  // still ends up in exactly one list; one that destroys its element ends the parking there.
  const engine::ObjectId id = element->id();
  engine::Engine::Guard(element, "Unsubscribe", [element] { element->Unsubscribe(); });
  // Checked by id, because the pointer may no longer be usable after the hook; the same goes for
  // the check after OnReturned.
  if (!engine::Object::IsAlive(id)) return;
  engine::Engine::Guard(element, "OnReturned", [element] { element->OnReturned(); });
  if (!engine::Object::IsAlive(id)) return;
  element->sceneObject()->SetActive(false);
  // Brings the element back under the holder, wherever it was attached while in use.
  element->transform()->SetParent(holder_->transform(), true);
}

void PoolsManager::Pool::ReturnElement(PoolableElement* element) {
  auto it = Find(activeElements, element);
  if (it == activeElements.end()) {
    // A hook run by ReturnAllElements returning another element of this pool: that call parks it.
    if (Find(returning_, element) != returning_.end()) return;
    // Only chooses the wording of the error; in both cases the lists stay unchanged.
    const bool idle = Find(inactiveElements, element) != inactiveElements.end();
    engine::Log::Error(std::string("PoolsManager: ") + className_ + " returned " +
                           (idle ? "while already in its pool" : "but it did not come from its pool") + "; ignored",
                       element->sceneObject()->name());
    return;
  }
  const engine::Ref<PoolableElement> ref(element);  // a hook may destroy the element
  activeElements.erase(it);  // first, so a return from inside the hooks below is reported, not doubled
  Park(element);
  // Listed as idle only after parking, so a hook that retrieves from this pool cannot be given the
  // element being returned. The reference is empty if a hook destroyed it.
  if (ref) inactiveElements.push_back(ref);
}

void PoolsManager::Pool::ReturnAllElements() {
  // Pools whose class opts out keep their active elements in use.
  if (!returnToPoolWithAllElements_) return;
  // Taken out of the active list first: a hook that returns its element again is reported once
  // instead of parking it twice. Elements someone destroyed are dropped.
  returning_.swap(activeElements);
  // Elements retrieved by a hook during this loop go into the emptied active list, so they are not
  // part of this return and stay in use.
  for (const auto& ref : returning_) {
    if (PoolableElement* element = ref.Get()) Park(element);
  }
  // A second pass, so none of these elements can be handed out again until the hooks of all of
  // them have run.
  for (const auto& ref : returning_)
    if (ref) inactiveElements.push_back(ref);
  returning_.clear();
}

// ---- PoolsManager -------------------------------------------------------------------------------

void PoolsManager::ResetPools() {
  Registry& r = registry();
  // The map goes first, so it never holds pointers to destroyed pools.
  r.byType.clear();
  r.pools.clear();
  r.root.Reset();
}

void PoolsManager::CreatePools() {
  engine::Engine::AddResetHook(&ResetPools);
  // Starts from an empty registry, so a repeated call does not add the same templates twice; the
  // early exits below leave it empty.
  ResetPools();
  if (!engine::Content::IsLoaded()) {
    engine::Log::Error("PoolsManager: no content is loaded, so no pool is created");
    return;
  }
  const engine::ContentType* poolable = engine::ContentRegistry::FindType<PoolableElement>();
  if (!poolable) {
    engine::Log::Error("PoolsManager: PoolableElement is not registered with the content system");
    return;
  }
  Registry& r = registry();
  for (engine::Template* prefab : engine::Content::TemplatesWithRoot<PoolableElement>()) {
    const engine::ContentType* type = prefab->RootComponentOf(poolable->name);
    if (!type || !type->create) {
      engine::Log::Error("PoolsManager: the pooled root component of " + prefab->displayPath() +
                         " cannot be created; template skipped");
      continue;
    }
    // The template's answer comes from a scratch instance of its class (never placed in a scene).
    const std::unique_ptr<engine::Object> scratch = type->create();
    auto* sample = dynamic_cast<PoolableElement*>(scratch.get());
    if (!sample) continue;
    // A reference to the map's slot, null on the first template of a class; assigning it below
    // also registers the pool. Two templates of one class thus end up in one pool with two
    // prefabs.
    Pool*& pool = r.byType[type->type];
    if (!pool) {
      r.pools.push_back(std::make_unique<Pool>(type->type, type->name));
      pool = r.pools.back().get();
    }
    pool->AddPrefab(prefab, sample->IsReturnToPoolWithAllElements());
  }
}

// For callers that cannot go on without a pool; FindPool reports the same absence as null.
PoolsManager::Pool& PoolsManager::RequirePool(std::type_index type) {
  if (Pool* pool = FindPool(type)) return *pool;
  throw std::logic_error("PoolsManager: no pooled template of class " + ClassName(type) + " is packaged");
}

PoolsManager::Pool* PoolsManager::FindPool(std::type_index type) {
  EnsureTypeInitialized();
  Registry& r = registry();
  auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second;
}

std::size_t PoolsManager::PoolCount() {
  EnsureTypeInitialized();
  return registry().pools.size();
}

PoolableElement* PoolsManager::Retrieve(std::type_index type, void (*preCreate)(void*, PoolableElement*), void* ctx) {
  return RequirePool(type).RetrieveElement(preCreate, ctx);
}

PoolableElement* PoolsManager::RetrieveElement(std::type_index type, const PreCreate& preCreate) {
  if (!preCreate) return Retrieve(type, nullptr, nullptr);
  // Passes the callable as an untyped pointer with a captureless lambda that casts it back. The
  // pointer is used only during this call, while the caller's object still exists, and the const
  // removed here is restored in the lambda.
  return Retrieve(
      type, [](void* ctx, PoolableElement* e) { (*static_cast<const PreCreate*>(ctx))(e); },
      const_cast<void*>(static_cast<const void*>(&preCreate)));
}

void PoolsManager::ReturnElement(PoolableElement* element) {
  if (!element) {
    engine::Log::Error("PoolsManager: a missing element was returned; ignored");
    return;
  }
  // typeid on the dereferenced pointer gives the element's actual class, not PoolableElement.
  Pool* pool = FindPool(std::type_index(typeid(*element)));
  if (!pool) {
    engine::Log::Error("PoolsManager: " + ClassName(typeid(*element)) + " has no pool; the returned element is ignored",
                       element->sceneObject()->name());
    return;
  }
  pool->ReturnElement(element);
}

void PoolsManager::ReturnAllElements() {
  EnsureTypeInitialized();
  Registry& r = registry();
  // Pools are handled in creation order, and each one decides for itself whether to take part.
  for (std::size_t i = 0; i < r.pools.size(); ++i) r.pools[i]->ReturnAllElements();
}

}  // namespace Corvo::Pool
