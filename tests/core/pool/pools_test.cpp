// Object pools over real templates: variants, reuse, random idle pick, the hook order around
// activation, returning all, particles caught by a reset, and misuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/bootstrap/core_content.h"
#include "core/pool/pooled_particles.h"
#include "core/pool/pools_manager.h"
#include "engine/content/content.h"
#include "engine/engine.h"
#include "engine/render/particle_system.h"

using Corvo::Pool::PoolableElement;
using Corvo::Pool::PoolsManager;

namespace {

// Records each hook with whether its object was active at that moment.
class Recording : public PoolableElement {
 public:
  std::vector<std::string> hooks;
  // A plus after the hook's name means the object was active, in its whole tree, at that time; a
  // minus means it was not. Tests compare these texts, so the order of hooks and of activation is
  // checked together.
  void Note(const char* hook) { hooks.push_back(std::string(hook) + (sceneObject()->IsActiveInTree() ? "+" : "-")); }
  void Subscribe() override { Note("Subscribe"); }
  void Unsubscribe() override { Note("Unsubscribe"); }
  void OnRetrieved() override { Note("OnRetrieved"); }
  void OnReturned() override {
    Note("OnReturned");
    // The hook is noted before the throw, so a throwing element still shows its OnReturned entry.
    // The carried element and the destruction come after it and are skipped when it throws.
    if (g_throwFrom == this) throw std::runtime_error("hook failed");
    // carried is emptied before the inner return, so a later return of this element does not hand
    // the same one back twice.
    if (Recording* c = std::exchange(carried, nullptr)) PoolsManager::ReturnElement(c);
    if (destroyOnReturn) engine::Object::DestroyNow(sceneObject());  // last: this is gone after it
  }
  // The element whose OnReturned throws, if any.
  static inline const Recording* g_throwFrom = nullptr;
  // Returned by this element's OnReturned, as an element that hands back what it carries.
  Recording* carried = nullptr;
  bool destroyOnReturn = false;
};
// Pools are kept per concrete class, so these empty subclasses each get a pool of their own.
class TestBattery : public Recording {};
class TestVehicle : public Recording {};
class TestSticky : public Recording {
 public:
  bool IsReturnToPoolWithAllElements() override { return false; }
};
// Not registered as content, so no template and no pool exists for it.
class NotPooled : public PoolableElement {};

// The test content: one battery template, three vehicle variants, a class kept out of
// ReturnAllElements and a particle burst.
void LoadTestContent() {
  Corvo::RegisterCoreContent();
  using engine::ContentRegistry;
  ContentRegistry::RegisterComponent<TestBattery>("TestBattery", "PoolableElement");
  ContentRegistry::RegisterComponent<TestVehicle>("TestVehicle", "PoolableElement");
  ContentRegistry::RegisterComponent<TestSticky>("TestSticky", "PoolableElement");
  if (!ContentRegistry::FindType<engine::ParticleSystem>())
    ContentRegistry::RegisterComponent<engine::ParticleSystem>("ParticleSystem", "Behaviour");
  ASSERT_TRUE(engine::Content::Load(BRIGHTFOLD_TEST_DATA "/core/pool")) << engine::Content::Database().errors().ToString();
}

class Pools : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadTestContent(); }
  static void TearDownTestSuite() { engine::Content::Unload(); }
  void SetUp() override {
    engine::Log::Clear();
    // A static outlives the test that set it; left alone, it would point to an element of an
    // engine that is gone.
    Recording::g_throwFrom = nullptr;
    PoolsManager::EnsureTypeInitialized();
  }
  template <class T>
  static std::vector<T*> Retrieve(int n) {
    std::vector<T*> out;
    for (int i = 0; i < n; ++i) out.push_back(PoolsManager::RetrieveElement<T>());
    return out;
  }
  engine::Engine engine;
};

// Four pools: battery, vehicle, sticky and the particle. The three vehicle templates share one
// pool, as its prefabCount of 3 shows.
TEST_F(Pools, OnePoolPerConcreteClassWithItsHolder) {
  EXPECT_EQ(PoolsManager::PoolCount(), 4u);
  const PoolsManager::Pool* vehicles = PoolsManager::FindPool<TestVehicle>();
  ASSERT_NE(vehicles, nullptr);
  EXPECT_EQ(vehicles->prefabCount(), 3u);
  EXPECT_EQ(vehicles->holder()->name(), "pool.TestVehicle");
  EXPECT_TRUE(vehicles->holder()->survivesSceneLoad());
  EXPECT_TRUE(PoolsManager::FindPool<TestBattery>()->isReturnToPoolWithAllElements());
  EXPECT_FALSE(PoolsManager::FindPool<TestSticky>()->isReturnToPoolWithAllElements());
  EXPECT_EQ(PoolsManager::FindPool<NotPooled>(), nullptr);
}

