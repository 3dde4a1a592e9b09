// Queries by type from the component index against the plain walk (TreeWalk) on randomly built
// scenes: objects created active and inactive, activated and deactivated, reparented, reordered,
// moved to the survivor scene, destroyed at the end of the frame and at once, components removed;
// and the same comparison from inside the disable and destroy hooks of a subtree being torn down.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene/tree_walk.h"

using namespace engine;

namespace {

// A small class tree: Plain and Kind are plain components, Wide and Narrow behaviours, Deep
// derives from Narrow, and Tagged is an interface some of them also carry (a cross-cast).
struct Tagged {
  virtual ~Tagged() = default;
};
struct Plain : Component {};
struct Wide : Behaviour {};
struct Narrow : Behaviour {};
struct Deep : Narrow, Tagged {};
struct Kind : Component, Tagged {};

std::vector<std::string> g_mismatches;

// Every query the index answers, for type T, against the walk; differences go to g_mismatches.
template <class T>
void CompareFor(Engine& engine, const char* type, const std::vector<Ref<SceneObject>>& objects, const std::string& when) {
  auto fail = [&](const std::string& what, bool inc) {
    g_mismatches.push_back(when + ": " + what + "<" + type + ">" + (inc ? " with inactive" : ""));
  };
  for (bool inc : {false, true}) {
    std::vector<T*> indexed, walked;
    engine.FindAll<T>(indexed, inc);
    TreeWalk::FindAll<T>(engine, walked, inc);
    if (indexed != walked) fail("FindAll", inc);
    if (engine.FindFirst<T>(inc) != TreeWalk::FindFirst<T>(engine, inc)) fail("FindFirst", inc);
    indexed.clear();
    walked.clear();
    engine.activeScene().FindAll<T>(indexed, inc);
    TreeWalk::FindAll<T>(engine.activeScene(), walked, inc);
    if (indexed != walked) fail("Scene::FindAll", inc);
    for (const auto& ref : objects) {
      SceneObject* g = ref.Get();
      if (!g) continue;
      indexed.clear();
      walked.clear();
      g->GetAllInChildren<T>(indexed, inc);
      TreeWalk::GetAllInChildren<T>(*g, walked, inc);
      if (indexed != walked) fail("GetAllInChildren on " + g->name(), inc);
      if (g->GetInChildren<T>(inc) != TreeWalk::GetInChildren<T>(*g, inc)) fail("GetInChildren on " + g->name(), inc);
      if (!inc) {
        indexed.clear();
        walked.clear();
        g->GetAll<T>(indexed);
        TreeWalk::GetAll<T>(*g, walked);
        if (indexed != walked) fail("GetAll on " + g->name(), inc);
        if (g->Get<T>() != TreeWalk::Get<T>(*g)) fail("Get on " + g->name(), inc);
      }
    }
  }
}

void CompareAll(Engine& engine, const std::vector<Ref<SceneObject>>& objects, const std::string& when) {
  CompareFor<Component>(engine, "Component", objects, when);
  CompareFor<Transform>(engine, "Transform", objects, when);
  CompareFor<RectTransform>(engine, "RectTransform", objects, when);
  CompareFor<Behaviour>(engine, "Behaviour", objects, when);
  CompareFor<Plain>(engine, "Plain", objects, when);
  CompareFor<Wide>(engine, "Wide", objects, when);
  CompareFor<Narrow>(engine, "Narrow", objects, when);
  CompareFor<Deep>(engine, "Deep", objects, when);
  CompareFor<Kind>(engine, "Kind", objects, when);
  CompareFor<Tagged>(engine, "Tagged", objects, when);
}

// Compares every query from inside its own disable and destroy hooks (objects being torn down).
std::vector<Ref<SceneObject>>* g_objects = nullptr;
int g_probes = 0;  // hooks that compared, kept small: each comparison visits the whole scene
struct Prober : Behaviour {
  void OnDisable() override {
    if (g_objects && IsDestroyPending() && g_probes++ < 40) CompareAll(Engine::Current(), *g_objects, "OnDisable of " + name());
  }
  void OnDestroy() override {
    if (g_objects && g_probes++ < 40) CompareAll(Engine::Current(), *g_objects, "OnDestroy of " + name());
  }
};

// A list kept from a query may be used as long as its kind's stamp stays the same.
template <class T>
struct Kept {
  std::uint64_t stamp = 0;
  std::vector<T*> list[2];
  void Check(Engine& engine, const char* type, const std::string& when) {
    const std::uint64_t now = ComponentIndex::Stamp<T>();
    for (int inc = 0; inc < 2; ++inc) {
      std::vector<T*> walked;
      TreeWalk::FindAll<T>(engine, walked, inc == 1);
      if (now == stamp && walked != list[inc])
        g_mismatches.push_back(when + ": stamp of " + type + " unchanged but the result changed");
      list[inc] = walked;
    }
    stamp = now;
  }
};

class QueryIndex : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    g_mismatches.clear();
    g_probes = 0;
  }
  void TearDown() override { g_objects = nullptr; }
};

