#pragma once
// Object identity and liveness.
//
// Every Object owns a slot in one process-wide table; an ObjectId is (slot index, generation).
// When an object is freed its slot's generation moves on, so every id of it, and every Ref<T>
// built from it, reads as gone from then on. Freeing happens at the end of the frame in which
// Destroy was called (DestroyNow frees at once), so a destroyed object still reads as alive
// for the rest of that frame and never afterwards.
#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
// A slot of the object table, and the table's slots as the inline liveness check reads them (kept
// current by object.cpp; constant-initialised, so it reads as empty before the table exists).
struct ObjectSlot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};
struct ObjectSlotView {
  const ObjectSlot* slots = nullptr;
  std::uint32_t size = 0;
};
inline constinit ObjectSlotView g_objectSlots{};
inline constinit std::uint64_t g_objectsFreed = 0;
}  // namespace detail

struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 is never a live generation
  [[nodiscard]] bool IsSet() const { return generation != 0; }
  bool operator==(const ObjectId&) const = default;
};

class Object {
 public:
  Object();
  explicit Object(std::string name);
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  [[nodiscard]] ObjectId id() const { return id_; }
  // Unique per process and never reused.
  [[nodiscard]] int GetInstanceID() const { return instanceId_; }
  [[nodiscard]] const std::string& name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }

  // True once Destroy was called on this object (or an owner of it); it is freed at end of frame.
  [[nodiscard]] bool IsDestroyPending() const { return destroyPending_; }

  // The live object behind an id, or nullptr when it has been freed.
  [[nodiscard]] static Object* Resolve(ObjectId id);
  // Inline: event raises and tweens ask it for every receiver and target.
  [[nodiscard]] static bool IsAlive(ObjectId id) {
    const detail::ObjectSlotView& t = detail::g_objectSlots;
    if (id.index == 0 || id.index >= t.size) return false;
    const detail::ObjectSlot& s = t.slots[id.index];
    return s.generation == id.generation && s.object != nullptr;
  }
  [[nodiscard]] static bool IsAlive(const Object* o) { return o != nullptr && IsAlive(o->id_); }
  // Objects freed so far in the process. While it stays the same, every object that was alive is
  // still alive, so callers may keep what they learnt from IsAlive.
  [[nodiscard]] static std::uint64_t FreedCount() { return detail::g_objectsFreed; }

  // Deferred destruction of a SceneObject (with its children) or of a single component.
  // Freed at the end of the current frame (or after `delay` seconds of scaled time).
  static void Destroy(Object* obj, float delay = 0.f);
  // Destruction now: hooks run and memory is freed before the call returns. Called for a
  // SceneObject from a hook of a SceneObject being destroyed, it is carried out right after that
  // teardown, still inside the outermost destroy call.
  static void DestroyNow(Object* obj);

  // Number of live objects (for tests and diagnostics).
  [[nodiscard]] static std::size_t LiveCount();

 protected:
  // Called by the engine when the object's destruction is carried out.
  virtual void DestroyNow() = 0;
  friend class Engine;
  bool destroyPending_ = false;

 private:
  ObjectId id_;
  int instanceId_;
  std::string name_;
};

// A weak, liveness-checked reference. Reads empty once the target has been freed.
// Copyable, trivially cheap; never owns anything.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  [[nodiscard]] T* Get() const { return id_.IsSet() && Object::IsAlive(id_) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  [[nodiscard]] ObjectId id() const { return id_; }
  void Reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  ObjectId id_{};
};

}  // namespace engine