// None is returned, so each of the 30 retrievals clones. With an even choice among three variants,
// the chance of missing one is about 3 * (2/3)^30, roughly 1 in 64,000.
TEST_F(Pools, FirstRetrievalClonesOneVariantAtRandomUnderTheHolder) {
  const auto vehicles = Retrieve<TestVehicle>(30);
  std::set<std::string> names;
  for (TestVehicle* v : vehicles) {
    names.insert(v->sceneObject()->name());
    EXPECT_EQ(v->transform()->parent(), PoolsManager::FindPool<TestVehicle>()->holder()->transform());
  }
  EXPECT_EQ(names, (std::set<std::string>{"vehicle_a", "vehicle_b", "vehicle_c"}));
  EXPECT_EQ(PoolsManager::FindPool<TestVehicle>()->createdCount(), 30u);
}

TEST_F(Pools, ReturnedInstanceComesBackWithoutANewClone) {
  TestBattery* first = PoolsManager::RetrieveElement<TestBattery>();
  PoolsManager::ReturnElement(first);
  EXPECT_FALSE(first->sceneObject()->IsActiveSelf());
  TestBattery* again = PoolsManager::RetrieveElement<TestBattery>();
  EXPECT_EQ(again, first);
  EXPECT_EQ(PoolsManager::FindPool<TestBattery>()->createdCount(), 1u);
}

// Five idle elements are on offer in each of 40 rounds. A pool that handed back the last one
// returned would give the same element throughout, and picked would hold 1.
TEST_F(Pools, IdleInstanceIsPickedAtRandom) {
  const auto five = Retrieve<TestBattery>(5);
  for (TestBattery* b : five) PoolsManager::ReturnElement(b);
  std::set<TestBattery*> picked;
  for (int i = 0; i < 40; ++i) {
    TestBattery* b = PoolsManager::RetrieveElement<TestBattery>();
    picked.insert(b);
    PoolsManager::ReturnElement(b);
  }
  EXPECT_GT(picked.size(), 2u);  // not simply the most recently returned one
  EXPECT_EQ(PoolsManager::FindPool<TestBattery>()->createdCount(), 5u);
}

TEST_F(Pools, PreCreateSeesTheElementInactiveAndTheHooksSeeItActive) {
  bool activeInPreCreate = true;
  TestBattery* b = PoolsManager::RetrieveElement<TestBattery>([&](TestBattery* e) {
    activeInPreCreate = e->sceneObject()->IsActiveInTree();
    // What the callback sets is in place before the object becomes active and before Subscribe and
    // OnRetrieved run.
    e->SetPosition({5, 0, 0});
  });
  EXPECT_FALSE(activeInPreCreate);
  EXPECT_EQ(b->GetPosition(), engine::Vector3(5, 0, 0));
  EXPECT_EQ(b->hooks, (std::vector<std::string>{"Subscribe+", "OnRetrieved+"}));
  PoolsManager::ReturnElement(b);
  // Both return hooks show a plus: they run before the object is deactivated.
  EXPECT_EQ(b->hooks, (std::vector<std::string>{"Subscribe+", "OnRetrieved+", "Unsubscribe+", "OnReturned+"}));

  // The run-time class form gives the same element back.
  PoolableElement* byClass = PoolsManager::RetrieveElement(typeid(TestBattery), [&](PoolableElement* e) {
    activeInPreCreate = e->sceneObject()->IsActiveInTree();
  });
  EXPECT_EQ(byClass, b);
  EXPECT_FALSE(activeInPreCreate);
}

TEST_F(Pools, ReturnAllElementsTakesBackEveryPoolThatAllowsIt) {
  const auto vehicles = Retrieve<TestVehicle>(5);
  const auto batteries = Retrieve<TestBattery>(2);
  TestSticky* sticky = PoolsManager::RetrieveElement<TestSticky>();
  std::vector<Recording*> all(vehicles.begin(), vehicles.end());
  all.insert(all.end(), batteries.begin(), batteries.end());
  for (Recording* r : all) {
    // A sequence of 5 seconds is still running when the reset comes, so the return has to stop it;
    // otherwise it would go on running for a parked element.
    r->Sequence({r->Delay(5.f)}).Id("tm");
    // Drops the two entries from the retrieval, so the list below holds just those of the return.
    r->hooks.clear();
  }
  PoolsManager::ReturnAllElements();
  for (Recording* r : all) {
    EXPECT_EQ(r->hooks, (std::vector<std::string>{"Unsubscribe+", "OnReturned+"}));
    EXPECT_FALSE(r->sceneObject()->IsActiveSelf());
    EXPECT_FALSE(r->IsAnySequenceRunning());
  }
  EXPECT_EQ(PoolsManager::FindPool<TestVehicle>()->inactiveCount(), 5u);
  EXPECT_EQ(PoolsManager::FindPool<TestBattery>()->activeCount(), 0u);
  EXPECT_TRUE(sticky->sceneObject()->IsActiveSelf());
  EXPECT_EQ(PoolsManager::FindPool<TestSticky>()->activeCount(), 1u);
  EXPECT_TRUE(engine::Log::Entries().empty());
}