TEST_P(QueryIndex, AnswersLikeThePlainWalkOnARandomScene) {
  Engine engine;
  std::mt19937 random(GetParam());
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<Ref<SceneObject>> objects;
  g_objects = &objects;
  auto live = [&] { std::erase_if(objects, [](const Ref<SceneObject>& g) { return !g; }); };
  auto anyObject = [&]() -> SceneObject* {
    return objects.empty() ? nullptr : objects[static_cast<std::size_t>(pick(static_cast<int>(objects.size())))].Get();
  };
  auto addComponents = [&](SceneObject* g) {
    const int n = pick(4);
    for (int i = 0; i < n; ++i) {
      switch (pick(7)) {
        case 0: g->Add<Plain>(); break;
        case 1: g->Add<Wide>(); break;
        case 2: g->Add<Narrow>(); break;
        case 3: g->Add<Deep>(); break;
        case 4: g->Add<Kind>(); break;
        case 5: g->Add<Prober>(); break;
        default: g->Add(std::unique_ptr<Component>(new Wide));  // made without New<T>: class learnt on attach
      }
    }
  };
  int made = 0;
  auto create = [&] {
    SceneObject* parent = pick(4) == 0 ? nullptr : anyObject();
    if (parent && parent->IsDestroyPending()) parent = nullptr;
    const std::string name = "o" + std::to_string(made++);
    Transform* under = parent ? parent->transform() : nullptr;
    SceneObject* g = pick(5) == 0 ? SceneObject::CreateInactive(name, under, pick(6) == 0)
                                  : SceneObject::Create(name, under, pick(6) == 0);
    objects.push_back(g);
    addComponents(g);
  };
  for (int i = 0; i < 300; ++i) create();
  live();
  Kept<Narrow> keptNarrow;
  Kept<Tagged> keptTagged;
  Kept<Kind> keptKind;
  for (int round = 0; round < 60; ++round) {
    for (int op = 0; op < 12; ++op) {
      live();
      SceneObject* g = anyObject();
      if (!g) {
        create();
        continue;
      }
      switch (pick(10)) {
        case 0: create(); break;
        case 1:
        case 2: g->SetActive(!g->IsActiveSelf()); break;
        case 3: {
          SceneObject* to = pick(5) == 0 ? nullptr : anyObject();
          if (to && (to->transform()->IsChildOf(g->transform()) || to->IsDestroyPending())) to = nullptr;
          if (!g->IsDestroyPending()) g->transform()->SetParent(to ? to->transform() : nullptr, pick(2) == 0);
          break;
        }
        case 4: g->transform()->SetSiblingIndex(pick(8)); break;
        case 5: Object::Destroy(g); break;
        case 6: Object::DestroyNow(g); break;
        case 7: {
          const auto& cs = g->components();
          if (cs.size() > 1) Object::DestroyNow(cs[1 + static_cast<std::size_t>(pick(static_cast<int>(cs.size()) - 1))].get());
          break;
        }
        case 8: addComponents(g); break;
        default:
          if (!g->parent() && pick(6) == 0) g->KeepAcrossSceneLoads();
          else g->SetActive(!g->IsActiveSelf());
      }
      live();
      keptNarrow.Check(engine, "Narrow", "round " + std::to_string(round));
      keptTagged.Check(engine, "Tagged", "round " + std::to_string(round));
      keptKind.Check(engine, "Kind", "round " + std::to_string(round));
    }
    CompareAll(engine, objects, "round " + std::to_string(round));
    engine.Step(1.f / 60.f);  // deferred destructions are carried out
    live();
    CompareAll(engine, objects, "after the frame of round " + std::to_string(round));
  }
  g_objects = nullptr;
  EXPECT_GT(g_probes, 0);
  ASSERT_TRUE(g_mismatches.empty()) << g_mismatches.size() << " differences, the first: " << g_mismatches.front();
}

INSTANTIATE_TEST_SUITE_P(Seeds, QueryIndex, ::testing::Values(1u, 2u, 3u, 4u));

// The cases where the answer is easy to get wrong, spelt out.
TEST(QueryIndexOrder, FollowsTheWalkAfterReorderingAndReparenting) {
  Engine engine;
  // Enough objects without a Wide that the index, not the walk, answers.
  for (int i = 0; i < 200; ++i) SceneObject::Create("filler" + std::to_string(i));
  auto* a = SceneObject::Create("a");
  auto* b = SceneObject::Create("b");
  auto* a1 = SceneObject::Create("a1", a->transform());
  auto* a2 = SceneObject::Create("a2", a->transform());
  Wide* onA2 = a2->Add<Wide>();
  Wide* onA1 = a1->Add<Wide>();
  Wide* onA = a->Add<Wide>();
  Wide* onB = b->Add<Wide>();
  ASSERT_LT(ComponentIndex::CandidateCount(ComponentIndex::KindId<Wide>()) * 8, ComponentIndex::AttachedCount());
  EXPECT_EQ(engine.FindAll<Wide>(), (std::vector<Wide*>{onA, onA1, onA2, onB}));
  a2->transform()->SetAsFirstSibling();
  EXPECT_EQ(engine.FindAll<Wide>(), (std::vector<Wide*>{onA, onA2, onA1, onB}));
  b->transform()->SetParent(a2->transform());
  b->KeepAcrossSceneLoads();  // not a root: its root (a) moves to the survivors, ahead of the rest
  EXPECT_EQ(engine.FindAll<Wide>(), (std::vector<Wide*>{onA, onA2, onB, onA1}));
  a2->SetActive(false);
  EXPECT_EQ(engine.FindAll<Wide>(), (std::vector<Wide*>{onA, onA1}));
  EXPECT_EQ(engine.FindAll<Wide>(true), (std::vector<Wide*>{onA, onA2, onB, onA1}));
  Object::Destroy(onA);  // pending until the end of the frame: still seen
  EXPECT_EQ(engine.FindFirst<Wide>(), onA);
  engine.Step(1.f / 60.f);
  EXPECT_EQ(engine.FindFirst<Wide>(), onA1);
}

}  // namespace
