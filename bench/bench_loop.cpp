// Frame loop cost: an idle frame over a populated scene, and a frame stepping many routines.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "support/alloc_counter.h"

using namespace engine;

namespace {

// Three benchmarks step a whole engine by 1/60 s, after ten untimed frames, and report time and
// heap allocations per frame. The component callbacks only bump a counter, so what is measured is
// mostly the loop's own work: calling components, switching them off and on, or resuming
// coroutines.
struct Idle : Behaviour {
  int n = 0;
  void OnFrame() override { ++n; }
};
struct IdleFixed : Behaviour {
  int n = 0;
  void OnPhysicsStep() override { ++n; }
};

// Never finishes: it suspends until the next frame, counts, and suspends again. The counter must
// therefore outlive the last step that can resume it.
Routine Ticker(int* counter) {
  for (;;) {
    co_await Wait::NextFrame();
    ++*counter;
  }
}

void BM_IdleFrame_1000Objects_3000Components(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  for (int i = 0; i < 1000; ++i) {
    // Every tenth object is a root and the next nine hang under it: 10 becomes the last root, and
    // 11 to 19 attach to it. Object 0 is a root, so back() is not called on an empty list.
    Transform* parent = i % 10 == 0 ? nullptr : engine.activeScene().roots().back()->transform();
    auto* go = SceneObject::Create("obj", parent);
    go->Add<Idle>();
    go->Add<IdleFixed>();
    go->Add<Idle>();
  }
  for (int i = 0; i < 10; ++i) engine.Step(1.f / 60.f);  // warm-up: starts, merges
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    std::uint64_t before = bench::AllocationCount();
    engine.Step(1.f / 60.f);
    allocs += bench::AllocationCount() - before;
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleFrame_1000Objects_3000Components)->Unit(benchmark::kMicrosecond);

// A third of 3,000 components switched off and on again every frame (pooled objects going in
// and out of use).
void BM_Frame_Toggle1000Of3000Components(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  std::vector<Idle*> toggled;
  for (int i = 0; i < 3000; ++i) {
    auto* c = SceneObject::Create("obj")->Add<Idle>();
    if (i % 3 == 0) toggled.push_back(c);
  }
  for (int i = 0; i < 10; ++i) engine.Step(1.f / 60.f);
  std::uint64_t allocs = 0;
  bool on = true;
  for (auto _ : state) {
    std::uint64_t before = bench::AllocationCount();
    // Flipped before use, so the first timed frame switches the components off and the second on
    // again. The averages cover both kinds of frame.
    on = !on;
    for (Idle* c : toggled) c->SetEnabled(on);
    engine.Step(1.f / 60.f);
    allocs += bench::AllocationCount() - before;
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Frame_Toggle1000Of3000Components)->Unit(benchmark::kMicrosecond);

void BM_Frame_1000Routines(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  int counter = 0;
  // The routines need a component to own them; one host carries all 1000.
  auto* host = SceneObject::Create("host")->Add<Idle>();
  for (int i = 0; i < 1000; ++i) host->StartRoutine(Ticker(&counter));
  for (int i = 0; i < 10; ++i) engine.Step(1.f / 60.f);
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    std::uint64_t before = bench::AllocationCount();
    engine.Step(1.f / 60.f);
    allocs += bench::AllocationCount() - before;
  }
  benchmark::DoNotOptimize(counter);
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Frame_1000Routines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
