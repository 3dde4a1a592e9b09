/*
 * Keeps the process-wide slot table behind object ids. Constructing an Object takes a slot,
 * destroying it moves the slot's generation on, and Resolve finds an object only while both index
 * and generation match. Destroy hands the request to the running engine's queue, or carries it out
 * at once when there is no engine.
 */
#include "engine/object/object.h"

#include <vector>

#include "engine/loop/engine.h"

namespace engine {
namespace {
using Slot = detail::ObjectSlot;
struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out
  std::vector<std::uint32_t> freeList;
  std::size_t live = 0;
  int nextInstanceId = 1;
  Table() { Publish(); }
  ~Table() { detail::g_objectSlots = {}; }
  // After the slot storage moved or grew: the view the inline IsAlive reads.
  void Publish() { detail::g_objectSlots = {slots.data(), static_cast<std::uint32_t>(slots.size())}; }
};
Table& table() {
  static Table t;
  return t;
}
ObjectId Allocate(Object* o) {
  auto& t = table();
  std::uint32_t index;
  if (!t.freeList.empty()) {
    index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back({});
    t.Publish();
  }
  t.slots[index].object = o;
  ++t.live;
  // A reused slot keeps the generation its last Free left: if the object with id {5, 1} is freed,
  // the next one there gets {5, 2}, and {5, 1} stays unresolvable.
  return {index, t.slots[index].generation};
}
void Free(ObjectId id) {
  auto& t = table();
  Slot& s = t.slots[id.index];
  s.object = nullptr;
  // Generation 0 means an unset id, so a counter that wraps round restarts at 1.
  if (++s.generation == 0) s.generation = 1;
  t.freeList.push_back(id.index);
  --t.live;
  ++detail::g_objectsFreed;
}
}  // namespace

Object::Object() : Object(std::string()) {}
Object::Object(std::string name) : id_(Allocate(this)), instanceId_(table().nextInstanceId++), name_(std::move(name)) {}
// Runs after the derived destructors, so the id still resolves during them.
Object::~Object() { Free(id_); }

Object* Object::Resolve(ObjectId id) {
  auto& t = table();
  if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

std::size_t Object::LiveCount() { return table().live; }

void Object::Destroy(Object* obj, float delay) {
  if (!obj) return;  // a repeated call queues again; the flush skips what is already freed
  if (Engine* e = Engine::TryCurrent()) {
    e->QueueDestroy(obj, delay);
  } else {
    DestroyNow(obj);
  }
}

void Object::DestroyNow(Object* obj) {
  if (!obj) return;
  obj->destroyPending_ = true;
  obj->DestroyNow();
}

}  // namespace engine
