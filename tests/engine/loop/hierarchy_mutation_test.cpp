// Hooks that change the hierarchy while the engine walks it: destruction from inside activation,
// deactivation and destruction hooks, routines started by hooks, listeners added by listeners.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"

using namespace engine;

namespace {

// Runs the given callback from one chosen hook; counts the hooks it receives.
class Probe : public Behaviour {
 public:
  // Empty callbacks are skipped, so a test sets only the hook it is about.
  std::function<void(Probe*)> onAwake, onEnable, onDisable, onDestroy;
  int enables = 0, disables = 0, updates = 0, destroys = 0;
  void OnCreate() override {
    if (onAwake) onAwake(this);
  }
  void OnEnable() override {
    // Counted before the callback because that callback may destroy this very probe; no member is
    // touched once it has returned. The other hooks with a callback follow the same rule.
    ++enables;
    if (onEnable) onEnable(this);
  }
  void OnDisable() override {
    ++disables;
    if (onDisable) onDisable(this);
  }
  void OnDestroy() override {
    ++destroys;
    if (onDestroy) onDestroy(this);
  }
  void OnFrame() override { ++updates; }
};

class HierarchyMutation : public ::testing::Test {
 protected:
  Engine engine;
};

// A hook of the first component or child destroys it at once; the entry that moves into its
// place must still be activated or deactivated.
TEST_F(HierarchyMutation, DestroyingAnEntryFromItsHookDoesNotSkipTheNextOne) {
  // The two flags span four walks: components or children, activated or deactivated. In each, the
  // victim comes first and destroys itself while the walk stands on it.
  struct Case {
    const char* name;
    bool children;   // the victim is a child object rather than a sibling component
    bool activate;   // the walk is an activation rather than a deactivation
  };
  const Case cases[] = {
      {"component, activation", false, true},
      {"component, deactivation", false, false},
      {"child, activation", true, true},
      {"child, deactivation", true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto* root = SceneObject::CreateInactive("root");
    // For a deactivation case the root is made active before any probe exists, so the probes are
    // enabled as they are added and the later SetActive(false) is the walk under test.
    if (!k.activate) root->SetActive(true);
    SceneObject* holder = root;
    SceneObject* otherObject = root;
    if (k.children) {
      holder = SceneObject::Create("first", root->transform());
      otherObject = SceneObject::Create("second", root->transform());
    }
    auto* victim = holder->Add<Probe>();
    auto* other = otherObject->Add<Probe>();
    // Tells whether the other probe was freed along with the victim, which must be known before
    // the raw pointer is used below.
    Ref<Probe> otherRef(other);
    auto destroy = [&k](Probe* p) {
      if (k.children) Object::DestroyNow(p->sceneObject());
      else Object::DestroyNow(p);
    };
    if (k.activate) victim->onEnable = destroy;
    else victim->onDisable = destroy;

    root->SetActive(k.activate);
    ASSERT_TRUE(otherRef);
    EXPECT_EQ(other->sceneObject()->IsActiveInTree(), k.activate);
    EXPECT_EQ(other->isActiveAndEnabled(), k.activate);
    // One in both modes: an activation case enables it during the walk, a deactivation case
    // already did so in Add. A second call would mean that the walk visited it twice.
    EXPECT_EQ(other->enables, 1);
    EXPECT_EQ(other->disables, k.activate ? 0 : 1);
    engine.Step(0.01f);
    EXPECT_EQ(other->updates, k.activate ? 1 : 0) << "only an active component is updated";
    Object::DestroyNow(root);
  }
}

// The child disappears in its own OnCreate, before it could be enabled. The walk must drop it and
// still reach the sibling, which is then the root's one remaining child.
TEST_F(HierarchyMutation, AwakeDestroyingItsObjectEndsActivationCleanly) {
  auto* root = SceneObject::CreateInactive("root");
  auto* child = SceneObject::Create("child", root->transform());
  auto* p = child->Add<Probe>();
  p->onAwake = [](Probe* self) { Object::DestroyNow(self->sceneObject()); };
  auto* sibling = SceneObject::Create("sibling", root->transform())->Add<Probe>();
  root->SetActive(true);
  EXPECT_EQ(root->children().size(), 1u);
  EXPECT_EQ(sibling->enables, 1);
  EXPECT_TRUE(sibling->sceneObject()->IsActiveInTree());
}

// Destroying again from inside a destruction hook: the object itself, its owner, or an ancestor.
TEST_F(HierarchyMutation, DestroyImmediateFromDestructionHooksFreesEachObjectOnce) {
  struct Case {
    const char* name;
    bool hookOnDestroy;  // OnDestroy rather than OnDisable
    bool destroyComponentOnly;  // the outer call destroys the component, not its object
    // Targets 0 to 2 climb from the component to its object to the parent, so the hook may destroy
    // more than the outer call asked for.
    int target;          // what the hook destroys: 0 own component, 1 own object, 2 parent object
  };
  const Case cases[] = {
      {"component OnDisable -> itself", false, true, 0},
      {"component OnDisable -> its object", false, true, 1},
      {"component OnDestroy -> its object", true, true, 1},
      {"object OnDisable -> itself", false, false, 1},
      {"object OnDestroy -> itself", true, false, 1},
      {"object OnDisable -> parent", false, false, 2},
      {"object OnDestroy -> parent", true, false, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Taken before anything is created, so that equality at the end shows each object of the case
    // was released, with none left over.
    const std::size_t liveBefore = Object::LiveCount();
    auto* parent = SceneObject::Create("parent");
    auto* go = SceneObject::Create("go", parent->transform());
    auto* p = go->Add<Probe>();
    auto* onParent = parent->Add<Probe>();
    // References replace the raw pointers for the checks after the destruction, because go, p and
    // perhaps parent are freed by then.
    Ref<SceneObject> goRef(go), parentRef(parent);
    Ref<Probe> probeRef(p);
    std::function<void(Probe*)> hook = [&k](Probe* self) {
      if (k.target == 0) Object::DestroyNow(self);
      else if (k.target == 1) Object::DestroyNow(self->sceneObject());
      else Object::DestroyNow(self->sceneObject()->parent());
    };
    if (k.hookOnDestroy) p->onDestroy = hook;
    else p->onDisable = hook;
    int parentDestroys = 0;
    onParent->onDestroy = [&](Probe*) { ++parentDestroys; };

    if (k.destroyComponentOnly) Object::DestroyNow(p);
    else Object::DestroyNow(go);
    EXPECT_FALSE(probeRef) << "the component is freed";
    // The object survives in one case only: the outer call destroys just the component and the
    // hook targets that same component. Wherever the hook targets the object or its parent, the
    // object goes too.
    EXPECT_EQ(static_cast<bool>(goRef), k.destroyComponentOnly && k.target == 0);
    EXPECT_EQ(static_cast<bool>(parentRef), k.target != 2);
    EXPECT_EQ(parentDestroys, k.target == 2 ? 1 : 0);
    // With target 2 the hook has already freed the parent, so destroying it here without the check
    // would use a dead pointer.
    if (parentRef) Object::DestroyNow(parent);
    EXPECT_EQ(Object::LiveCount(), liveBefore);
    // A further frame would run into any entry for a destroyed probe still left in the engine's
    // lists.
    engine.Step(0.01f);
  }
}

TEST_F(HierarchyMutation, DestroyHooksRunOnceWhenAHookDestroysItsOwnObjectAgain) {
  auto* go = SceneObject::Create("go");
  auto* a = go->Add<Probe>();
  auto* b = go->Add<Probe>();
  int aDestroys = 0, bDestroys = 0, bDisables = 0;
  // Re-enters DestroyNow on the same object while the outer call is still disabling its
  // components. Hooks of both probes must run once, not once per call.
  a->onDisable = [](Probe* self) { Object::DestroyNow(self->sceneObject()); };
  // Totals live in locals, since the probes and their own counters are gone when the checks run.
  a->onDestroy = [&](Probe*) { ++aDestroys; };
  b->onDisable = [&](Probe*) { ++bDisables; };
  b->onDestroy = [&](Probe*) { ++bDestroys; };
  Object::DestroyNow(go);
  EXPECT_EQ(aDestroys, 1);
  EXPECT_EQ(bDisables, 1);
  EXPECT_EQ(bDestroys, 1);
}

TEST_F(HierarchyMutation, SceneLoadFromADestructionHookFinishes) {
  auto* go = SceneObject::Create("go");
  SceneObject::Create("other");
  auto* p = go->Add<Probe>();
  bool loaded = false;
  p->onDestroy = [&](Probe*) {
    // Stops the hook from starting another load if it were to run again.
    if (!loaded) {
      loaded = true;
      engine.LoadScene("Next");
    }
  };
  // Loading First destroys go, whose OnDestroy loads Next while the outer load is still under way.
  // Both must finish, leaving no root behind, not even "other".
  engine.LoadScene("First");
  EXPECT_TRUE(loaded);
  EXPECT_EQ(engine.activeScene().rootCount(), 0u);
}

// Lets the routine report to a vector owned by the running test; it must be set before CountFrames
// first resumes, since the pointer is used unchecked.
std::vector<std::int64_t>* g_resumes = nullptr;
Routine CountFrames() {
  for (;;) {
    co_await Wait::NextFrame();
    g_resumes->push_back(Time::frameCount());
  }
}

class StartsRoutineInUpdate : public Behaviour {
 public:
  void OnFrame() override {
    // Started once only; otherwise each frame would add a routine and the frame numbers would
    // repeat.
    if (!started) StartRoutine(CountFrames());
    started = true;
  }
  bool started = false;
};

TEST_F(HierarchyMutation, NextFrameWaitBegunDuringAFrameResumesInTheNextFrame) {
  std::vector<std::int64_t> resumes;
  g_resumes = &resumes;
  SceneObject::Create("r")->Add<StartsRoutineInUpdate>();
  engine.Step(0.01f);  // frame 1: started in OnFrame
  EXPECT_TRUE(resumes.empty()) << "resumed in the frame that began the wait";
  engine.Step(0.01f);
  engine.Step(0.01f);
  // The wait begun in frame 1 ends in frame 2, and the next one in frame 3: one resumption per
  // frame.
  EXPECT_EQ(resumes, (std::vector<std::int64_t>{2, 3}));
  // The vector is local, while the engine with its live routine belongs to the fixture and
  // outlasts it.
  g_resumes = nullptr;
}

TEST_F(HierarchyMutation, ApplicationListenerMayAddListeners) {
  int calls = 0, added = 0;
  engine.AddApplicationListener([&](const char*, bool) {
    ++calls;
    // Eight additions make it likely that the listener container has to grow while it is being
    // walked, which would invalidate references or iterators held by the walk.
    for (int i = 0; i < 8; ++i) engine.AddApplicationListener([&](const char*, bool) { ++added; });
  });
  engine.NotifyFocus(true);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(added, 0) << "listeners added during a notification hear from the next one";
  engine.NotifyPause(true);
  EXPECT_EQ(calls, 2);
  // The pause reaches the original listener and the 8 added by the first notification. The 8 it
  // adds itself are not called, or the sum would be 16.
  EXPECT_EQ(added, 8);
}

TEST_F(HierarchyMutation, ThrowingListenersAreLoggedAndTheOthersStillHear) {
  int heard = 0, loaded = 0;
  engine.AddApplicationListener([](const char*, bool) { throw std::runtime_error("disk full"); });
  // An int carries no message, so the log must fall back to "unknown exception"; a handler for
  // std::exception alone would let it escape.
  engine.AddApplicationListener([](const char*, bool) { throw 7; });
  engine.AddApplicationListener([&](const char*, bool) { ++heard; });
  engine.AddSceneLoadedListener({}, [] { throw 7; });
  engine.AddSceneLoadedListener({}, [&] { ++loaded; });
  // Throwing listeners are registered first, so the counters reach 1 only if the walk goes on past
  // them.
  engine.NotifyQuit();
  engine.LoadScene("Next");
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(Log::Contains("Exception in application listener (quit): disk full"));
  EXPECT_TRUE(Log::Contains("Exception in application listener (quit): unknown exception"));
  EXPECT_TRUE(Log::Contains("Exception in scene-loaded listener: unknown exception"));
}

}  // namespace
