#pragma once
// PoolsManager: object pools keyed by the concrete class of their elements.
//
// At start-up (its type initialiser, run by the bootstrap or on first use) it loads every packaged
// template whose root carries a PoolableElement and gives each concrete class one Pool, with a
// holder object "pool." + class name under the survivor object "Pools". Retrieval reuses an idle
// instance picked at random, or clones a template (picked at random among the class's variants),
// parks the clone under the holder and deactivates it; then preCreate sees the element still
// inactive, and Subscribe and OnRetrieved see it active. Returning runs Unsubscribe and OnReturned,
// deactivates the element and parks it under its holder again. Instances are never destroyed by
// the pools; after warm-up a retrieve/return cycle allocates nothing.
//
// Misuse: retrieving a class without a pool throws std::logic_error naming the class (a packaging
// error). Returning an element that is already idle, that never came from the pools, or whose
// class has no pool is reported in the error log and ignored, so an element is never listed twice.
// An exception escaping Unsubscribe or OnReturned is logged with the element's name and the return
// completes, so every instance stays in exactly one list.
//
// Main thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "core/bootstrap/auto_loadable.h"
#include "core/pool/poolable_element.h"
#include "engine/object/scene_object.h"
#include "engine/object/object.h"

namespace engine {
class Template;
}

namespace Corvo::Pool {

class PoolsManager : public Core::AutoLoadable<PoolsManager> {
 public:
  // A callable that sees the element before it is activated.
  using PreCreate = std::function<void(PoolableElement*)>;

  class Pool {
   public:
    Pool(std::type_index type, std::string className);

    // The templates of this class, in loading order (several for variants).
    void AddPrefab(const engine::Template* prefab, bool returnToPoolWithAllElements);

    // preCreate may be null; ctx is handed to it.
    PoolableElement* RetrieveElement(void (*preCreate)(void* ctx, PoolableElement*), void* ctx);
    void ReturnElement(PoolableElement* element);
    void ReturnAllElements();

    [[nodiscard]] std::type_index type() const { return type_; }
    [[nodiscard]] const std::string& className() const { return className_; }
    [[nodiscard]] engine::SceneObject* holder() const { return holder_.Get(); }
    [[nodiscard]] std::size_t activeCount() const { return activeElements.size(); }
    [[nodiscard]] std::size_t inactiveCount() const { return inactiveElements.size(); }
    [[nodiscard]] std::size_t prefabCount() const { return elementPrefabs.size(); }
    [[nodiscard]] bool isReturnToPoolWithAllElements() const { return returnToPoolWithAllElements_; }
    // Clones made so far (for diagnostics and tests).
    [[nodiscard]] std::size_t createdCount() const { return created_; }

   private:
    PoolableElement* Instantiate();
    void Park(PoolableElement* element);

    std::type_index type_;
    std::string className_;
    std::vector<const engine::Template*> elementPrefabs;
    std::vector<engine::Ref<PoolableElement>> activeElements;
    std::vector<engine::Ref<PoolableElement>> inactiveElements;
    std::vector<engine::Ref<PoolableElement>> returning_;  // scratch of ReturnAllElements
    bool returnToPoolWithAllElements_ = true;
    engine::Ref<engine::SceneObject> holder_;
    std::size_t created_ = 0;
  };

  // Builds the pools from the packaged templates (the type initialiser).
  static void CreatePools();

  template <class T, class F = std::nullptr_t>
  static T* RetrieveElement(F&& preCreate = nullptr) {
    static_assert(std::is_base_of_v<PoolableElement, T>, "pooled classes derive from PoolableElement");
    PoolableElement* element;
    if constexpr (std::is_null_pointer_v<std::decay_t<F>>) {
      element = Retrieve(std::type_index(typeid(T)), nullptr, nullptr);
    } else {
      using Fn = std::remove_reference_t<F>;
      element = Retrieve(
          std::type_index(typeid(T)),
          [](void* ctx, PoolableElement* e) {
            Fn& fn = *static_cast<Fn*>(ctx);
            if constexpr (std::is_constructible_v<bool, Fn&>) {
              if (!static_cast<bool>(fn)) return;
            }
            fn(static_cast<T*>(e));
          },
          const_cast<void*>(static_cast<const void*>(&preCreate)));
    }
    return static_cast<T*>(element);
  }

  // The class chosen at run time (a consumable kind, a vehicle template).
  static PoolableElement* RetrieveElement(std::type_index type, const PreCreate& preCreate = {});
  // To the pool of the element's own concrete class.
  static void ReturnElement(PoolableElement* element);
  // Every pool, in creation order.
  static void ReturnAllElements();

  // The pool of a class, or nullptr (creates the pools on first use).
  [[nodiscard]] static Pool* FindPool(std::type_index type);
  template <class T>
  [[nodiscard]] static Pool* FindPool() { return FindPool(std::type_index(typeid(T))); }
  [[nodiscard]] static std::size_t PoolCount();

 private:
  friend AutoLoadable;
  static void TypeInitializer() { CreatePools(); }
  static PoolableElement* Retrieve(std::type_index type, void (*preCreate)(void*, PoolableElement*), void* ctx);
  static Pool& RequirePool(std::type_index type);
  static void ResetPools();
};

}  // namespace Corvo::Pool
