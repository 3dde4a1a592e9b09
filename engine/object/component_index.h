#pragma once
// The index behind the queries by type (SceneObject::GetAllInChildren, Engine::FindAll, …).
//
// Every concrete component class gets a small dense class id the first time one is made, and
// every type a query asks for (a class, an abstract base or an interface) a kind id the first time
// it is asked for. Whether class C is a kind of K is learnt once, with one dynamic_cast on the
// first component of C that meets K, and kept in a table; after that "is this component a K" is
// a table read. The index keeps, per class, the list of components attached to scene objects
// (added when attached, removed when freed), so a query for K looks only at the components of
// the classes that are kinds of K.
//
// Queries keep the contract of the plain walk they replace (TreeWalk, tree_walk.h): results in
// depth-first order (an object's own components in their order, then its children in sibling
// order; the survivor scene's roots before the active scene's), components whose OnDestroy has
// run are left out, and without includeInactive an object is seen only when it and every object
// above it (up to the object asked) is active in the hierarchy. Objects pending destruction are
// still seen, as they are alive until the end of the frame.
//
// Stamp<K>() changes whenever the result of any query for K can have changed (a component of a
// kind of K added, freed or destroyed, an object holding one activated or deactivated, any
// change of parent or sibling order, a new engine), so a caller may keep a list it got from a
// query for as long as the stamp stays the same.
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;
class SceneObject;
class Scene;

class ComponentIndex {
 public:
  static constexpr std::uint32_t kNoClass = 0xffffffffu;

  // The class id of T, assigned on first use.
  template <class T>
  [[nodiscard]] static std::uint32_t ClassId() {
    static const std::uint32_t id = ClassIdOf(typeid(T));
    return id;
  }
  [[nodiscard]] static std::uint32_t ClassIdOf(const std::type_info& type);

  // The kind id of the query type T, assigned on first use.
  template <class T>
  [[nodiscard]] static std::uint32_t KindId() {
    static const std::uint32_t id = NewKind(&Test<T>);
    return id;
  }

  // True when `c` is a T (what dynamic_cast<T*> would say).
  template <class T>
  [[nodiscard]] static bool IsKind(const Component* c) {
    return IsKindId(KindId<T>(), c);
  }
  [[nodiscard]] static bool IsKindId(std::uint32_t kind, const Component* c);  // inline, in component.h

  // Components attached to scene objects whose class is a kind of `kind` (in no particular order).
  [[nodiscard]] static std::size_t CandidateCount(std::uint32_t kind);
  // Every component attached to a scene object.
  [[nodiscard]] static std::size_t AttachedCount();

  template <class T>
  [[nodiscard]] static std::uint64_t Stamp() {
    return StampOf(KindId<T>());
  }
  [[nodiscard]] static std::uint64_t StampOf(std::uint32_t kind);

  // Where a query looks: below one object (`under`, itself included), or in one or two scenes
  // (`first`'s roots before `second`'s).
  struct Scope {
    const SceneObject* under = nullptr;
    const Scene* first = nullptr;
    const Scene* second = nullptr;
    bool includeInactive = false;
  };
  // Appends the matches of `kind` in `scope` to `out`, in the order of the walk.
  static void Collect(std::uint32_t kind, const Scope& scope, std::vector<Component*>& out);
  // The first match in the order of the walk, or nullptr.
  [[nodiscard]] static Component* First(std::uint32_t kind, const Scope& scope);
  // A kept vector for the typed queries to collect into before they cast (no query runs a hook,
  // so one is enough).
  [[nodiscard]] static std::vector<Component*>& Scratch();

  // Bookkeeping, called by SceneObject, Component and Transform.
  static void Attach(Component* c);
  static void Detach(Component* c);
  // A change that matters to queries for the kinds of c's class (destroyed, activity changed).
  static void Touch(const Component* c);
  // A change of parent or sibling order: every stamp moves on.
  static void TouchOrder();
  // A new engine: nothing attached is left; every stamp moves on.
  static void Reset();

 private:
  using KindTest = bool (*)(const Component*);
  template <class T>
  static bool Test(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
  }
  static std::uint32_t NewKind(KindTest test);
  // The answer of dynamic_cast for c, learnt for its class.
  static bool LearnKind(std::uint32_t kind, const Component* c);
};

namespace detail {
// [kind][class]: 0 not known yet, 1 a kind of it, 2 not; read inline by ComponentIndex::IsKindId.
inline std::vector<std::vector<std::uint8_t>> g_kindOfClass;
}  // namespace detail

}  // namespace engine
