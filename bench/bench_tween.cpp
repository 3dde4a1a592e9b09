// Tween update cost: 10,000 concurrent tweens per frame, through the engine's frame loop, and
// side by side with Debian's tweeny library stepping the same work in this same program.
//
// The pairs are fair: both libraries advance the same tweens (same start and end values, ease
// and duration) by the same time per step; each iteration steps both, in an order drawn at
// random, timing each library on its own, so drifts of the machine fall on both alike; and
// after the run the values both wrote are compared, so neither side can skip work. Counters:
// ours_us and tweeny_us per step, ratio = ours / tweeny, allocs per step of ours.
// For repeated runs: --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>

#include <tweeny/tweeny.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"
#include "support/alloc_counter.h"

using namespace engine;

namespace {

constexpr int kTweens = 10'000;
constexpr float kFrame = 1.f / 60.f;

void ReportAllocations(benchmark::State& state, std::uint64_t allocs) {
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

// 10,000 float tweens (in-out sine) writing into an array through setters, endless yoyo loops of
// 1 to 3 seconds, stepped by Engine::Step.
void BM_Engine_10kFloatTweens_Frame(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  Tweens::Init(false, false, LogLevel::Error);
  Tweens::SetCapacity(kTweens, 100);
  std::vector<float> values(kTweens, 0.f);
  for (int i = 0; i < kTweens; ++i) {
    float* v = &values[static_cast<std::size_t>(i)];
    Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.f, 1.f + static_cast<float>(i % 3))
        .Ease(Ease::InOutSine)
        .Loops(-1, LoopKind::Yoyo);
  }
  for (int i = 0; i < 10; ++i) engine.Step(kFrame);  // warm-up
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::AllocationCount();
    engine.Step(kFrame);
    allocs += bench::AllocationCount() - before;
  }
  benchmark::DoNotOptimize(values.data());
  ReportAllocations(state, allocs);
  state.counters["tweens"] = static_cast<double>(Tweens::ActiveCount());
}
BENCHMARK(BM_Engine_10kFloatTweens_Frame)->Unit(benchmark::kMicrosecond);

// 10,000 scene objects each moving its local position (yoyo, out-quad) and, every other one,
// its scale: each write goes through the target's liveness check and the transform setter.
void BM_Engine_10kTransformTweens_Frame(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  Tweens::Init(false, false, LogLevel::Error);
  Tweens::SetCapacity(kTweens, 100);
  for (int i = 0; i < kTweens; ++i) {
    auto* go = SceneObject::Create("t");
    if (i % 2 == 0) {
      Tweens::MoveLocal(go->transform(), {1.f, 2.f, 3.f}, 2.f).Ease(Ease::OutQuad).Loops(-1, LoopKind::Yoyo);
    } else {
      Tweens::Scale(go->transform(), 2.f, 1.5f).Ease(Ease::OutBack).Loops(-1, LoopKind::Yoyo);
    }
  }
  for (int i = 0; i < 10; ++i) engine.Step(kFrame);
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::AllocationCount();
    engine.Step(kFrame);
    allocs += bench::AllocationCount() - before;
  }
  ReportAllocations(state, allocs);
}
BENCHMARK(BM_Engine_10kTransformTweens_Frame)->Unit(benchmark::kMicrosecond);

// 2,000 sequences of three tweens and a callback, endless restart loops: the sequence path.
void BM_Engine_2kSequences_Frame(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  Tweens::Init(false, false, LogLevel::Error);
  Tweens::SetCapacity(8'000, 2'000);
  std::vector<float> values(2'000, 0.f);
  int calls = 0;
  for (int i = 0; i < 2'000; ++i) {
    float* v = &values[static_cast<std::size_t>(i)];
    Tweens::Sequence()
        .Append(Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.f, 0.3f))
        .Append(Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 2.f, 0.3f).Ease(Ease::OutBack))
        .AppendCallback([&calls] { ++calls; })
        .Append(Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 0.f, 0.4f))
        .Loops(-1, LoopKind::Restart);
  }
  for (int i = 0; i < 10; ++i) engine.Step(kFrame);
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::AllocationCount();
    engine.Step(kFrame);
    allocs += bench::AllocationCount() - before;
  }
  benchmark::DoNotOptimize(calls);
  ReportAllocations(state, allocs);
}
BENCHMARK(BM_Engine_2kSequences_Frame)->Unit(benchmark::kMicrosecond);

