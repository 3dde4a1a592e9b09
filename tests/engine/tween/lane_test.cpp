// Running float tweens are stepped by a lane loop of their own; it must behave exactly like the
// full update path. One scenario runs twice, once with plain tweens (which take the lane) and once
// with the same tweens given an empty on-update callback (which keeps every one on the full
// path), and both runs must write the same values in the same order and see the same events:
// loops of every kind, snapping, unscaled time, targets, and setters that kill, complete, pause,
// change, throw, free another tween's target or run a nested manual update.
#include <cmath>
#include <cstdio>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

#include "tween_fixture.h"

using namespace engine;

namespace {

constexpr int kTweens = 48;
constexpr int kFrames = 80;
constexpr float kDt = 1.f / 30.f;

struct Recording {
  std::vector<std::string> trace;
  std::size_t lanesAtFrame5 = 0;
};

Recording Play(bool fullPath) {
  Recording run;
  Log::SetEcho(false);
  Engine engine;
  Log::Clear();
  Time::SetTimeScale(0.5f);
  std::vector<float> values(kTweens, 0.f);
  std::vector<Tween> tweens(kTweens);
  std::vector<SceneObject*> targets(kTweens, nullptr);
  int frame = 0;
  auto note = [&](int i, const std::string& what) { run.trace.push_back(std::to_string(frame) + " #" + std::to_string(i) + " " + what); };

  // What some setters do besides writing, at given frames.
  auto sideEffect = [&](int i) {
    switch (i) {
      case 5: if (frame == 10) tweens[6].Kill(true); break;
      case 7: if (frame == 12) tweens[7].Ease(Ease::OutBounce); break;
      case 8: if (frame == 15) throw std::runtime_error("setter 8 fails"); break;
      case 10: if (frame == 20 && targets[11]) Object::DestroyNow(std::exchange(targets[11], nullptr)); break;
      case 12:
        if (frame == 22) tweens[13].Pause();
        if (frame == 30) tweens[13].Play();
        break;
      case 14: if (frame == 25) note(15, "elapsed " + std::to_string(tweens[15].Elapsed())); break;
      case 16: if (frame == 28) tweens[16].Kill(); break;
      case 17: if (frame == 18) Tweens::ManualUpdate(0.01f, 0.02f); break;
      case 24: if (frame == 40) tweens[24].Loops(3, LoopKind::Yoyo); break;
      case 26: if (frame == 33) tweens[27].UpdateKind(UpdateKind::Late); break;
      default: break;
    }
  };

  const auto eases = Eases::All();
  for (int i = 0; i < kTweens; ++i) {
    float* v = &values[static_cast<std::size_t>(i)];
    const float end = i % 5 == 0 ? 10.f : 1.f + static_cast<float>(i % 3);
    const float duration = 0.3f + 0.1f * static_cast<float>(i % 17);
    Tween t = Tweens::To([v] { return *v; },
                         [&, i, v](float x) {
                           *v = x;
                           char buf[32];
                           std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(x));
                           note(i, buf);
                           sideEffect(i);
                         },
                         end, duration);
    t.Ease(eases[static_cast<std::size_t>(i) % eases.size()]);
    switch (i % 6) {
      case 1: t.Loops(2, LoopKind::Restart); break;
      case 2: t.Loops(3, LoopKind::Yoyo); break;
      case 3: t.Loops(2, LoopKind::Incremental); break;
      case 4: t.Loops(-1, LoopKind::Yoyo); break;
      default: break;
    }
    if (i % 5 == 0) t.SetSnapping(true);
    if (i % 7 == 3) t.IndependentUpdate(true);  // unscaled time
    if (i >= 17 && i <= 19) t.UpdateKind(UpdateKind::Manual);
    if (i % 4 == 3 || i == 11) {
      targets[static_cast<std::size_t>(i)] = SceneObject::Create("target" + std::to_string(i));
      t.SetTarget(targets[static_cast<std::size_t>(i)]);
    }
    t.OnComplete([&, i] { note(i, "complete"); }).OnKill([&, i] { note(i, "kill"); });
    if (fullPath) t.OnUpdate([] {});
    tweens[static_cast<std::size_t>(i)] = t;
  }

  for (frame = 1; frame <= kFrames; ++frame) {
    engine.Step(kDt);
    Tweens::ManualUpdate(kDt, kDt);
    if (frame == 5) run.lanesAtFrame5 = engine.System<TweenSystem>().laneCount();
    // Changes between updates.
    if (frame == 35) {
      tweens[20].Kill();
      tweens[21].Loops(4, LoopKind::Incremental);
      tweens[22].Complete();
      tweens[23].UpdateKind(UpdateKind::Late);
      note(29, "elapsed " + std::to_string(tweens[29].Elapsed()));
    }
    if (frame == 45 && targets[3]) Object::Destroy(std::exchange(targets[3], nullptr));
  }
  for (int i = 0; i < kTweens; ++i) note(i, "final " + std::to_string(values[static_cast<std::size_t>(i)]));
  if (Log::Contains("setter 8 fails")) note(8, "failure logged");
  Time::SetTimeScale(1.f);
  return run;
}

TEST(TweenLane, BehavesExactlyLikeTheFullPath) {
  const Recording lane = Play(false);
  const Recording full = Play(true);
  EXPECT_GT(lane.lanesAtFrame5, static_cast<std::size_t>(kTweens / 2)) << "the plain run must use the lane";
  EXPECT_EQ(full.lanesAtFrame5, 0u);
  ASSERT_EQ(lane.trace.size(), full.trace.size());
  for (std::size_t i = 0; i < lane.trace.size(); ++i) ASSERT_EQ(lane.trace[i], full.trace[i]) << "entry " << i;
}

}  // namespace

namespace {

// A setter that makes the tween lists reserve more room moves them while the lane loop is inside
// a block: the tweens after it in that block are still stepped, read from the moved lists (under
// the sanitizer a read of the old ones is reported).
TEST(TweenLane, ASetterThatGrowsTheCapacityLeavesTheRestOfTheBlockStepped) {
  Log::SetEcho(false);
  Engine engine;
  constexpr int kCount = 40;
  std::vector<float> values(kCount, 0.f);
  int frame = 0;
  bool grown = false;
  for (int i = 0; i < kCount; ++i) {
    Tweens::To([&values, i] { return values[i]; },
               [&values, &frame, &grown, i](float v) {
                 values[i] = v;
                 if (i == 0 && frame == 5 && !grown) {
                   grown = true;
                   Tweens::SetCapacity(20000, 2000);
                 }
               },
               1.f, 2.f)
        .Ease(Ease::Linear);
  }
  for (frame = 0; frame < 10; ++frame) {
    engine.Step(1.f / 30.f);
    for (int i = 1; i < kCount; ++i) ASSERT_EQ(values[i], values[0]) << "tween " << i << " at frame " << frame;
  }
  EXPECT_TRUE(grown);
  EXPECT_GT(values[0], 0.f);
  EXPECT_LT(values[0], 1.f);
}

}  // namespace
