// The frame contract: hook order within and across frames, creation during a frame, deferred
// destruction, deactivation, routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

using namespace engine;

namespace {

// Points at the running fixture's trace and is null between tests. The free functions and hook
// classes reach the trace only through it, so tests that use it cannot overlap.
std::vector<std::string>* g_trace = nullptr;

// Prefixes the current frame number, so "2:a.OnFrame" means frame 2. Hooks that run before the
// first Step show 0, and calls made while no trace is set are dropped.
void Trace(const std::string& s) {
  if (g_trace) g_trace->push_back(std::to_string(Time::frameCount()) + ":" + s);
}

// Writes one trace entry per hook. onUpdate runs after the OnFrame entry is written, so whatever
// it does to the scene appears later in the trace.
class Recorder : public Behaviour {
 public:
  explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
  void OnCreate() override { Trace(tag_ + ".OnCreate"); }
  void OnEnable() override { Trace(tag_ + ".OnEnable"); }
  void OnFirstFrame() override { Trace(tag_ + ".OnFirstFrame"); }
  void OnPhysicsStep() override { Trace(tag_ + ".Fixed"); }
  void OnFrame() override {
    Trace(tag_ + ".OnFrame");
    if (onUpdate) onUpdate(this);
  }
  void OnLateFrame() override { Trace(tag_ + ".Late"); }
  void OnDisable() override { Trace(tag_ + ".OnDisable"); }
  void OnDestroy() override { Trace(tag_ + ".OnDestroy"); }
  std::function<void(Recorder*)> onUpdate;
  std::string tag_;
};

// Loops without an end, so it stops only when the engine drops it. The tag is taken by value
// because the coroutine's frame must own it after the caller's argument is gone.
Routine FrameRoutine(std::string tag) {
  for (;;) {
    co_await Wait::NextFrame();
    Trace(tag + ".routine");
  }
}
Routine FixedRoutine(std::string tag) {
  for (;;) {
    co_await Wait::FixedStep();
    Trace(tag + ".fixedRoutine");
  }
}

// The trace is declared before the engine and therefore outlives it. TearDown clears the global
// pointer before either is destroyed, so hooks run by the engine's destructor are not recorded.
class FrameOrder : public ::testing::Test {
 protected:
  void SetUp() override { g_trace = &trace; }
  void TearDown() override { g_trace = nullptr; }
  std::vector<std::string> trace;
  Engine engine;
};

TEST_F(FrameOrder, OneRecordedRunFollowsTheDocumentedOrder) {
  auto* go = SceneObject::Create("a");
  auto* a = go->Add<Recorder>("a");
  a->StartRoutine(FrameRoutine("a"));
  a->StartRoutine(FixedRoutine("a"));
  // Frame 1: 0.01 s -> no fixed step. Frame 2: 0.03 s -> one (accumulated 0.04 -> 2 steps).
  engine.Step(0.01f);
  engine.Step(0.03f);
  // Creation and enabling happen at once inside Add, hence frame 0. Each fixed step is followed by
  // its own routine resumption before the next step starts, and the per-frame routine resumes
  // between OnFrame and OnLateFrame.
  std::vector<std::string> expected = {
      "0:a.OnCreate", "0:a.OnEnable",
      "1:a.OnFirstFrame", "1:a.OnFrame", "1:a.routine", "1:a.Late",
      "2:a.Fixed", "2:a.fixedRoutine", "2:a.Fixed", "2:a.fixedRoutine", "2:a.OnFrame", "2:a.routine", "2:a.Late",
  };
  EXPECT_EQ(trace, expected);
}

TEST_F(FrameOrder, FixedStepsPerFrameFollowTheFrameTime) {
  auto* r = SceneObject::Create("r")->Add<Recorder>("r");
  (void)r;
  struct Case { float dt; int fixed; };
  // Accumulator carries the remainder between frames: 0.05 -> 2 (0.01 left), 0.01 -> 1, 0.005 -> 0.
  const Case cases[] = {{0.05f, 2}, {0.01f, 1}, {0.005f, 0}, {1.0f, 16}};
  // A frame of length 0 runs the first-frame hook without adding time to the accumulator.
  engine.Step(0.f);
  for (const Case& c : cases) {
    trace.clear();
    engine.Step(c.dt);
    int fixed = 0;
    for (auto& s : trace) fixed += s.find(".Fixed") != std::string::npos;
    EXPECT_EQ(fixed, c.fixed) << "dt " << c.dt;
  }
}

TEST_F(FrameOrder, ObjectCreatedDuringUpdateStartsBeforeItsFirstStep) {
  auto* a = SceneObject::Create("a")->Add<Recorder>("a");
  bool spawned = false;
  a->onUpdate = [&](Recorder*) {
    // Without this guard a would create another b in each frame.
    if (spawned) return;
    spawned = true;
    SceneObject::Create("b")->Add<Recorder>("b");
  };
  engine.Step(0.01f);
  engine.Step(0.02f);
  // b is created and enabled at once in frame 1 but gets neither OnFrame nor OnLateFrame there. In
  // frame 2 its OnFirstFrame comes ahead of the fixed step (0.01 + 0.02 s gives one), so no step
  // reaches a component that has not started.
  std::vector<std::string> expected = {
      "0:a.OnCreate", "0:a.OnEnable", "1:a.OnFirstFrame", "1:a.OnFrame", "1:b.OnCreate", "1:b.OnEnable", "1:a.Late",
      "2:b.OnFirstFrame", "2:a.Fixed", "2:b.Fixed", "2:a.OnFrame", "2:b.OnFrame", "2:a.Late", "2:b.Late",
  };
  EXPECT_EQ(trace, expected);
}

TEST_F(FrameOrder, DestroyedObjectReadsGoneOnlyAfterItsFrame) {
  auto* go = SceneObject::Create("victim");
  auto* r = go->Add<Recorder>("v");
  Ref<Recorder> ref(r);
  Ref<SceneObject> goRef(go);
  bool aliveInsideFrame = false;
  auto* killer = SceneObject::Create("killer")->Add<Recorder>("k");
  // Destroy only marks the object: both references still read as alive right after the call and
  // turn false once frame 2 has ended.
  killer->onUpdate = [&](Recorder*) {
    if (Time::frameCount() != 2) return;
    Object::Destroy(goRef.Get());
    aliveInsideFrame = static_cast<bool>(ref) && static_cast<bool>(goRef);
  };
  engine.Step(0.01f);
  engine.Step(0.01f);
  EXPECT_TRUE(aliveInsideFrame);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(goRef);
  // OnDisable then OnDestroy, at the end of frame 2
  auto it = std::find(trace.begin(), trace.end(), "2:v.OnDisable");
  ASSERT_NE(it, trace.end());
  EXPECT_EQ(*(it + 1), "2:v.OnDestroy");
  // Being last in the whole trace shows that the destruction came after every OnLateFrame of the
  // frame.
  EXPECT_EQ(trace.back(), "2:v.OnDestroy");
}

TEST_F(FrameOrder, DeactivatingParentDisablesChildrenAndStopsTheirRoutines) {
  auto* parent = SceneObject::Create("p");
  auto* child = SceneObject::Create("c", parent->transform());
  auto* rc = child->Add<Recorder>("c");
  rc->StartRoutine(FrameRoutine("c"));
  engine.Step(0.01f);
  EXPECT_EQ(engine.liveRoutineCount(), 1u);
  trace.clear();
  // Takes effect inside the call, with no Step needed: the routine is gone at once, and OnDisable
  // is stamped with frame 1, the last one run.
  parent->SetActive(false);
  EXPECT_FALSE(child->IsActiveInTree());
  // The child's own flag is untouched; only its state in the tree follows the parent. That is what
  // lets it come back when the parent is reactivated.
  EXPECT_TRUE(child->IsActiveSelf());
  EXPECT_EQ(engine.liveRoutineCount(), 0u);
  engine.Step(0.01f);
  // Frame 2 includes a fixed step (0.01 + 0.01 s), yet the child adds no entry for it or for
  // OnFrame.
  EXPECT_EQ(trace, std::vector<std::string>{"1:c.OnDisable"});
  parent->SetActive(true);
  engine.Step(0.01f);
  // re-enabled, not started again, no routine revived
  EXPECT_EQ(trace, (std::vector<std::string>{"1:c.OnDisable", "2:c.OnEnable", "3:c.OnFrame", "3:c.Late"}));
}

TEST_F(FrameOrder, InactiveObjectIsNotAwokenUntilActivated) {
  auto* go = SceneObject::CreateInactive("i");
  go->Add<Recorder>("i");
  engine.Step(0.01f);
  EXPECT_TRUE(trace.empty());
  go->SetActive(true);
  engine.Step(0.01f);
  // OnCreate waits for activation, not for Add, and is stamped 1 because it runs before the second
  // Step.
  EXPECT_EQ(trace, (std::vector<std::string>{"1:i.OnCreate", "1:i.OnEnable", "2:i.OnFirstFrame", "2:i.Fixed", "2:i.OnFrame", "2:i.Late"}));
}

// The exception ends only the hook that threw: b, created later, still gets its OnFrame in the
// same frame, and the log entry carries the object's name as its context.
TEST_F(FrameOrder, ExceptionInHookIsLoggedWithObjectNameAndFrameGoesOn) {
  Log::Clear();
  auto* a = SceneObject::Create("thrower")->Add<Recorder>("a");
  a->onUpdate = [](Recorder*) { throw std::runtime_error("boom"); };
  SceneObject::Create("b")->Add<Recorder>("b");
  engine.Step(0.01f);
  EXPECT_NE(std::find(trace.begin(), trace.end(), "1:b.OnFrame"), trace.end());
  ASSERT_FALSE(Log::Entries().empty());
  EXPECT_EQ(Log::Entries().back().message, "Exception in OnFrame: boom");
  EXPECT_EQ(Log::Entries().back().context, "thrower");
}

TEST_F(FrameOrder, StepFromInsideAHookIsRefusedAndTheFrameGoesOn) {
  Log::Clear();
  auto* a = SceneObject::Create("stepper")->Add<Recorder>("a");
  a->onUpdate = [this](Recorder*) { engine.Step(0.01f); };
  SceneObject::Create("b")->Add<Recorder>("b");
  engine.Step(0.01f);
  // A nested Step that ran would have raised the count to 2.
  EXPECT_EQ(Time::frameCount(), 1);
  EXPECT_NE(std::find(trace.begin(), trace.end(), "1:b.Late"), trace.end());
  ASSERT_FALSE(Log::Entries().empty());
  EXPECT_NE(Log::Entries().back().message.find("Engine::Step called from inside a frame"), std::string::npos);
  // The refusal left the engine steppable from outside.
  a->onUpdate = nullptr;
  engine.Step(0.01f);
  EXPECT_EQ(Time::frameCount(), 2);
}

// Component 3 is re-enabled before component 1, yet 1 is updated first: the order comes from
// creation, not from the moment of enabling. Component 2 is disabled and drops out.
TEST_F(FrameOrder, DisablingAndReEnablingKeepsCreationOrder) {
  std::vector<Recorder*> rs;
  for (int i = 0; i < 5; ++i) rs.push_back(SceneObject::Create("r")->Add<Recorder>(std::to_string(i)));
  engine.Step(0.01f);
  rs[1]->SetEnabled(false);
  rs[3]->SetEnabled(false);
  engine.Step(0.01f);
  rs[3]->SetEnabled(true);
  rs[1]->SetEnabled(true);
  rs[2]->SetEnabled(false);
  trace.clear();
  engine.Step(0.01f);
  std::vector<std::string> updates;
  for (const auto& t : trace)
    if (t.ends_with(".OnFrame")) updates.push_back(t);
  EXPECT_EQ(updates, (std::vector<std::string>{"3:0.OnFrame", "3:1.OnFrame", "3:3.OnFrame", "3:4.OnFrame"}));
}

TEST_F(FrameOrder, SecondsRoutineRespectsTimeScale) {
  auto* host = SceneObject::Create("h")->Add<Recorder>("h");
  int scaled = 0, real = 0;
  // Both lambdas are named locals because a coroutine lambda reads its captures through the lambda
  // object, which must outlive the suspended routine; a temporary would leave it dangling.
  auto waitScaled = [&]() -> Routine { co_await Wait::Seconds(0.1); ++scaled; };
  auto waitReal = [&]() -> Routine { co_await Wait::SecondsRealtime(0.1); ++real; };
  host->StartRoutine(waitScaled());
  host->StartRoutine(waitReal());
  Time::SetTimeScale(0.f);
  // Ten frames of 0.02 s make 0.2 s of real time, past the 0.1 s wait, while scaled time stays at
  // 0. The second run adds 0.2 s of scaled time and releases the other routine.
  engine.Run(10, 0.02f);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(real, 1);
  Time::SetTimeScale(1.f);
  engine.Run(10, 0.02f);
  EXPECT_EQ(scaled, 1);
}

}  // namespace

