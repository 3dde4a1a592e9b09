// Pool reuse after warm-up: one retrieve + return of a pooled element, with and without a
// preCreate callback (the steady state of carried items and coin pictures).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/bootstrap/core_content.h"
#include "core/pool/pools_manager.h"
#include "engine/content/content.h"
#include "engine/engine.h"
#include "support/alloc_counter.h"

namespace {

class BenchItem : public Corvo::Pool::PoolableElement {
 public:
  int retrieved = 0;
  void OnRetrieved() override { ++retrieved; }
};

// A content directory holding one pooled template, made once per run and removed at exit.
struct ScratchDir {
  std::string path;
  ~ScratchDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

std::string PoolContent() {
  static ScratchDir scratch;
  static const std::string dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bf-bench-pool-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    scratch.path = tmpl;
    std::ofstream(std::filesystem::path(tmpl) / "item.template.json")
        << R"({"name": "item", "components": [{"type": "BenchItem"}]})";
    Corvo::RegisterCoreContent();
    engine::ContentRegistry::RegisterComponent<BenchItem>("BenchItem", "PoolableElement");
    if (!engine::Content::Load(tmpl)) std::abort();
    return tmpl;
  }();
  return dir;
}

template <bool kPreCreate>
void RetrieveReturn(benchmark::State& state) {
  engine::Log::SetEcho(false);
  PoolContent();
  engine::Engine engine;
  using Corvo::Pool::PoolsManager;
  // Warm-up: a few instances exist and have started.
  BenchItem* warm[4];
  for (auto*& w : warm) w = PoolsManager::RetrieveElement<BenchItem>();
  engine.Step(1.f / 60.f);
  for (auto* w : warm) PoolsManager::ReturnElement(w);
  const engine::Vector3 where{1, 2, 3};
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::AllocationCount();
    BenchItem* item;
    if constexpr (kPreCreate) {
      item = PoolsManager::RetrieveElement<BenchItem>([&](BenchItem* e) { e->SetPosition(where); });
    } else {
      item = PoolsManager::RetrieveElement<BenchItem>();
    }
    PoolsManager::ReturnElement(item);
    allocs += bench::AllocationCount() - before;
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

void BM_Pool_RetrieveReturn(benchmark::State& state) { RetrieveReturn<false>(state); }
void BM_Pool_RetrieveReturn_PreCreate(benchmark::State& state) { RetrieveReturn<true>(state); }
BENCHMARK(BM_Pool_RetrieveReturn);
BENCHMARK(BM_Pool_RetrieveReturn_PreCreate);

}  // namespace

BENCHMARK_MAIN();