// Churn: 10,000 running tweens of which about 1 in 60 ends each frame and is replaced by a new
// one, as game code does; creation reuses freed slots.
void BM_Engine_10kTweens_WithChurn_Frame(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  Tweens::Init(false, false, LogLevel::Error);
  Tweens::SetCapacity(kTweens + 500, 100);
  std::vector<float> values(kTweens, 0.f);
  std::function<void(int, float)> start = [&](int i, float duration) {
    float* v = &values[static_cast<std::size_t>(i)];
    Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, *v > 0.5f ? 0.f : 1.f, duration)
        .OnComplete([&start, i] { start(i, 1.f); });
  };
  // First durations spread over a second, so that each frame some tweens end and restart.
  for (int i = 0; i < kTweens; ++i) start(i, static_cast<float>(i % 60 + 1) / 60.f);
  for (int i = 0; i < 120; ++i) engine.Step(kFrame);
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::AllocationCount();
    engine.Step(kFrame);
    allocs += bench::AllocationCount() - before;
  }
  ReportAllocations(state, allocs);
}
BENCHMARK(BM_Engine_10kTweens_WithChurn_Frame)->Unit(benchmark::kMicrosecond);

// ---- side by side: the same 10,000 tweens, ours and tweeny's --------------------------------

// Both libraries step 16 ms. Tweeny counts whole milliseconds, at most 65535 per tween, and keeps
// its progress as a float fraction; a duration of 16 * 2^11 ms makes each step exactly 2^-11 of
// it, so its progress has no rounding of its own and the two libraries' values agree to float
// precision. A run is a fixed number of steps that ends before any tween does.
constexpr std::uint32_t kPairStepMs = 16;
constexpr float kPairStep = kPairStepMs / 1000.f;
constexpr std::uint32_t kPairDurationMs = kPairStepMs << 11;  // 32.768 s, 2048 steps
constexpr float kPairDuration = kPairDurationMs / 1000.f;
constexpr int kPairWarmUp = 10;
constexpr int kPairSteps = 2000;
static_assert(kPairWarmUp + kPairSteps < 2048, "every tween runs through the whole benchmark");
// The values may differ by float rounding of the progress (ours keeps seconds in double).
constexpr float kPairTolerance = 1e-5f;

float PairEnd(int i) { return 1.f + static_cast<float>(i % 7); }

// Steps both libraries once per iteration in random order and reports both times and their ratio.
template <class StepOurs, class StepTweeny>
void RunPair(benchmark::State& state, StepOurs&& ours, StepTweeny&& tweeny) {
  using Clock = std::chrono::steady_clock;
  std::mt19937 coin(12345);
  double oursSeconds = 0, tweenySeconds = 0;
  std::uint64_t allocs = 0;
  auto timeOurs = [&] {
    const std::uint64_t before = bench::AllocationCount();
    const auto t0 = Clock::now();
    ours();
    const auto t1 = Clock::now();
    allocs += bench::AllocationCount() - before;
    const double s = std::chrono::duration<double>(t1 - t0).count();
    oursSeconds += s;
    return s;
  };
  auto timeTweeny = [&] {
    const auto t0 = Clock::now();
    tweeny();
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    tweenySeconds += s;
    return s;
  };
  for (auto _ : state) {
    double both = 0;
    if (coin() & 1) {
      both += timeOurs();
      both += timeTweeny();
    } else {
      both += timeTweeny();
      both += timeOurs();
    }
    state.SetIterationTime(both);
  }
  const auto perStep = benchmark::Counter::kAvgIterations;
  state.counters["ours_us"] = benchmark::Counter(oursSeconds * 1e6, perStep);
  state.counters["tweeny_us"] = benchmark::Counter(tweenySeconds * 1e6, perStep);
  state.counters["ratio"] = tweenySeconds > 0 ? oursSeconds / tweenySeconds : 0;
  ReportAllocations(state, allocs);
}

