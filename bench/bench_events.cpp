// Event raise cost with 1, 10 and 100 subscribers (component receivers, so every call also checks
// the receiver's liveness), with and without an argument.
#include <benchmark/benchmark.h>

#include "core/events/events.h"
#include "engine/engine.h"
#include "support/alloc_counter.h"

namespace {

// Each run creates an engine, puts one Counter on a new scene object per subscriber, subscribes it
// to an event and raises that event once untimed. The timed loop then brackets every Call with
// readings of the allocation counter. The two benchmarks follow the same path and differ in the
// event and in whether an argument is passed.
struct Counter : engine::Behaviour {
  int calls = 0;
  void OnRaised() { ++calls; }
  // Reads the argument so that it is really used; the benchmark's target has x = 1.5, so a call
  // adds 1.
  void OnPosition(const engine::Vector3& p) { calls += p.x > 0.f ? 1 : 0; }
};

void BM_Call_NoArgument(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Engine engine;
  const int subscribers = static_cast<int>(state.range(0));
  for (int i = 0; i < subscribers; ++i) {
    auto* c = engine::SceneObject::Create("c")->Add<Counter>();
    Corvo::Events::PointerStay += Corvo::Handler(c, &Counter::OnRaised);
  }
  Corvo::Events::PointerStay.Call();  // warm-up: the shared log line buffer
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::AllocationCount();
    Corvo::Events::PointerStay.Call();
    allocs += bench::AllocationCount() - before;
  }
  // kAvgIterations divides the total by the iteration count: 5 allocations over 1000 raises show
  // as 0.005.
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Call_NoArgument)->Arg(1)->Arg(10)->Arg(100);

void BM_Call_Vector3(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Engine engine;
  const int subscribers = static_cast<int>(state.range(0));
  for (int i = 0; i < subscribers; ++i) {
    auto* c = engine::SceneObject::Create("c")->Add<Counter>();
    Corvo::Events::RequestCameraFly += Corvo::Handler(c, &Counter::OnPosition);
  }
  const engine::Vector3 target{1.5f, 0.f, -20.25f};
  // An untimed first raise, to keep one-off allocations out of the count.
  Corvo::Events::RequestCameraFly.Call(target);
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::AllocationCount();
    Corvo::Events::RequestCameraFly.Call(target);
    allocs += bench::AllocationCount() - before;
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Call_Vector3)->Arg(1)->Arg(10)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
