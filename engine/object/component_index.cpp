/*
 * Keeps attached components in one list per concrete class and answers queries by kind, a kind
 * being a test on a component. The test's answer is cached per class, so a query walks only the
 * lists of classes known to match. Attach settles a class's open kinds before listing the
 * component, and NewKind does so for classes that already have members; Collect and First rely on
 * that. The lists are unordered, so hierarchy order is rebuilt from keys. Change counters feed
 * StampOf, which shows that an earlier result may be outdated.
 */
#include "engine/object/component_index.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

#include "engine/object/scene_object.h"

namespace engine {
namespace {

constexpr std::uint32_t kNoSlot = 0xffffffffu;
// ComponentIndex::IsKindId compares the rows with plain 0 and 1, so kUnknown and kYes must keep
// these values.
enum : std::uint8_t { kUnknown = 0, kYes = 1, kNo = 2 };

struct Index {
  std::unordered_map<std::type_index, std::uint32_t> classIds;
  // By class id.
  std::vector<std::vector<Component*>> members;
  std::vector<std::uint64_t> changes;
  std::vector<std::uint32_t> resolvedKinds;  // relations to kinds [0, n) are known
  // By kind id.
  std::vector<bool (*)(const Component*)> tests;
  std::vector<std::vector<std::uint8_t>>& relation = detail::g_kindOfClass;  // [kind][class]
  std::vector<std::vector<std::uint32_t>> classesOfKind;
  std::size_t attached = 0;
  std::uint64_t epoch = 1;
  // Scratch of Collect and First: each match's position in the walk as a key (sibling index + 1
  // per level from the root, then 0 and the component's index on its object).
  struct Entry {
    Component* c;
    std::uint32_t begin;
    std::uint32_t length;
  };
  std::vector<Entry> entries;
  std::vector<std::uint32_t> keys;
  std::vector<std::uint32_t> path;
  std::vector<std::uint32_t> best;
};

// Never destroyed: components may still be freed while statics are torn down.
Index& index() {
  static Index* i = new Index;
  return *i;
}

void SetRelation(Index& x, std::uint32_t kind, std::uint32_t cls, bool yes) {
  auto& row = x.relation[kind];
  if (row.size() <= cls) row.resize(x.members.size(), kUnknown);
  // A settled answer is not rewritten; this also keeps a class from entering classesOfKind twice,
  // which would make Collect return its components twice.
  if (row[cls] != kUnknown) return;
  row[cls] = yes ? kYes : kNo;
  if (yes) x.classesOfKind[kind].push_back(cls);
}

void Resolve(Index& x, std::uint32_t cls, const Component* sample) {
  const auto kinds = static_cast<std::uint32_t>(x.tests.size());
  for (std::uint32_t k = x.resolvedKinds[cls]; k < kinds; ++k) {
    const auto& row = x.relation[k];
    if (cls < row.size() && row[cls] != kUnknown) continue;
    SetRelation(x, k, cls, x.tests[k](sample));
  }
  x.resolvedKinds[cls] = kinds;
}

}  // namespace

std::uint32_t ComponentIndex::ClassIdOf(const std::type_info& type) {
  Index& x = index();
  auto [it, added] = x.classIds.try_emplace(std::type_index(type), static_cast<std::uint32_t>(x.members.size()));
  if (added) {
    x.members.emplace_back();
    x.changes.push_back(0);
    x.resolvedKinds.push_back(0);
  }
  return it->second;
}

std::uint32_t ComponentIndex::NewKind(KindTest test) {
  Index& x = index();
  const auto kind = static_cast<std::uint32_t>(x.tests.size());
  x.tests.push_back(test);
  x.relation.emplace_back();
  x.classesOfKind.emplace_back();
  // Classes with attached components stay fully resolved; the others learn it at their next attach.
  for (std::uint32_t cls = 0; cls < x.members.size(); ++cls) {
    // With kinds 0 to 2 known, a new kind 3 is tested here only for classes whose count is 3,
    // which then becomes 4.
    if (x.members[cls].empty() || x.resolvedKinds[cls] != kind) continue;
    SetRelation(x, kind, cls, test(x.members[cls].front()));
    x.resolvedKinds[cls] = kind + 1;
  }
  return kind;
}

bool ComponentIndex::LearnKind(std::uint32_t kind, const Component* c) {
  Index& x = index();
  const std::uint32_t cls = c->classId_;
  const bool yes = x.tests[kind](c);
  if (cls != kNoClass) SetRelation(x, kind, cls, yes);
  return yes;
}

std::size_t ComponentIndex::CandidateCount(std::uint32_t kind) {
  const Index& x = index();
  std::size_t n = 0;
  // An upper bound on the matches: scope, activity and destroyed components are not checked.
  for (std::uint32_t cls : x.classesOfKind[kind]) n += x.members[cls].size();
  return n;
}

std::size_t ComponentIndex::AttachedCount() { return index().attached; }

std::uint64_t ComponentIndex::StampOf(std::uint32_t kind) {
  const Index& x = index();
  std::uint64_t stamp = x.epoch;
  // Counters only go up, so an attach followed by a detach adds 2 instead of cancelling out.
  for (std::uint32_t cls : x.classesOfKind[kind]) stamp += x.changes[cls];
  return stamp;
}

namespace {
// The reversed key of c's place in the walk of `scope`, into x.path; false when the walk does
// not see c.
bool ReversedKey(Index& x, const Component* c, const ComponentIndex::Scope& scope) {
  if (c->IsDestroyed()) return false;
  const SceneObject* g = c->sceneObject();
  if (!g) return false;
  x.path.clear();
  std::uint32_t at = 0;
  const auto& comps = g->components();
  while (at < comps.size() && comps[at].get() != c) ++at;
  // Example: component 2 on the second child of the first root in scope.first gives 2, 0, 2, 1, 0,
  // reversed to 0, 1, 2, 0, 2. The root's own components have 0, 1, 0, index and so sort before
  // it.
  x.path.push_back(at);
  x.path.push_back(0);
  for (;;) {
    if (!scope.includeInactive && !g->IsActiveInTree()) return false;
    if (g == scope.under) return true;
    const SceneObject* up = g->parent();
    if (!up) {
      if (scope.under) return false;
      const Scene* scene = g->scene();
      std::uint32_t rank;
      if (scene == scope.first) rank = 0;
      else if (scene && scene == scope.second) rank = 1;
      else return false;
      x.path.push_back(g->siblingIndex() + 1);
      x.path.push_back(rank);
      return true;
    }
    x.path.push_back(g->siblingIndex() + 1);
    g = up;
  }
}
}  // namespace

void ComponentIndex::Collect(std::uint32_t kind, const Scope& scope, std::vector<Component*>& out) {
  Index& x = index();
  x.entries.clear();
  x.keys.clear();
  for (std::uint32_t cls : x.classesOfKind[kind]) {
    for (Component* c : x.members[cls]) {
      if (!ReversedKey(x, c, scope)) continue;
      x.entries.push_back({c, static_cast<std::uint32_t>(x.keys.size()), static_cast<std::uint32_t>(x.path.size())});
      x.keys.insert(x.keys.end(), x.path.rbegin(), x.path.rend());
    }
  }
  // Read only now, since growing keys may move its storage; entries hold offsets for the same
  // reason.
  const std::uint32_t* keys = x.keys.data();
  std::sort(x.entries.begin(), x.entries.end(), [keys](const Index::Entry& a, const Index::Entry& b) {
    return std::lexicographical_compare(keys + a.begin, keys + a.begin + a.length, keys + b.begin,
                                        keys + b.begin + b.length);
  });
  for (const auto& e : x.entries) out.push_back(e.c);
}

Component* ComponentIndex::First(std::uint32_t kind, const Scope& scope) {
  Index& x = index();
  Component* first = nullptr;
  for (std::uint32_t cls : x.classesOfKind[kind]) {
    for (Component* c : x.members[cls]) {
      if (!ReversedKey(x, c, scope)) continue;
      std::reverse(x.path.begin(), x.path.end());
      // Keeps the smallest key so far, the one Collect would put first, without storing or sorting
      // the rest.
      if (first && !std::lexicographical_compare(x.path.begin(), x.path.end(), x.best.begin(), x.best.end())) continue;
      first = c;
      x.best.swap(x.path);
    }
  }
  return first;
}

std::vector<Component*>& ComponentIndex::Scratch() {
  static std::vector<Component*>* scratch = new std::vector<Component*>;
  return *scratch;
}

void ComponentIndex::Attach(Component* c) {
  Index& x = index();
  if (c->indexSlot_ != kNoSlot) return;
  // typeid sees the full class only once construction is over; Detach, called from ~Component, has
  // to use the stored id.
  if (c->classId_ == kNoClass) c->classId_ = ClassIdOf(typeid(*c));
  const std::uint32_t cls = c->classId_;
  if (x.resolvedKinds[cls] < x.tests.size()) Resolve(x, cls, c);
  auto& list = x.members[cls];
  c->indexSlot_ = static_cast<std::uint32_t>(list.size());
  list.push_back(c);
  ++x.attached;
  ++x.changes[cls];
}

void ComponentIndex::Detach(Component* c) {
  if (c->indexSlot_ == kNoSlot) return;
  Index& x = index();
  auto& list = x.members[c->classId_];
  Component* last = list.back();
  // Removal in constant time: the last entry fills the gap. In a list of three, removing slot 0
  // moves slot 2's component there. If c is itself last, both writes change nothing, and its slot
  // is cleared afterwards.
  list[c->indexSlot_] = last;
  last->indexSlot_ = c->indexSlot_;
  list.pop_back();
  c->indexSlot_ = kNoSlot;
  --x.attached;
  ++x.changes[c->classId_];
}

void ComponentIndex::Touch(const Component* c) {
  if (c->classId_ != kNoClass) ++index().changes[c->classId_];
}

// The epoch is part of each stamp, so this outdates results of every kind at once.
void ComponentIndex::TouchOrder() { ++index().epoch; }

void ComponentIndex::Reset() {
  Index& x = index();
  for (auto& list : x.members) {
    // Cleared slots make a later Detach of these components a no-op. Class ids and learned
    // relations are kept.
    for (Component* c : list) c->indexSlot_ = kNoSlot;
    list.clear();
  }
  x.attached = 0;
  ++x.epoch;
}

}  // namespace engine