// The duration is set to 0.5 before Play. After 4 steps of 0.1 the time is 0.4 and the element is
// still out; after 6 it is 0.6 and the element has parked itself.
TEST_F(Pools, ParticleReturnsItselfAfterItsDuration) {
  auto* p = PoolsManager::RetrieveElement<Corvo::Core::CapacityUpgradeParticle>(
      [](Corvo::Core::CapacityUpgradeParticle* e) { e->GetParticle()->main.duration = 0.5f; });
  p->Play();
  EXPECT_TRUE(p->GetParticle()->isPlaying());
  engine.Run(4, 0.1f);
  EXPECT_TRUE(p->sceneObject()->IsActiveSelf());
  engine.Run(2, 0.1f);
  EXPECT_FALSE(p->sceneObject()->IsActiveSelf());
  EXPECT_EQ(PoolsManager::FindPool<Corvo::Core::CapacityUpgradeParticle>()->inactiveCount(), 1u);
}

// The reset comes at 0.2, well before the 0.5 at which the timer would return the particle; the 10
// further steps run past that moment.
TEST_F(Pools, ParticleCaughtByAResetIsNotReturnedAgainByItsTimer) {
  auto* p = PoolsManager::RetrieveElement<Corvo::Core::CapacityUpgradeParticle>(
      [](Corvo::Core::CapacityUpgradeParticle* e) { e->GetParticle()->main.duration = 0.5f; });
  p->Play();
  engine.Run(2, 0.1f);
  PoolsManager::ReturnAllElements();
  engine.Run(10, 0.1f);
  EXPECT_TRUE(engine::Log::Entries().empty());  // a second return would be reported
  const auto* pool = PoolsManager::FindPool<Corvo::Core::CapacityUpgradeParticle>();
  EXPECT_EQ(pool->inactiveCount(), 1u);
  EXPECT_EQ(pool->activeCount(), 0u);
}

TEST_F(Pools, MisuseIsReportedAndNeverListsAnElementTwice) {
  TestBattery* b = PoolsManager::RetrieveElement<TestBattery>();
  // The first return parks the element; the second finds it parked, logs an error and leaves the
  // list alone.
  PoolsManager::ReturnElement(b);
  PoolsManager::ReturnElement(b);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(engine::Log::Contains("already in its pool"));
  EXPECT_EQ(PoolsManager::FindPool<TestBattery>()->inactiveCount(), 1u);

  // This one has a pooled class but was made by hand. The pool refuses it: it stays active and
  // none of its hooks run.
  auto* stray = engine::SceneObject::Create("stray")->Add<TestBattery>();
  PoolsManager::ReturnElement(stray);
  EXPECT_TRUE(engine::Log::Contains("did not come from its pool"));
  EXPECT_TRUE(stray->sceneObject()->IsActiveSelf());
  EXPECT_TRUE(stray->hooks.empty());

  auto* unpooled = engine::SceneObject::Create("unpooled")->Add<NotPooled>();
  PoolsManager::ReturnElement(unpooled);
  EXPECT_TRUE(engine::Log::Contains("has no pool"));
  // Returning to a missing pool is logged, but a retrieval has no element to give and throws.
  EXPECT_THROW((void)PoolsManager::RetrieveElement<NotPooled>(), std::logic_error);

  // Two retrievals, two different elements: the twice-returned one was listed once.
  EXPECT_NE(PoolsManager::RetrieveElement<TestBattery>(), PoolsManager::RetrieveElement<TestBattery>());
}

TEST_F(Pools, PooledInstancesSurviveSceneLoads) {
  TestBattery* active = PoolsManager::RetrieveElement<TestBattery>();
  TestBattery* idle = PoolsManager::RetrieveElement<TestBattery>();
  PoolsManager::ReturnElement(idle);
  engine::Ref<TestBattery> a(active), i(idle);
  engine.LoadScene("Next");
  EXPECT_TRUE(a && i);
  PoolsManager::ReturnElement(active);
  EXPECT_EQ(PoolsManager::FindPool<TestBattery>()->inactiveCount(), 2u);
}

TEST_F(Pools, PlayOnEnableParticlePlaysEveryTimeItIsEnabled) {
  auto* go = engine::SceneObject::CreateInactive("burst");
  auto* system = go->Add<engine::ParticleSystem>();
  // With playOnAwake off, the playing seen below must come from the added component. The object is
  // created inactive so that this is set before it is first enabled.
  system->main.playOnAwake = false;
  go->Add<Corvo::Core::PlayOnEnableParticle>();
  go->SetActive(true);
  EXPECT_TRUE(system->isPlaying());
  go->SetActive(false);  // deactivation stops the system
  EXPECT_FALSE(system->isPlaying());
  go->SetActive(true);
  EXPECT_TRUE(system->isPlaying());
}

