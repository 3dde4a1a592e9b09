// Tween update cost: 10,000 concurrent tweens per frame, through the engine's frame loop and
// through the tween system alone, and the same float workload stepped by Debian's tweeny library
// in this same program so that the ratio comes from one run.
#include <benchmark/benchmark.h>

#include <tweeny/tweeny.h>

#include <vector>

#include "engine/engine.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"
#include "support/alloc_counter.h"

using namespace engine;

namespace {

constexpr int kTweens = 10'000;
constexpr float kFrame = 1.f / 60.f;
// Long enough that no tween of the side-by-side pair finishes within a benchmark run, so both
// libraries do the same interpolation work every frame.
constexpr float kLongSeconds = 3600.f;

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
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopKind::Yoyo);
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
      Tweens::MoveLocal(go->transform(), {1.f, 2.f, 3.f}, 2.f).SetEase(Ease::OutQuad).SetLoops(-1, LoopKind::Yoyo);
    } else {
      Tweens::Scale(go->transform(), 2.f, 1.5f).SetEase(Ease::OutBack).SetLoops(-1, LoopKind::Yoyo);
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
        .Append(Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 2.f, 0.3f).SetEase(Ease::OutBack))
        .AppendCallback([&calls] { ++calls; })
        .Append(Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 0.f, 0.4f))
        .SetLoops(-1, LoopKind::Restart);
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

// ---- side by side: the same 10,000 float tweens, ours and tweeny's --------------------------

void BM_Ours_10kFloatTweens_Step(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  Tweens::SetCapacity(kTweens, 0);
  std::vector<float> values(kTweens, 0.f);
  for (int i = 0; i < kTweens; ++i) {
    float* v = &values[static_cast<std::size_t>(i)];
    Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.f, kLongSeconds)
        .SetEase(Ease::InOutSine)
        .SetUpdate(UpdateKind::Manual);
  }
  TweenSystem& sys = engine.System<TweenSystem>();
  for (int i = 0; i < 10; ++i) sys.ManualUpdate(kFrame, kFrame);
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::AllocationCount();
    sys.ManualUpdate(kFrame, kFrame);
    allocs += bench::AllocationCount() - before;
  }
  benchmark::DoNotOptimize(values.data());
  ReportAllocations(state, allocs);
}
BENCHMARK(BM_Ours_10kFloatTweens_Step)->Unit(benchmark::kMicrosecond);

void BM_Tweeny_10kFloatTweens_Step(benchmark::State& state) {
  std::vector<float> values(kTweens, 0.f);
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    float* v = &values[static_cast<std::size_t>(i)];
    auto t = tweeny::from(0.f).to(1.f).during(static_cast<int>(kLongSeconds * 1000.f)).via(tweeny::easing::sinusoidalInOut);
    t.onStep([v](float x) {
      *v = x;
      return false;
    });
    tweens.push_back(std::move(t));
  }
  const auto frameMs = static_cast<std::uint32_t>(kFrame * 1000.f);
  for (int i = 0; i < 10; ++i)
    for (auto& t : tweens) t.step(frameMs);
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::AllocationCount();
    for (auto& t : tweens) t.step(frameMs);
    allocs += bench::AllocationCount() - before;
  }
  benchmark::DoNotOptimize(values.data());
  ReportAllocations(state, allocs);
}
BENCHMARK(BM_Tweeny_10kFloatTweens_Step)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
