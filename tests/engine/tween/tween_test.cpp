// Single tweens: start and completion timing, loops, update kinds and time modes, pause, targets,
// handles, settings and misuse.
#include <cmath>
#include <stdexcept>

#include "tween_fixture.h"

using namespace engine;
using tween_test::Probe;
using tween_test::TweenFixture;

namespace {

using TweenTest = TweenFixture;

// Runs single tweens through frames of chosen length and compares the written value, the callback
// counts and the state of the handle. Most tests animate a Probe, whose write count tells a tween
// that didn't run from one that wrote the same value again. Its getter and setter point back at
// the probe, so the engine must not step a tween whose probe has gone out of scope; loops that
// make a probe per pass therefore kill the tween at the end of the pass. Two tests use no fixture,
// because they need one engine to end before the next is made.
TEST_F(TweenTest, StartsOnTheNextUpdateFromTheValueItFindsThen) {
  Probe p;
  p.value = 2.f;
  Tween t = FloatTween(p, 6.f, 1.f);
  p.value = 4.f;  // changed after creation, before the first update: the tween starts from here
  EXPECT_EQ(p.writes, 0) << "nothing happens within the creating call";
  EXPECT_TRUE(t.IsActive());
  engine.Step(0.25f);
  EXPECT_FLOAT_EQ(p.value, 4.5f);
  Steps(3, 0.25f);
  EXPECT_FLOAT_EQ(p.value, 6.f);
  EXPECT_FALSE(t.IsActive()) << "a completed tween is killed";
}

TEST_F(TweenTest, ZeroLengthTweenCompletesOnTheNextUpdateNotAtOnce) {
  Probe p;
  int completed = 0, killed = 0;
  FloatTween(p, 3.f, 0.f).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
  EXPECT_EQ(p.value, 0.f);
  EXPECT_EQ(completed, 0);
  engine.Step(0.f);  // even a frame of no time is an update
  EXPECT_EQ(p.value, 3.f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(killed, 1);
}

TEST_F(TweenTest, TweenCreatedInACallbackWaitsForTheFollowingUpdate) {
  Probe a, b;
  // The inner tween has no length either, so had the running update picked it up, it would have
  // written 5 within the first step.
  FloatTween(a, 1.f, 0.f).OnComplete([&] { FloatTween(b, 5.f, 0.f); });
  engine.Step(0.1f);
  EXPECT_EQ(a.value, 1.f);
  EXPECT_EQ(b.writes, 0) << "not advanced by the update that was running when it was made";
  engine.Step(0.1f);
  EXPECT_EQ(b.value, 5.f);
}

// Makes a tween in the OnFrame hook of frame 2 and reads its value in OnLateFrame of the same
// frame, which brackets the normal tween update between the two.
class CreatesInUpdate : public Behaviour {
 public:
  Probe* probe = nullptr;
  // Outside the tween's range of 0 to 1, so a late hook that never ran can't pass for a result.
  float seenInLate = -1.f;
  void OnFrame() override {
    // Without the frame check, each frame would start another tween on the same probe.
    if (Time::frameCount() == 2) Tweens::To(probe->Get(), probe->Set(), 1.f, 1.f);
  }
  void OnLateFrame() override {
    if (Time::frameCount() == 2) seenInLate = probe->value;
  }
};

TEST_F(TweenTest, TweenCreatedInAnUpdateHookAdvancesInThatFramesTweenUpdate) {
  Probe p;
  auto* c = go->Add<CreatesInUpdate>();
  c->probe = &p;
  Steps(2, 0.25f);
  EXPECT_FLOAT_EQ(c->seenInLate, 0.25f) << "normal tweens update after the OnFrame hooks of the same frame";
}

struct LoopCase {
  LoopKind kind;
  float at;  // seconds since the start, in steps of 0.25
  float expected;
};

// At 1.25 s the second cycle is a quarter done: Restart gives 2.5 and Yoyo, running back from 10,
// gives 7.5. Incremental adds whole cycles, so 1.5 s gives 10 + 5. At 2 s the tween has completed
// and rests on its last value: 10, 0 or 20.
TEST_F(TweenTest, LoopKindsOverTwoCycles) {
  // A float from 0 to 10 over 1 s, two cycles.
  const LoopCase cases[] = {
      {LoopKind::Restart, 0.5f, 5.f},      {LoopKind::Restart, 1.25f, 2.5f},   {LoopKind::Restart, 2.f, 10.f},
      {LoopKind::Yoyo, 0.5f, 5.f},         {LoopKind::Yoyo, 1.f, 10.f},        {LoopKind::Yoyo, 1.25f, 7.5f},
      {LoopKind::Yoyo, 2.f, 0.f},          {LoopKind::Incremental, 0.75f, 7.5f}, {LoopKind::Incremental, 1.5f, 15.f},
      {LoopKind::Incremental, 2.f, 20.f},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(std::string(LoopKindName(c.kind)) + " at " + std::to_string(c.at));
    Probe p;
    int completed = 0;
    Tween t = FloatTween(p, 10.f, 1.f).Loops(2, c.kind).OnComplete([&] { ++completed; });
    // The cast truncates, which loses no step here because the times are multiples of 0.25 and
    // binary floats hold them exactly: 1.25 / 0.25 is 5.
    Steps(static_cast<int>(c.at / 0.25f), 0.25f);
    EXPECT_NEAR(p.value, c.expected, 1e-4f);
    EXPECT_EQ(t.IsActive(), c.at < 2.f);
    EXPECT_EQ(completed, c.at < 2.f ? 0 : 1);
    // The setter and the callback refer to this pass's locals, so a tween still running must end
    // before they do.
    t.Kill();
  }
}

TEST_F(TweenTest, YoyoPlaysTheEasedCurveBackwards) {
  Probe p;
  FloatTween(p, 1.f, 1.f).Ease(Ease::InQuad).Loops(2, LoopKind::Yoyo);
  Steps(5, 0.25f);  // 0.25 into the backward cycle: the curve at t = 0.75
  // InQuad is t squared, so 0.75 gives 0.5625. Easing the way back afresh would give 1 - 0.25 *
  // 0.25 = 0.9375 instead.
  EXPECT_NEAR(p.value, 0.5625f, 1e-5f);
}

TEST_F(TweenTest, EndlessLoopsNeverCompleteAndCompleteJumpsToTheEndOfTheCycle) {
  Probe p;
  int completed = 0;
  Tween t = FloatTween(p, 10.f, 1.f).Loops(-1, LoopKind::Incremental).OnComplete([&] { ++completed; });
  // Five whole cycles add 50 and half of the sixth adds 5. Complete then finishes only the current
  // cycle, at 60, and still runs OnComplete, which an endless tween doesn't reach by itself.
  Steps(22, 0.25f);  // 5.5 s: cycle 5
  EXPECT_TRUE(t.IsActive());
  EXPECT_NEAR(p.value, 55.f, 1e-3f);
  t.Complete();
  EXPECT_NEAR(p.value, 60.f, 1e-3f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, DelayPostponesTheStartAndTheReadingOfTheStartValue) {
  Probe p;
  FloatTween(p, 10.f, 1.f).SetDelay(0.5f);
  engine.Step(0.25f);
  p.value = 2.f;  // still in the delay
  engine.Step(0.25f);
  EXPECT_EQ(p.value, 2.f) << "the delay's last instant reads the start";
  Steps(2, 0.25f);
  // Half way from 2 to 10. A start value read at creation, 0, would give 5.
  EXPECT_FLOAT_EQ(p.value, 6.f);
}

TEST_F(TweenTest, TimeScaleZeroStopsScaledTweensButNotUnscaledOnes) {
  Probe scaled, unscaled, fixed;
  FloatTween(scaled, 1.f, 1.f);
  FloatTween(unscaled, 1.f, 1.f).IndependentUpdate(true);
  FloatTween(fixed, 1.f, 1.f).UpdateKind(UpdateKind::Fixed);
  Time::SetTimeScale(0.f);
  Steps(2, 0.25f);
  EXPECT_EQ(scaled.value, 0.f);
  EXPECT_EQ(fixed.value, 0.f) << "no physics steps without scaled time";
  EXPECT_FLOAT_EQ(unscaled.value, 0.5f);
  Time::SetTimeScale(0.5f);
  engine.Step(0.25f);
  // A frame of 0.25 s at scale 0.5 moves the scaled tween by 0.125, while the unscaled one takes
  // the full 0.25 on top of its 0.5.
  EXPECT_FLOAT_EQ(scaled.value, 0.125f);
  EXPECT_FLOAT_EQ(unscaled.value, 0.75f);
}

TEST_F(TweenTest, FixedKindAdvancesOnlyInPhysicsStepsByTheFixedStep) {
  Probe p;
  std::vector<int> stepsSeen;
  FloatTween(p, 1.f, 0.1f).UpdateKind(UpdateKind::Fixed);
  engine.Step(0.01f);  // half a fixed step: no physics step this frame
  EXPECT_EQ(p.writes, 0);
  engine.Step(0.01f);  // now one step of 0.02
  EXPECT_NEAR(p.value, 0.2f, 1e-5f);
  engine.Step(0.05f);  // two more steps, the remainder carried
  EXPECT_NEAR(p.value, 0.6f, 1e-5f);
  // One write per physics step, not per frame: the three frames held none, one and two steps.
  EXPECT_EQ(p.writes, 3);
}

// Copies the two tweened values inside the frame hooks, where the order of hooks and tween updates
// can be seen. The copies are overwritten each frame, so the test reads those of the last one.
// Both pointers must be set before the first step, as the hooks use them unchecked.
class Watcher : public Behaviour {
 public:
  Probe *normal = nullptr, *late = nullptr;
  float normalInUpdate = -1, lateInUpdate = -1, lateInLate = -1;
  void OnFrame() override {
    normalInUpdate = normal->value;
    lateInUpdate = late->value;
  }
  void OnLateFrame() override { lateInLate = late->value; }
};

TEST_F(TweenTest, UpdateKindsRunInTheirPhaseAndManualOnlyWhenAsked) {
  Probe normal, late, manual;
  auto* w = go->Add<Watcher>();
  w->normal = &normal;
  w->late = &late;
  FloatTween(normal, 1.f, 1.f);
  FloatTween(late, 1.f, 1.f).UpdateKind(UpdateKind::Late);
  Tween m = FloatTween(manual, 1.f, 1.f).UpdateKind(UpdateKind::Manual);
  engine.Step(0.25f);
  // After this second frame both tweens stand at 0.5, yet each hook saw 0.25, since it ran before
  // that frame's update of the tween it read.
  engine.Step(0.25f);
  EXPECT_FLOAT_EQ(w->normalInUpdate, 0.25f) << "OnFrame hooks see the previous frame's normal tweens";
  EXPECT_FLOAT_EQ(w->lateInUpdate, 0.25f);
  EXPECT_FLOAT_EQ(w->lateInLate, 0.25f) << "late tweens run after the OnLateFrame hooks";
  EXPECT_FLOAT_EQ(late.value, 0.5f);
  EXPECT_EQ(manual.writes, 0);
  Tweens::ManualUpdate(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(manual.value, 0.5f);
  m.UpdateKind(UpdateKind::Manual, true);
  // The first argument is the scaled delta and the second the unscaled one. With 0 and 0.5, only a
  // tween that follows unscaled time can get from 0.5 to 1.
  Tweens::ManualUpdate(0.f, 0.5f);
  EXPECT_FLOAT_EQ(manual.value, 1.f) << "independent manual tweens take the unscaled delta";
}

// A change of kind keeps the time already played: 0.25 from a normal frame, nothing from the two
// engine frames while manual, 0.25 by hand, then one physics step of 0.02 makes 0.52.
TEST_F(TweenTest, UpdateKindCanChangeWhileRunning) {
  Probe p;
  Tween t = FloatTween(p, 1.f, 1.f);
  engine.Step(0.25f);
  t.UpdateKind(UpdateKind::Manual);
  Steps(2, 0.25f);
  EXPECT_FLOAT_EQ(p.value, 0.25f);
  Tweens::ManualUpdate(0.25f, 0.25f);
  EXPECT_FLOAT_EQ(p.value, 0.5f);
  t.UpdateKind(UpdateKind::Fixed);
  engine.Step(0.02f);
  EXPECT_FLOAT_EQ(p.value, 0.52f);
}

TEST_F(TweenTest, PausedTweenHoldsAndPlayResumes) {
  Probe p;
  Tween t = FloatTween(p, 1.f, 1.f);
  engine.Step(0.25f);
  t.Pause();
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  // One second of frames would finish the tween if it ran. After Play it goes on from 0.25 without
  // making up the time missed.
  Steps(4, 0.25f);
  EXPECT_FLOAT_EQ(p.value, 0.25f);
  t.Play();
  engine.Step(0.25f);
  EXPECT_FLOAT_EQ(p.value, 0.5f);
  EXPECT_TRUE(t.IsPlaying());
}

TEST_F(TweenTest, KillWithoutCompletionLeavesTheValueAndWithCompletionSetsTheEnd) {
  Probe a, b;
  int completedA = 0, completedB = 0;
  Tween ta = FloatTween(a, 8.f, 1.f).OnComplete([&] { ++completedA; });
  Tween tb = FloatTween(b, 8.f, 1.f).OnComplete([&] { ++completedB; });
  engine.Step(0.25f);
  ta.Kill();
  tb.Kill(true);
  EXPECT_FLOAT_EQ(a.value, 2.f);
  EXPECT_FLOAT_EQ(b.value, 8.f);
  // Enough frames for a live tween to finish, so a kill that only delayed the tween would show in
  // the value or in the count.
  Steps(4, 0.25f);
  EXPECT_FLOAT_EQ(a.value, 2.f);
  EXPECT_EQ(completedA, 0);
  EXPECT_EQ(completedB, 1);
}

TEST_F(TweenTest, DestroyedTargetKillsTheTweenBeforeItWritesAgain) {
  auto* other = SceneObject::Create("target");
  Probe p;
  int killed = 0;
  // The tween writes to the probe and only watches the transform, so writes can still be counted
  // once the target is gone.
  Tween t = FloatTween(p, 1.f, 1.f).SetTarget(other->transform()).OnKill([&] { ++killed; });
  engine.Step(0.25f);
  const int writes = p.writes;
  Object::Destroy(other);  // freed at the end of this frame
  engine.Step(0.25f);
  EXPECT_EQ(p.writes, writes + 1) << "a destroy-pending object is still alive this frame";
  engine.Step(0.25f);
  EXPECT_EQ(p.writes, writes + 1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(killed, 1);
  Steps(3, 0.25f);
  EXPECT_EQ(killed, 1);
}

TEST_F(TweenTest, TargetDestroyedInsideItsOwnCallbackIsNotWrittenAgain) {
  auto* other = SceneObject::Create("target");
  Transform* tr = other->transform();
  int killed = 0, writesAfter = 0;
  bool destroyed = false;
  Tweens::MoveX(tr, 5.f, 1.f)
      .OnUpdate([&] {
        // A second call would mean that the tween ran again after its target was destroyed inside
        // the first one.
        if (destroyed) ++writesAfter;
        destroyed = true;
        Object::DestroyNow(tr->sceneObject());
      })
      .OnKill([&] { ++killed; });
  Steps(3, 0.25f);
  EXPECT_EQ(writesAfter, 0);
  EXPECT_EQ(killed, 1);
}

TEST_F(TweenTest, PausedTweenOfADestroyedTargetIsStillKilled) {
  auto* other = SceneObject::Create("target");
  int killed = 0;
  Tween t = Tweens::Scale(other->transform(), 2.f, 1.f).OnKill([&] { ++killed; });
  t.Pause();
  Object::DestroyNow(other);
  // A paused tween doesn't advance, but the update must still notice that its target is gone;
  // otherwise it would stay active for good.
  engine.Step(0.25f);
  EXPECT_EQ(killed, 1);
  EXPECT_FALSE(t.IsActive());
}

// Ends a tween in eight ways and expects one OnKill call from each, with the handle already
// inactive inside the callback.
TEST_F(TweenTest, OnKillRunsOncePerWayOfEnding) {
  enum class Way { Completes, Kill, KillCompleting, KillTwice, KillInOwnUpdate, KillById, TargetDestroyed, Throws };
  const std::pair<Way, const char*> ways[] = {
      {Way::Completes, "completes"},        {Way::Kill, "Kill()"},
      {Way::KillCompleting, "Kill(true)"},  {Way::KillTwice, "Kill twice"},
      {Way::KillInOwnUpdate, "own on-update kills"}, {Way::KillById, "Tweens::Kill(id)"},
      {Way::TargetDestroyed, "target destroyed"},    {Way::Throws, "setter throws in safe mode"},
  };
  for (auto [way, name] : ways) {
    SCOPED_TRACE(name);
    auto* target = SceneObject::Create("t");
    int killed = 0;
    // Starts as true, so the check below passes only if OnKill really ran and saw the handle
    // inactive.
    bool activeInsideOnKill = true;
    // Declared ahead of the assignment because the OnKill callback captures the handle by
    // reference and queries it later.
    Tween t;
    std::function<void(float)> setter = [](float) {};
    if (way == Way::Throws) setter = [](float) { throw std::runtime_error("broken setter"); };
    t = Tweens::To([] { return 0.f; }, setter, 1.f, 0.5f)
            .SetTarget(target)
            .Id("k")
            .OnKill([&] {
              ++killed;
              activeInsideOnKill = t.IsActive();
            });
    if (way == Way::KillInOwnUpdate) t.OnUpdate([&] { t.Kill(); });
    engine.Step(0.25f);
    // The ways that fall to the default end by themselves: the throwing setter and the
    // self-killing callback during the step above, and normal completion during the steps below.
    switch (way) {
      case Way::Kill: t.Kill(); break;
      case Way::KillCompleting: t.Kill(true); break;
      case Way::KillTwice: t.Kill(); t.Kill(true); break;
      case Way::KillById: EXPECT_EQ(Tweens::Kill("k"), 1); break;
      // The pointer is cleared so that the cleanup at the end of the pass doesn't destroy the
      // object twice.
      case Way::TargetDestroyed: Object::DestroyNow(target); target = nullptr; break;
      default: break;
    }
    Steps(4, 0.25f);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(activeInsideOnKill);
    EXPECT_FALSE(t.IsActive());
    if (target) Object::DestroyNow(target);
  }
  EXPECT_TRUE(Log::Contains("broken setter"));
}

TEST_F(TweenTest, ExceptionsAreLoggedAndOnlySafeModeKillsTheTween) {
  for (bool safe : {true, false}) {
    SCOPED_TRACE(safe ? "safe mode" : "no safe mode");
    // Otherwise the message from the first pass would satisfy the log check of the second.
    Log::Clear();
    Tweens::Init(false, safe, LogLevel::Error);
    Probe p;
    int updates = 0;
    Tween t = FloatTween(p, 1.f, 1.f).OnUpdate([&] {
      ++updates;
      throw std::runtime_error("callback failed");
    });
    Steps(2, 0.25f);
    EXPECT_TRUE(Log::Contains("callback failed"));
    EXPECT_EQ(t.IsActive(), !safe);
    // Safe mode kills the tween at the first throw. Without it the tween lives on and throws again
    // in the second frame; in both modes the exception stays inside Step.
    EXPECT_EQ(updates, safe ? 1 : 2);
    t.Kill();
  }
}

TEST_F(TweenTest, HandlesOfDeadTweensStayDeadWhenTheirSlotIsReused) {
  Probe a, b;
  Tween old = FloatTween(a, 1.f, 0.f);
  engine.Step(0.1f);
  ASSERT_FALSE(old.IsActive());
  Tween fresh = FloatTween(b, 1.f, 1.f);  // may take the freed slot
  engine.Step(0.1f);
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_FALSE(old.IsActive());
  old.Kill();
  old.Pause();
  old.Id("x").Ease(Ease::OutBack).Loops(3);  // no-ops on a dead handle
  EXPECT_TRUE(fresh.IsPlaying());
  // Neither the id nor the loop count set through the old handle may land on the tween that could
  // now occupy its slot.
  EXPECT_EQ(fresh.id(), "");
  EXPECT_EQ(fresh.loops(), 1);
  EXPECT_FALSE(Tween().IsActive());
}

TEST(TweenHandles, HandlesOutliveTheirEngine) {
  Tween t;
  {
    Engine e;
    Probe p;
    t = Tweens::To(p.Get(), p.Set(), 1.f, 1.f);
    EXPECT_TRUE(t.IsActive());
  }
  EXPECT_FALSE(t.IsActive());
  // No engine exists at this point, so the call has to be a no-op that doesn't look for a tween
  // system.
  t.Kill();
  // A new system hands out its slots from the start again. If generations restarted as well, the
  // old handle would match the fresh tween and come back to life.
  Engine next;
  Probe q;
  Tween fresh = Tweens::To(q.Get(), q.Set(), 1.f, 1.f);  // the first slot of a new system
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_FALSE(t.IsActive()) << "generations are unique per process";
}

// Defaults are taken over when a tween is made, so later changes leave it alone. The ease, update
// kind, time mode and safe mode are first moved off their defaults, so that the checks after
// ResetSettings can't pass by themselves.
TEST_F(TweenTest, SettingsApplyToNewTweensAndAnEngineResetRestoresThem) {
  Tweens::Init(false, false, LogLevel::Error);
  Tweens::SetCapacity(500, 100);
  Tweens::SetDefaultEase(Ease::OutQuad);
  Tweens::SetDefaultUpdateKind(UpdateKind::Late, true);
  Probe p;
  Tween t = FloatTween(p, 1.f, 1.f);
  EXPECT_EQ(t.ease(), Ease::OutQuad);
  EXPECT_EQ(t.updateKind(), UpdateKind::Late);
  EXPECT_TRUE(t.isIndependentUpdate());
  EXPECT_EQ(Tweens::Sequence().ease(), Ease::Linear) << "sequences start linear";
  EXPECT_FALSE(Tweens::safeMode());
  EXPECT_EQ(Tweens::tweenCapacity(), 500);
  EXPECT_EQ(Tweens::sequenceCapacity(), 100);
  Tweens::SetDefaultEase(Ease::InBack);
  EXPECT_EQ(t.ease(), Ease::OutQuad) << "existing tweens keep theirs";
  Tweens::ResetSettings();
  EXPECT_EQ(Tweens::defaultEase(), Ease::Linear);
  EXPECT_EQ(Tweens::defaultUpdateKind(), UpdateKind::Normal);
  EXPECT_FALSE(Tweens::defaultIndependentUpdate());
  EXPECT_TRUE(Tweens::safeMode());
}

TEST(TweenSettings, EngineCreationResetsTheDefaultEase) {
  { Engine e; Tweens::SetDefaultEase(Ease::OutBounce); }
  // The first engine has already ended here, so a default ease that outlived it would show up in
  // the new one.
  Engine e;
  EXPECT_EQ(Tweens::defaultEase(), Ease::Linear);
}

TEST_F(TweenTest, BadNumbersAreReportedAndReplaced) {
  Probe p;
  // NaN compares false with everything, so a plain test for a negative duration would let it
  // through.
  Tween t = FloatTween(p, 1.f, std::nanf("")).SetDelay(-1.f).Loops(0);
  EXPECT_TRUE(Log::Contains("Tween duration must be a finite number of seconds >= 0"));
  EXPECT_TRUE(Log::Contains("Tween delay must be"));
  EXPECT_TRUE(Log::Contains("loop count must be -1 (endless) or at least 1, got 0"));
  EXPECT_EQ(t.Duration(), 0.f);
  engine.Step(0.1f);
  // The end value after a single 0.1 s frame shows that none of the three bad numbers left the
  // tween waiting or unfinished.
  EXPECT_EQ(p.value, 1.f);
}

TEST_F(TweenTest, SnappingWritesWholeNumbers) {
  Probe p;
  FloatTween(p, 10.f, 1.f).SetSnapping(true);
  // The plain value would be 3.3 here.
  engine.Step(0.33f);
  EXPECT_EQ(p.value, 3.f);
}

TEST_F(TweenTest, KillByIdAndTargetReachOnlyTopLevelMatches) {
  auto* a = SceneObject::Create("a");
  Probe p1, p2, p3;
  FloatTween(p1, 1.f, 1.f).Id("x");
  FloatTween(p2, 1.f, 1.f).Id("y").SetTarget(a);
  FloatTween(p3, 1.f, 1.f).Id("x");
  EXPECT_EQ(Tweens::ActiveCount(), 3);
  EXPECT_EQ(Tweens::Kill("x"), 2);
  EXPECT_EQ(Tweens::KillTarget(a->id()), 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  // The kills came before the first update, so not one of the three tweens may ever write, and a
  // step is needed to show it.
  engine.Step(0.1f);
  EXPECT_EQ(p1.writes + p2.writes + p3.writes, 0);
}

// A tween that restarts itself from its completion callback (a pulse) must not keep a kill with
// completion going forever: a kill reaches the tweens live when it was called.
TEST_F(TweenTest, KillCompletingLeavesTweensStartedByCompletionCallbacks) {
  Probe p;
  int completions = 0;
  // The function captures itself by reference, so each copy handed to OnComplete calls back into
  // this local; it has to outlive every step or kill that can complete a pulse.
  std::function<void()> pulse = [&] {
    ++completions;
    if (completions > 100) return;  // bounds the test should the kill reach the new tweens
    FloatTween(p, 1.f, 1.f).Id("pulse").OnComplete(pulse);
  };
  FloatTween(p, 1.f, 1.f).Id("pulse").OnComplete(pulse);
  struct Case { const char* name; std::function<int()> kill; };
  const Case cases[] = {
      {"KillAll", [] { return Tweens::KillAll(true); }},
      {"Kill(id)", [] { return Tweens::Kill("pulse", true); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each pass starts with one live tween: the first made above, the second left behind by the
    // previous kill. Completing it runs the callback once, which starts exactly one successor.
    const int before = completions;
    EXPECT_EQ(k.kill(), 1);
    EXPECT_EQ(completions, before + 1);
    EXPECT_EQ(Tweens::ActiveCount(), 1) << "the tween started by the callback lives on";
  }
}

TEST_F(TweenTest, StorageIsReusedAfterTweensEnd) {
  auto& sys = engine.System<TweenSystem>();
  Probe p;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 50; ++i) FloatTween(p, 1.f, 0.f);
    // The tweens have no length, so this step finishes all 50, but they keep their slots until the
    // next step.
    engine.Step(0.1f);
    engine.Step(0.1f);  // dead slots are released between updates
  }
  // Slots and active tweens are counted apart, because a dead tween holds its slot until it is
  // released. Zero after 150 tweens shows that no round left any behind.
  EXPECT_EQ(sys.liveSlotCount(), 0u);
  EXPECT_EQ(sys.activeCount(), 0u);
}

}  // namespace