// The values both libraries wrote must agree; a run that disagrees reports an error instead of
// times.
void CheckEqual(benchmark::State& state, const std::vector<float>& ours, const std::vector<float>& tweeny) {
  float worst = 0;
  std::size_t at = 0;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    const float d = std::fabs(ours[i] - tweeny[i]);
    if (!(d <= worst)) {
      worst = d;
      at = i;
    }
  }
  state.counters["max_diff"] = worst;
  if (!(worst <= kPairTolerance))
    state.SkipWithError(("values differ at tween " + std::to_string(at) + ": ours " + std::to_string(ours[at]) +
                         ", tweeny " + std::to_string(tweeny[at]))
                            .c_str());
}

// Tweeny's side of a pair: tween i runs from 0 to PairEnd(i) in kPairDurationMs, in-out sine, as
// ours does, and hands each value to the step callback stepFor(i).
template <class StepFor>
std::vector<tweeny::tween<float>> TweenyPairTweens(StepFor stepFor) {
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    auto t = tweeny::from(0.f).to(PairEnd(i)).during(kPairDurationMs).via(tweeny::easing::sinusoidalInOut);
    t.onStep(stepFor(i));
    tweens.push_back(std::move(t));
  }
  return tweens;
}

// Both libraries step by the same time: warmed up together, then timed by RunPair.
void WarmUpAndRunPair(benchmark::State& state, TweenSystem& sys, std::vector<tweeny::tween<float>>& tweens) {
  auto stepOurs = [&] { sys.ManualUpdate(kPairStep, kPairStep); };
  auto stepTweeny = [&] {
    for (auto& t : tweens) t.step(kPairStepMs);
  };
  for (int i = 0; i < kPairWarmUp; ++i) {
    stepOurs();
    stepTweeny();
  }
  RunPair(state, stepOurs, stepTweeny);
}

// 10,000 float tweens (in-out sine) writing into an array through std::function setters.
void BM_Pair_10kFloatTweens(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  Tweens::SetCapacity(kTweens, 0);
  std::vector<float> oursValues(kTweens, 0.f), tweenyValues(kTweens, 0.f);
  for (int i = 0; i < kTweens; ++i) {
    float* v = &oursValues[static_cast<std::size_t>(i)];
    Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, PairEnd(i), kPairDuration)
        .Ease(Ease::InOutSine)
        .UpdateKind(UpdateKind::Manual);
  }
  auto tweens = TweenyPairTweens([&](int i) {
    float* v = &tweenyValues[static_cast<std::size_t>(i)];
    return [v](float x) {
      *v = x;
      return false;
    };
  });
  WarmUpAndRunPair(state, engine.System<TweenSystem>(), tweens);
  CheckEqual(state, oursValues, tweenyValues);
}
BENCHMARK(BM_Pair_10kFloatTweens)->Iterations(kPairSteps)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same through the transform shortcut: 10,000 scene objects each moving its local x, ours
// with Tweens::MoveLocalX (the transform is the tween's target), tweeny's through a step callback
// that writes the same property of its own set of objects.
void BM_Pair_10kTransformShortcut(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  Tweens::SetCapacity(kTweens, 0);
  std::vector<Transform*> oursObjects, tweenyObjects;
  for (int i = 0; i < kTweens; ++i) {
    oursObjects.push_back(SceneObject::Create("ours")->transform());
    tweenyObjects.push_back(SceneObject::Create("tweeny")->transform());
  }
  for (int i = 0; i < kTweens; ++i)
    Tweens::MoveLocalX(oursObjects[static_cast<std::size_t>(i)], PairEnd(i), kPairDuration)
        .Ease(Ease::InOutSine)
        .UpdateKind(UpdateKind::Manual);
  auto tweens = TweenyPairTweens([&](int i) {
    Transform* t = tweenyObjects[static_cast<std::size_t>(i)];
    return [t](float x) {
      Vector3 p = t->localPosition();
      p.x = x;
      t->SetLocalPosition(p);
      return false;
    };
  });
  WarmUpAndRunPair(state, engine.System<TweenSystem>(), tweens);
  std::vector<float> oursValues, tweenyValues;
  for (int i = 0; i < kTweens; ++i) {
    oursValues.push_back(oursObjects[static_cast<std::size_t>(i)]->localPosition().x);
    tweenyValues.push_back(tweenyObjects[static_cast<std::size_t>(i)]->localPosition().x);
  }
  CheckEqual(state, oursValues, tweenyValues);
}
BENCHMARK(BM_Pair_10kTransformShortcut)->Iterations(kPairSteps)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