// No fixture, because the test needs two engines in turn and so loads and unloads the content
// itself.
TEST(PoolsReset, FreshEngineBuildsFreshPools) {
  LoadTestContent();
  {
    engine::Engine first;
    (void)PoolsManager::RetrieveElement<TestBattery>();
  }
  engine::Engine second;
  // Has to come before FindPool, which finds a pool here although the test does not call
  // EnsureTypeInitialized.
  EXPECT_FALSE(PoolsManager::IsTypeInitialized());
  EXPECT_EQ(PoolsManager::FindPool<TestBattery>()->createdCount(), 0u);
  engine::Content::Unload();
}


// An element that returns another one of its pool while all are returned: each is parked once,
// and the inner return is no misuse.
TEST_F(Pools, HookReturningAnotherElementDuringReturnAllParksEachOnce) {
  PoolsManager::Pool* pool = PoolsManager::FindPool<TestVehicle>();
  const auto all = Retrieve<TestVehicle>(3);
  // Element 0 carries 2 and 2 carries 1, so returning 0 parks all three through nested calls,
  // while ReturnAllElements is still going through the active ones.
  all[0]->carried = all[2];
  all[2]->carried = all[1];
  PoolsManager::ReturnAllElements();
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(pool->activeCount(), 0u);
  EXPECT_EQ(pool->inactiveCount(), 3u);
  // Two hooks for the retrieval and two for the return; 6 would mean a second return.
  for (const TestVehicle* v : all) EXPECT_EQ(v->hooks.size(), 4u) << v->name();
}

// An element destroyed by its own return hook is dropped from the pool, never touched again.
TEST_F(Pools, ElementDestroyedByItsReturnHookIsDropped) {
  struct Case {
    const char* how;
    void (*returnIt)(TestBattery*);
  };
  const Case cases[] = {
      {"ReturnElement", [](TestBattery* b) { PoolsManager::ReturnElement(b); }},
      {"ReturnAllElements", [](TestBattery*) { PoolsManager::ReturnAllElements(); }},
  };
  PoolsManager::Pool* pool = PoolsManager::FindPool<TestBattery>();
  for (const Case& c : cases) {
    TestBattery* doomed = PoolsManager::RetrieveElement<TestBattery>();
    doomed->destroyOnReturn = true;
    const std::size_t idle = pool->inactiveCount();
    // doomed may dangle after this call, so the checks below ask the pool alone.
    c.returnIt(doomed);
    EXPECT_EQ(pool->activeCount(), 0u) << c.how;
    EXPECT_EQ(pool->inactiveCount(), idle) << c.how;
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u) << c.how;
  }
  const std::size_t created = pool->createdCount();
  (void)PoolsManager::RetrieveElement<TestBattery>();
  // Neither element was parked, so nothing is idle and the retrieval has to clone.
  EXPECT_EQ(pool->createdCount(), created + 1);
}

// A hook that throws while its element is returned must not drop the element from both lists.
TEST_F(Pools, ThrowingReturnHookIsLoggedAndTheReturnCompletes) {
  PoolsManager::Pool* pool = PoolsManager::FindPool<TestVehicle>();
  const auto all = Retrieve<TestVehicle>(3);
  // The middle one throws, so there are elements on both sides of it that must still be returned.
  Recording::g_throwFrom = all[1];
  PoolsManager::ReturnAllElements();
  EXPECT_TRUE(engine::Log::Contains("hook failed"));
  EXPECT_EQ(pool->activeCount(), 0u);
  EXPECT_EQ(pool->inactiveCount(), 3u);
  for (const TestVehicle* v : all) EXPECT_FALSE(v->sceneObject()->IsActiveSelf()) << v->name();

  // A later reset finds nothing to return again; the one element that throws returns all the same.
  PoolsManager::ReturnAllElements();
  EXPECT_EQ(all[0]->hooks.size(), 4u);
  TestVehicle* again = PoolsManager::RetrieveElement<TestVehicle>();
  // The element is picked at random, so the throw is aimed at whichever came back; the return
  // through ReturnElement must complete as well.
  Recording::g_throwFrom = again;
  PoolsManager::ReturnElement(again);
  Recording::g_throwFrom = nullptr;
  EXPECT_EQ(pool->activeCount(), 0u);
  EXPECT_EQ(pool->inactiveCount(), 3u);
  // Still the three original clones: the element that threw was neither lost nor replaced.
  EXPECT_EQ(pool->createdCount(), 3u);
}

}  // namespace