namespace {

class GuiAndApp : public Behaviour {
 public:
  std::vector<std::string> seen;
  void OnLateFrame() override { seen.push_back("late"); }
  void OnOverlayGui() override { seen.push_back("gui"); }
  void OnAppFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
  void OnAppPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
  void OnAppQuit() override { seen.push_back("quit"); }
};

TEST(EngineNotifications, GuiPassOnlyWhenRenderingAndApplicationHooksReachComponents) {
  EngineConfig cfg;
  Engine engine(cfg);
  auto* c = SceneObject::Create("g")->Add<GuiAndApp>();
  std::vector<std::string> listener;
  // Flattens name and flag into one string, so "pause-" stands for a pause notification with
  // false.
  engine.AddApplicationListener([&](const char* what, bool v) { listener.push_back(std::string(what) + (v ? "+" : "-")); });
  engine.Step(0.01f);
  engine.SetRendering(true);
  engine.Step(0.01f);
  engine.NotifyFocus(false);
  engine.NotifyPause(true);
  engine.NotifyPause(false);
  engine.NotifyFocus(true);
  engine.NotifyQuit();
  // The first frame gives only "late"; "gui" follows the second "late" because rendering was
  // switched on between the two frames.
  EXPECT_EQ(c->seen, (std::vector<std::string>{"late", "late", "gui", "blur", "pause", "resume", "focus", "quit"}));
  EXPECT_EQ(listener, (std::vector<std::string>{"focus-", "pause+", "pause-", "focus+", "quit+"}));
}

}  // namespace

