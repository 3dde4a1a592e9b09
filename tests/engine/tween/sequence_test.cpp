// Sequences: timeline placement, callbacks and intervals in order, kill with and without
// completion, loops, nested sequences, on-kill, safety of callbacks that end their own sequence,
// and misuse.
#include "tween_fixture.h"

using namespace engine;
using tween_test::Probe;
using tween_test::TweenFixture;

namespace {

// The tests build a sequence on the fixture's object or on a float probe, step the engine by fixed
// amounts, and compare values and event order with a timeline worked out by hand. Callbacks made
// by Mark write into the shared trace, so one list shows both the order of events and the frame
// each ran in. Building a sequence runs nothing by itself; its effects appear only when the engine
// steps or a call such as Kill(true) forces the end.
class SequenceTest : public TweenFixture {
 protected:
  // The tag is captured by value, so the callback stays valid after Mark returns, while the frame
  // number is read when the callback runs. A callback tagged b that fires in the third step adds
  // "3:b".
  std::function<void()> Mark(const std::string& tag) {
    return [this, tag] { trace.push_back(std::to_string(Time::frameCount()) + ":" + tag); };
  }
  Transform* tr() { return go->transform(); }
};

TEST_F(SequenceTest, ThreeAppendedTweensPlayInTurnAndCompleteAfterOneSecond) {
  int killed = 0;
  engine::Sequence s = Tweens::Sequence()
                           .Append(Tweens::MoveLocalX(tr(), 1.f, 0.2f))
                           .Append(Tweens::MoveLocalX(tr(), 3.f, 0.3f))
                           .Append(Tweens::MoveLocalX(tr(), 4.f, 0.5f))
                           .Id("three")
                           .OnKill([&] { ++killed; });
  EXPECT_NEAR(s.Duration(), 1.f, 1e-6f);
  // Each tween starts from where the previous one ended.
  const float expected[] = {0.5f, 1.f, 1.6666667f, 2.3333333f, 3.f, 3.2f, 3.4f, 3.6f, 3.8f, 4.f};
  // The lengths 0.2, 0.3 and 0.5 s add up to ten frames. After frame 3 the second tween is 0.1 s
  // into its 0.3 s, so x = 1 + 2 / 3 = 1.6667. The active check before each step also proves that
  // the sequence does not end a frame early.
  for (int frame = 0; frame < 10; ++frame) {
    EXPECT_EQ(s.IsActive(), true) << "before frame " << frame + 1;
    engine.Step(0.1f);
    EXPECT_NEAR(X(), expected[frame], 1e-4f) << "after frame " << frame + 1;
  }
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(killed, 1);
  // The kill by id returns the number of tweens it ended, so zero shows that a finished sequence
  // can no longer be found by its id.
  EXPECT_EQ(Tweens::Kill("three"), 0);
}

// The timeline is a at 0, b at 0.3, the tween from 0.3 to 0.5, the nested callback at 0.5, the
// nested wait up to 0.6, then d. The inserted callback is added last but runs by its time, 0.1, in
// the same frame as a.
TEST_F(SequenceTest, IntervalsAndCallbacksRunInTimelineOrder) {
  Probe p;
  engine::Sequence finish = Tweens::Sequence().AppendCallback(Mark("nested"));
  engine::Sequence wait = Tweens::Sequence().AppendInterval(0.1f);
  Tweens::Sequence()
      .AppendCallback(Mark("a"))
      .AppendInterval(0.3f)
      .AppendCallback(Mark("b"))
      .Append(FloatTween(p, 1.f, 0.2f).OnComplete(Mark("tween")))
      .Append(finish)
      .Append(wait)
      .AppendCallback(Mark("d"))
      .InsertCallback(0.1f, Mark("inserted"))
      .OnComplete(Mark("complete"))
      .OnKill(Mark("kill"));
  EXPECT_TRUE(trace.empty()) << "nothing runs within the creating calls";
  // The sequence ends at 0.6 s; the two further steps would reveal a callback that runs again
  // after the end.
  Steps(8, 0.1f);
  const std::vector<std::string> want = {"1:a",      "1:inserted", "3:b",        "5:tween",
                                         "5:nested", "6:d",        "6:complete", "6:kill"};
  EXPECT_EQ(trace, want);
}

TEST_F(SequenceTest, ZeroLengthSequenceRunsItsCallbackOnTheNextUpdate) {
  // A move of no length followed by a finish step: the finish runs when the library next
  // updates, not inside the call that built the sequence.
  engine::Sequence s = Tweens::Sequence()
                           .Append(Tweens::Move(tr(), {2, 0, 0}, 0.f))
                           .Append(Tweens::Sequence().AppendCallback(Mark("finish")));
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(X(), 0.f);
  // A step of no time is enough, because the whole timeline has length zero. It still counts as a
  // frame, hence the 1 in the trace.
  engine.Step(0.f);
  EXPECT_EQ(trace, std::vector<std::string>{"1:finish"});
  EXPECT_EQ(X(), 2.f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, KillWithCompletionJumpsToEndValuesWithoutInnerCallbacks) {
  for (bool complete : {true, false}) {
    SCOPED_TRACE(complete ? "Kill(true)" : "Kill()");
    tr()->SetLocalPosition({0, 0, 0});
    tr()->SetLocalScale({1, 1, 1});
    trace.clear();
    int ownComplete = 0, killed = 0;
    engine::Sequence nested = Tweens::Sequence()
                                  .Append(Tweens::MoveLocalY(tr(), 3.f, 0.5f).OnComplete(Mark("nested tween")))
                                  .AppendCallback(Mark("nested callback"));
    engine::Sequence s = Tweens::Sequence()
                             .Append(Tweens::MoveLocalX(tr(), 2.f, 0.5f).OnUpdate(Mark("x update")))
                             .AppendCallback(Mark("callback"))
                             .Append(nested)
                             .Append(Tweens::Scale(tr(), 2.f, 0.5f).OnComplete(Mark("scale")))
                             .OnComplete([&] { ++ownComplete; })
                             .OnKill([&] { ++killed; });
    // One step takes the x move half way, to 1, while the nested sequence and the scale tween have
    // not begun. Kill(true) therefore has to carry even unstarted entries to their end values.
    engine.Step(0.25f);
    // The step has already recorded "x update", so the trace is emptied to leave only what the
    // kill itself might fire.
    trace.clear();
    s.Kill(complete);
    if (complete) {
      EXPECT_FLOAT_EQ(X(), 2.f);
      EXPECT_FLOAT_EQ(tr()->localPosition().y, 3.f);
      EXPECT_FLOAT_EQ(tr()->localScale().x, 2.f);
    } else {
      EXPECT_FLOAT_EQ(X(), 1.f);
      EXPECT_FLOAT_EQ(tr()->localPosition().y, 0.f);
      EXPECT_FLOAT_EQ(tr()->localScale().x, 1.f);
    }
    EXPECT_TRUE(trace.empty()) << "no callback placed inside the sequence runs";
    EXPECT_EQ(ownComplete, complete ? 1 : 0);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(nested.IsActive());
    const Vector3 where = tr()->localPosition();
    // These 1.5 s exceed the 1.25 s that were left on the timeline, so a sequence that was still
    // running would show up as a changed position or a new trace entry.
    Steps(6, 0.25f);
    EXPECT_TRUE(Vec3::Approximately(tr()->localPosition(), where)) << "stays where the kill left it";
    EXPECT_TRUE(trace.empty());
  }
}

// The time is counted from the start over both cycles. It must be a multiple of 0.25, because the
// test turns it into a whole number of steps and the cast drops any remainder.
struct SeqLoopCase {
  LoopKind kind;
  float at;
  float x;
};

TEST_F(SequenceTest, LoopKindsOverTwoCycles) {
  // x: 0 -> 1 in 0.5 s, then -> 3 in 0.5 s; two cycles.
  const SeqLoopCase cases[] = {
      {LoopKind::Restart, 0.75f, 2.f},     {LoopKind::Restart, 1.25f, 0.5f},    {LoopKind::Restart, 2.f, 3.f},
      {LoopKind::Yoyo, 1.f, 3.f},          {LoopKind::Yoyo, 1.25f, 2.f},        {LoopKind::Yoyo, 1.75f, 0.5f},
      {LoopKind::Yoyo, 2.f, 0.f},          {LoopKind::Incremental, 1.25f, 3.5f}, {LoopKind::Incremental, 1.75f, 5.f},
      {LoopKind::Incremental, 2.f, 6.f},
  };
  // At 1.25 s the second cycle is 0.25 s old. Restart shows 0.5 again; Yoyo runs backwards and
  // stands at 0.75 s of the timeline, x = 2; Incremental adds the first cycle's gain of 3 to 0.5,
  // giving 3.5.
  for (const SeqLoopCase& c : cases) {
    SCOPED_TRACE(std::string(LoopKindName(c.kind)) + " at " + std::to_string(c.at));
    tr()->SetLocalPosition({0, 0, 0});
    engine::Sequence s = Tweens::Sequence()
                             .Append(Tweens::MoveLocalX(tr(), 1.f, 0.5f))
                             .Append(Tweens::MoveLocalX(tr(), 3.f, 0.5f))
                             .Loops(2, c.kind);
    Steps(static_cast<int>(c.at / 0.25f), 0.25f);
    EXPECT_NEAR(X(), c.x, 1e-4f);
    EXPECT_EQ(s.IsActive(), c.at < 2.f);
    // Cases that stop before 2 s leave the sequence running, and it would write the same x during
    // the next case.
    s.Kill();
  }
}

TEST_F(SequenceTest, RestartPutsBackTheFirstStartValue) {
  // Two tweens of x after a wait: a new cycle shows x where the first tween began, even while
  // the wait runs again.
  Tweens::Sequence()
      .AppendInterval(0.5f)
      .Append(Tweens::MoveLocalX(tr(), 1.f, 0.5f))
      .Append(Tweens::MoveLocalX(tr(), 3.f, 0.5f))
      .Loops(2, LoopKind::Restart);
  // One cycle lasts 1.5 s. Five steps reach 1.25 s, half way through the second move from 1 to 3,
  // so x is 2 before the restart.
  Steps(5, 0.25f);
  EXPECT_FLOAT_EQ(X(), 2.f);
  Steps(2, 0.25f);  // 0.25 s into the second cycle's wait
  EXPECT_FLOAT_EQ(X(), 0.f);
}

TEST_F(SequenceTest, CallbacksFireEachTimeTheLoopPassesThem) {
  Probe p;
  Tweens::Sequence()
      .Append(FloatTween(p, 1.f, 0.5f))
      .AppendCallback(Mark("mid"))
      .AppendInterval(0.5f)
      .Loops(3, LoopKind::Restart);
  // A cycle of 1 s takes four frames and the callback sits at 0.5 s, the second of them. Three
  // cycles therefore give frames 2, 6 and 10.
  Steps(12, 0.25f);
  EXPECT_EQ(trace, (std::vector<std::string>{"2:mid", "6:mid", "10:mid"}));
}

// Join starts its tween together with the appended one, at 0, and Insert uses an absolute time.
// Neither lengthens the sequence, as they end at 0.5 and 0.75 s, inside the first tween's second.
// At 0.5 s y is finished and z is 0.25 s into its 0.5 s.
TEST_F(SequenceTest, JoinAndInsertPlaceTweensAlongside) {
  engine::Sequence s = Tweens::Sequence()
                           .Append(Tweens::MoveLocalX(tr(), 1.f, 1.f))
                           .Join(Tweens::MoveLocalY(tr(), 2.f, 0.5f))
                           .Insert(0.25f, Tweens::MoveLocalZ(tr(), 1.f, 0.5f));
  EXPECT_FLOAT_EQ(s.Duration(), 1.f);
  Steps(2, 0.25f);
  EXPECT_TRUE(Vec3::Approximately(tr()->localPosition(), {0.5f, 2.f, 0.5f}));
}

// The ease bends the sequence's own time: half way, InQuad gives 0.5 * 0.5 = 0.25, and the inner
// tween is then shown at that position.
TEST_F(SequenceTest, SequenceEaseShapesTheWholeTimeline) {
  Probe p;
  Tweens::Sequence().Append(FloatTween(p, 1.f, 1.f)).Ease(Ease::InQuad);
  Steps(2, 0.25f);
  EXPECT_FLOAT_EQ(p.value, 0.25f);
}

TEST_F(SequenceTest, UnscaledSequenceRunsAtTimeScaleZero) {
  Probe scaled, unscaled;
  Tweens::Sequence().Append(FloatTween(scaled, 1.f, 1.f));
  Tweens::Sequence().Append(FloatTween(unscaled, 1.f, 1.f)).IndependentUpdate(true);
  Time::SetTimeScale(0.f);
  Steps(2, 0.25f);
  EXPECT_EQ(scaled.value, 0.f);
  EXPECT_FLOAT_EQ(unscaled.value, 0.5f);
}

TEST_F(SequenceTest, NestedTweensFollowTheirSequenceOnly) {
  Probe p;
  Tween inner = FloatTween(p, 1.f, 1.f).UpdateKind(UpdateKind::Late, true);
  engine::Sequence s = Tweens::Sequence().AppendInterval(0.5f).Append(inner);
  EXPECT_TRUE(inner.IsNested());
  Time::SetTimeScale(0.f);
  // The sequence runs on scaled time, so it stands still here. A tween that still followed its own
  // unscaled setting would have written by now.
  Steps(4, 0.25f);
  EXPECT_EQ(p.writes, 0) << "its own unscaled, late update is ignored";
  Time::SetTimeScale(1.f);
  // After 0.75 s of scaled time the wait of 0.5 s is over and the inner tween is a quarter
  // through.
  Steps(3, 0.25f);
  EXPECT_FLOAT_EQ(p.value, 0.25f);
  s.Pause();
  EXPECT_FALSE(inner.IsPlaying());
  // Both calls must be refused with a message. The checks after them show that the tween is still
  // alive and that its value does not move while the sequence is paused.
  inner.Play();
  inner.Kill();
  EXPECT_TRUE(Log::Contains("nested in a sequence cannot be played"));
  EXPECT_TRUE(Log::Contains("nested in a sequence cannot be killed"));
  EXPECT_TRUE(inner.IsActive());
  engine.Step(0.25f);
  EXPECT_FLOAT_EQ(p.value, 0.25f);
}

TEST_F(SequenceTest, OnKillRunsOncePerWayOfEnding) {
  enum class Way { Completes, Kill, KillCompleting, TargetDestroyed, InnerCallbackKills, InnerCallbackCompletes, ById };
  const std::pair<Way, const char*> ways[] = {
      {Way::Completes, "completes"},
      {Way::Kill, "Kill()"},
      {Way::KillCompleting, "Kill(true)"},
      {Way::TargetDestroyed, "target of a nested tween destroyed"},
      {Way::InnerCallbackKills, "callback inside kills it"},
      {Way::InnerCallbackCompletes, "callback inside completes it"},
      {Way::ById, "Tweens::Kill(id)"},
  };
  for (const auto& entry : ways) {
    const Way way = entry.first;  // a plain local: lambdas below capture it
    SCOPED_TRACE(entry.second);
    trace.clear();
    auto* target = SceneObject::Create("target");
    int killed = 0;
    // The handle is declared before the inner sequence because the callback captures it by
    // reference. It is assigned below, before the first step, so the callback finds the finished
    // sequence in it when it runs.
    engine::Sequence s;
    engine::Sequence inner = Tweens::Sequence().AppendCallback([&] {
      if (way == Way::InnerCallbackKills) s.Kill();
      if (way == Way::InnerCallbackCompletes) s.Kill(true);
    });
    s = Tweens::Sequence()
            .Append(Tweens::MoveX(target->transform(), 1.f, 0.5f))
            .Append(inner)
            .AppendCallback(Mark("after"))
            .Append(Tweens::MoveY(target->transform(), 1.f, 0.5f))
            .Id("s")
            .OnKill([&] { ++killed; });
    EXPECT_EQ(s.target(), target->transform()->id()) << "takes the first target appended";
    // This brings the timeline to 0.25 s, half way through the x move. The ways in the switch act
    // here, while the callback at 0.5 s fires only in the steps that follow.
    engine.Step(0.25f);
    switch (way) {
      case Way::Kill: s.Kill(); break;
      case Way::KillCompleting: s.Kill(true); break;
      // Clearing the pointer keeps the clean-up at the end of the loop from destroying the object
      // a second time.
      case Way::TargetDestroyed: Object::DestroyNow(target); target = nullptr; break;
      case Way::ById: Tweens::Kill("s"); break;
      default: break;
    }
    Steps(6, 0.25f);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(s.IsActive());
    if (way == Way::InnerCallbackKills || way == Way::InnerCallbackCompletes) {
      EXPECT_TRUE(trace.empty()) << "what follows the callback never runs";
    }
    // The y move comes after the callback and has not started when it fires. Completing from
    // inside must still jump it to 1, while a plain kill leaves it at 0.
    if (way == Way::InnerCallbackCompletes) {
      EXPECT_FLOAT_EQ(target->transform()->position().y, 1.f);
    }
    if (way == Way::InnerCallbackKills) {
      EXPECT_FLOAT_EQ(target->transform()->position().y, 0.f);
    }
    if (target) Object::DestroyNow(target);
  }
}

TEST_F(SequenceTest, DestroyedTargetOfANestedTweenStopsTheSequenceWithoutWrites) {
  auto* a = SceneObject::Create("a");
  Probe p;
  int killed = 0;
  // The sequence's own target is the first one appended (none here), so the nested tween's check
  // is what stops it.
  Tween bound = FloatTween(p, 1.f, 1.f).SetTarget(a);
  engine::Sequence s = Tweens::Sequence().AppendInterval(0.5f).Append(bound).OnKill([&] { ++killed; });
  // Appending passes on a tween's target to a sequence that has none. The empty id takes that away
  // again, so only the nested tween's own target can end the sequence.
  s.SetTarget(ObjectId{});
  engine.Step(0.25f);
  Object::DestroyNow(a);
  // The steps reach 1 s, well past 0.5 s where the nested tween would begin, so zero writes means
  // that it was stopped and not merely waiting.
  Steps(3, 0.25f);
  EXPECT_EQ(p.writes, 0);
  EXPECT_EQ(killed, 1);
  EXPECT_FALSE(s.IsActive());
}

// The callback ends an older tween, starts a new sequence and adds hundreds of tweens while the
// update is still going through its own. The sequence made inside must wait for the next step,
// where 0.25 of its 0.5 s gives 0.5.
TEST_F(SequenceTest, CallbacksMayCreateAndKillTweensDuringAnUpdate) {
  Probe a, b, c;
  Tween victim = FloatTween(c, 1.f, 1.f);
  Tween made;
  Tweens::Sequence()
      .AppendCallback([&] {
        victim.Kill();
        made = Tweens::Sequence().Append(FloatTween(b, 1.f, 0.5f));
        for (int i = 0; i < 300; ++i) FloatTween(a, 1.f, 0.1f);  // forces new storage pages
      })
      .AppendInterval(1.f);
  engine.Step(0.25f);
  EXPECT_FALSE(victim.IsActive());
  EXPECT_EQ(b.writes, 0) << "made during this update: starts on the next";
  engine.Step(0.25f);
  EXPECT_FLOAT_EQ(b.value, 0.5f);
  EXPECT_TRUE(made.IsActive());
}

TEST_F(SequenceTest, MisuseIsReportedAndChangesNothing) {
  Probe p, q;
  Tween t = FloatTween(p, 1.f, 1.f);
  engine::Sequence s = Tweens::Sequence().Append(t);
  engine::Sequence other = Tweens::Sequence();
  other.Append(t);  // already in a sequence
  EXPECT_TRUE(Log::Contains("already in a sequence"));
  // This has to come before the first step, since afterwards the sequence has started and the
  // append would be refused for that reason.
  s.Append(s);
  EXPECT_TRUE(Log::Contains("cannot contain itself"));
  Tween running = FloatTween(q, 1.f, 1.f);
  // One step sets up the remaining cases: s and the running tween have now started, and the other
  // sequence, left empty by its refused append, has ended.
  engine.Step(0.25f);
  EXPECT_FALSE(other.IsActive()) << "an empty sequence completes on its first update";
  s.Append(FloatTween(q, 1.f, 1.f));
  EXPECT_TRUE(Log::Contains("cannot add to a sequence that has started playing"));
  engine::Sequence late = Tweens::Sequence();
  late.Append(running);
  EXPECT_TRUE(Log::Contains("cannot add a tween that has started playing"));
  late.Append(Tween());
  EXPECT_TRUE(Log::Contains("cannot add a tween that is no longer active"));
  other.AppendInterval(1.f);
  EXPECT_TRUE(Log::Contains("cannot add to a sequence that is no longer active"));
  // The refused calls must leave no trace in the timeline: s keeps the length of its one tween and
  // the late sequence stays at zero.
  EXPECT_FLOAT_EQ(s.Duration(), 1.f);
  EXPECT_FLOAT_EQ(late.Duration(), 0.f);
}

// The first update is already playing: a callback it fires may not add to the sequence (the
// entry list is being walked and the callback itself is stored in it).
TEST_F(SequenceTest, CallbackOfTheFirstUpdateCannotAddToItsSequence) {
  engine::Sequence s = Tweens::Sequence();
  int added = 0;
  s.InsertCallback(0.f, [&] {
    // The counter rises only if an appended callback runs, not when one is offered. Zero after the
    // timeline's end therefore shows that no entry slipped in.
    for (int i = 0; i < 64; ++i) s.AppendCallback([&] { ++added; });
  });
  s.AppendInterval(1.f);
  engine.Step(0.1f);
  EXPECT_TRUE(Log::Contains("cannot add to a sequence that has started playing"));
  // Together with the first step this makes 1.3 s, past the 1 s interval, so the sequence must
  // also have ended normally.
  Steps(4, 0.3f);
  EXPECT_EQ(added, 0);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, LibraryMessagesBelowTheLogLevelAreDropped) {
  for (LogLevel level : {LogLevel::Warning, LogLevel::Error}) {
    // Without clearing, the warning logged in the first pass would still be found in the second,
    // where the threshold Error must suppress it.
    Log::Clear();
    Tweens::Init(false, false, level);
    Probe p;
    Tweens::Sequence().Append(FloatTween(p, 1.f, 1.f).Loops(-1));
    EXPECT_EQ(Log::Contains("endless loops inside a sequence play once", LogLevel::Warning), level == LogLevel::Warning);
  }
}

TEST_F(SequenceTest, EndlessLoopsInsideASequencePlayOnce) {
  Probe p;
  engine::Sequence s = Tweens::Sequence().Append(FloatTween(p, 1.f, 0.5f).Loops(-1)).AppendInterval(0.5f);
  // The endless tween counts as a single cycle of 0.5 s, which with the interval makes 1 s;
  // otherwise the sequence would have no finite length. Its end value 1 stays in place during the
  // interval.
  EXPECT_FLOAT_EQ(s.Duration(), 1.f);
  Steps(4, 0.25f);
  EXPECT_FALSE(s.IsActive());
  EXPECT_FLOAT_EQ(p.value, 1.f);
}

}  // namespace
