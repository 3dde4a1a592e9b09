// Physics step cost: 300 static trigger volumes, 30 bodies walking on a ground box through them
// (velocity set every fixed step, trigger messages received), 20 box casts per step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "support/alloc_counter.h"

using namespace engine;

namespace {

// Build lays out a ground box, a grid of trigger zones, walking bodies and, if asked, a caster;
// RunSteps warms the scene up and then times one engine step per iteration. Walkers set their
// velocity and the caster makes its casts in OnPhysicsStep, so both work inside the measured step.
// The two benchmarks differ only in the caster. kStep has to match the engine's fixed step, or an
// iteration would not be exactly one physics step.
constexpr float kStep = 0.02f;
// Walkers turn back at these limits, a field of 60 by 44. The ground is 10 larger each way, which
// leaves 5 units beyond each edge to turn on.
constexpr float kHalfWidth = 30.f, kHalfDepth = 22.f;

// Walks at a constant speed and turns back at the edges of the field.
class Walker : public Behaviour {
 public:
  void OnCreate() override { body_ = Get<Rigidbody>(); }
  void OnPhysicsStep() override {
    Vector3 p = transform()->position();
    // Turns only when past the edge and still heading outwards. Without the heading test, a walker
    // still outside on the next step would flip again and jitter at the edge.
    if ((p.x > kHalfWidth && dir_.x > 0) || (p.x < -kHalfWidth && dir_.x < 0)) dir_.x = -dir_.x;
    if ((p.z > kHalfDepth && dir_.z > 0) || (p.z < -kHalfDepth && dir_.z < 0)) dir_.z = -dir_.z;
    // The vertical velocity is passed through so that gravity keeps acting; the horizontal part is
    // set anew each step.
    body_->SetVelocity({dir_.x * 4.f, body_->velocity().y, dir_.z * 4.f});
  }
  void OnTriggerEnter(Collider*) override { ++messages; }
  void OnTriggerStay(Collider*) override { ++messages; }
  void OnTriggerExit(Collider*) override { ++messages; }
  Vector3 dir_{1, 0, 0};
  long messages = 0;

 private:
  Ref<Rigidbody> body_;
};

// Casts 20 boxes every fixed step, as obstacle checks of vehicles do.
class Caster : public Behaviour {
 public:
  void OnPhysicsStep() override {
    for (int i = 0; i < 20; ++i) {
      // Twenty steps of about 18 degrees spread the casts over a full circle, and angle_ turns the
      // whole fan a little further each step.
      const float a = static_cast<float>(i) * 0.314159f + angle_;
      // Five columns by four rows of starting points: x from -20 to 20, z from -15 to 15.
      const Vector3 from{static_cast<float>(i % 5) * 10.f - 20.f, 1.f, static_cast<float>(i / 5) * 10.f - 15.f};
      const Vector3 dir{std::cos(a), 0.f, std::sin(a)};
      hits += Physics::BoxCastNonAlloc(from, {0.8f, 0.5f, 0.3f}, dir, results_, Quat::LookRotation(dir), 6.f, mask);
    }
    angle_ += 0.05f;
  }
  std::uint32_t mask = Physics::kAllLayers;
  long hits = 0;

 private:
  std::vector<CastHit> results_;
  float angle_ = 0.f;
};

struct Scene {
  Walker* firstWalker = nullptr;
  Caster* caster = nullptr;
};

Scene Build(int triggers, int bodies, bool casts) {
  Scene s;
  auto* ground = SceneObject::Create("ground");
  // The box is 1 high, so its top lies at y = 0, where the walkers are placed.
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->Add<BoxCollider>()->SetSize({2 * kHalfWidth + 10, 1, 2 * kHalfDepth + 10});
  for (int i = 0; i < triggers; ++i) {
    auto* zone = SceneObject::Create("zone");
    // 300 zones make 20 columns and 15 rows, x from -28.5 to 28.5 and z from -21 to 21. They are
    // 1.5 wide and 3 apart, so walkers keep crossing gaps and trigger enters and exits continue.
    zone->transform()->SetPosition({static_cast<float>(i % 20) * 3.f - 28.5f, 1.f, static_cast<float>(i / 20) * 3.f - 21.f});
    auto* box = zone->Add<BoxCollider>();
    box->SetSize({1.5f, 2.f, 1.5f});
    box->SetIsTrigger(true);
  }
  for (int i = 0; i < bodies; ++i) {
    auto* go = SceneObject::Create("walker");
    go->transform()->SetPosition({static_cast<float>(i % 6) * 8.f - 20.f, 0.f, static_cast<float>(i / 6) * 8.f - 16.f});
    go->Add<CapsuleCollider>()->SetCenter({0, 1, 0});
    // Keeps the capsules from tipping over as they are pushed along.
    go->Add<Rigidbody>()->SetFreezeRotation(true);
    auto* w = go->Add<Walker>();
    // About 137.5 degrees, the golden angle, so successive headings do not repeat.
    const float a = static_cast<float>(i) * 2.399963f;  // spread headings
    w->dir_ = {std::cos(a), 0.f, std::sin(a)};
    if (!s.firstWalker) s.firstWalker = w;
  }
  if (casts) s.caster = SceneObject::Create("caster")->Add<Caster>();
  return s;
}

void RunSteps(benchmark::State& state, Engine& engine, Scene& s) {
  for (int i = 0; i < 500; ++i) engine.Step(kStep);  // warm-up: builds, pools, pair caches, vectors
  // The hits are later divided by the timed iterations alone; keeping those of the 500 warm-up
  // steps would inflate hits/step.
  if (s.caster) s.caster->hits = 0;
  std::uint64_t allocs = 0;
  bench::TraceAllocations(bench::AllocationTraceRequested());
  for (auto _ : state) {
    const std::uint64_t before = bench::AllocationCount();
    engine.Step(kStep);  // exactly one fixed step
    allocs += bench::AllocationCount() - before;
  }
  bench::TraceAllocations(false);
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

void BM_PhysicsStep_300Triggers_30Bodies_20BoxCasts(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  Scene s = Build(300, 30, true);
  RunSteps(state, engine, s);
  state.counters["hits/step"] = benchmark::Counter(static_cast<double>(s.caster->hits), benchmark::Counter::kAvgIterations);
  benchmark::DoNotOptimize(s.firstWalker->messages);
}
BENCHMARK(BM_PhysicsStep_300Triggers_30Bodies_20BoxCasts)->Unit(benchmark::kMicrosecond);

// The same scene without the casts, to show what the casts cost.
void BM_PhysicsStep_300Triggers_30Bodies(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  Scene s = Build(300, 30, false);
  RunSteps(state, engine, s);
  benchmark::DoNotOptimize(s.firstWalker->messages);
}
BENCHMARK(BM_PhysicsStep_300Triggers_30Bodies)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