// The loop calls a hook only where a class declares it, and a class declaring none stays out of
// the frame list; a hook added by a subclass of a hook-free class is never dropped.
namespace {

// OnCreate is not one of the hooks the frame loop calls, so this class alone has an empty hook
// mask.
class HookFree : public Behaviour {
 public:
  void OnCreate() override { Trace("free.OnCreate"); }
};
class AddsFirstFrame : public HookFree {
 public:
  void OnFirstFrame() override { Trace("sub.OnFirstFrame"); }
};
class AddsLateFrame : public HookFree {
 public:
  void OnLateFrame() override { Trace("sub.Late"); }
};
class Middle : public HookFree {
 public:
  void OnFrame() override { Trace("middle.OnFrame"); }
};
// Declares nothing itself: its mask must still contain the OnFrame inherited from Middle.
class BelowMiddle : public Middle {};

}  // namespace

TEST_F(FrameOrder, HooksAreCalledExactlyWhereAClassDeclaresThem) {
  EXPECT_EQ(FrameHooksOf<HookFree>(), 0);
  EXPECT_EQ(FrameHooksOf<AddsFirstFrame>(), kHookFirstFrame);
  EXPECT_EQ(FrameHooksOf<BelowMiddle>(), kHookFrame);
  EXPECT_EQ(FrameHooksOf<Recorder>(), kHookFirstFrame | kHookPhysicsStep | kHookFrame | kHookLateFrame);

  auto* go = SceneObject::Create("a");
  go->Add<HookFree>();
  EXPECT_EQ(engine.frameListSize(), 0u);
  go->Add<AddsFirstFrame>();
  go->Add<AddsLateFrame>();
  go->Add<BelowMiddle>();
  // Three of the four components are listed. HookFree stays out, although two of the others derive
  // directly from it.
  EXPECT_EQ(engine.frameListSize(), 3u);
  trace.clear();
  engine.Step(0.02f);
  engine.Step(0.02f);
  // AddsLateFrame was added before BelowMiddle but is traced after it, since the OnFrame pass
  // covers all components before the OnLateFrame pass begins.
  EXPECT_EQ(trace, (std::vector<std::string>{"1:sub.OnFirstFrame", "1:middle.OnFrame", "1:sub.Late",
                                             "2:middle.OnFrame", "2:sub.Late"}));
}
