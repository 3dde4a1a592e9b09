// Preference store latency: one committed write of a 20 kB string and of an int, and the reads.
// The store lives in a scratch directory under $TMPDIR (point TMPDIR at the disk to measure).
// Each benchmark runs five times and reports mean/median/stddev; `allocs` counts C++ heap
// allocations per call (SQLite's own allocations go through malloc and are not counted).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/prefs/prefs.h"
#include "support/alloc_counter.h"

namespace {

class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bf-bench-prefs-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  [[nodiscard]] std::string Store() const { return path_ + "/prefs.sqlite3"; }
  [[nodiscard]] bool Ok() const { return !path_.empty(); }

 private:
  std::string path_;
};

void CountAllocations(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench::AllocationCount() - before),
                                                benchmark::Counter::kAvgIterations);
}

void BM_PrefsSetString20kB(benchmark::State& state) {
  ScratchDir dir;
  if (!dir.Ok()) return state.SkipWithError("no scratch directory");
  engine::PrefsStore store(dir.Store());
  std::string value(20000, 'x');
  size_t n = 0;
  const auto before = bench::AllocationCount();
  for (auto _ : state) {
    value[n++ % value.size()] ^= 1;  // a different value each time, as a real save would be
    if (!store.SetString("save", value)) return state.SkipWithError("write failed");
  }
  CountAllocations(state, before);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * value.size()));
}
BENCHMARK(BM_PrefsSetString20kB)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_PrefsSetInt(benchmark::State& state) {
  ScratchDir dir;
  if (!dir.Ok()) return state.SkipWithError("no scratch directory");
  engine::PrefsStore store(dir.Store());
  int n = 0;
  const auto before = bench::AllocationCount();
  for (auto _ : state) {
    if (!store.SetInt("coins", n++)) return state.SkipWithError("write failed");
  }
  CountAllocations(state, before);
}
BENCHMARK(BM_PrefsSetInt)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_PrefsGetInt(benchmark::State& state) {
  ScratchDir dir;
  if (!dir.Ok()) return state.SkipWithError("no scratch directory");
  engine::PrefsStore store(dir.Store());
  store.SetInt("coins", 42);
  const auto before = bench::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("coins"));
  CountAllocations(state, before);
}
BENCHMARK(BM_PrefsGetInt)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_PrefsGetString20kB(benchmark::State& state) {
  ScratchDir dir;
  if (!dir.Ok()) return state.SkipWithError("no scratch directory");
  engine::PrefsStore store(dir.Store());
  store.SetString("save", std::string(20000, 'x'));
  const auto before = bench::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(store.GetString("save"));
  CountAllocations(state, before);
}
BENCHMARK(BM_PrefsGetString20kB)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// What pause/quit pays: folding the WAL of 100 int writes into the main file, with its fsync.
void BM_PrefsCheckpointAfter100Writes(benchmark::State& state) {
  ScratchDir dir;
  if (!dir.Ok()) return state.SkipWithError("no scratch directory");
  engine::PrefsStore store(dir.Store());
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 100; ++i) store.SetInt("k" + std::to_string(i % 10), n++);
    state.ResumeTiming();
    if (!store.Checkpoint()) return state.SkipWithError("checkpoint failed");
  }
}
BENCHMARK(BM_PrefsCheckpointAfter100Writes)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
