// Rendering costs.
// Headless: the render world's frame step over animated objects and particle systems, and camera
// world-to-screen conversions.
// GPU (desktop backend): the demo scene at 540 x 960 into an offscreen target — the whole frame
// (engine step, draw submission and the GPU finishing it) and the CPU time of the renderer's own
// draw submission, each as the median over 300 frames. Without a display the program re-runs
// itself under xvfb-run with Mesa's software renderer, the setting these numbers are meant for.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/debug/debug_draw.h"
#include "engine/render/animation_clip.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"
#if defined(BRIGHTFOLD_BENCH_GPU)
#include <filesystem>
#include <sstream>

#include "bot/play_bot.h"
#include "core/bootstrap/auto_loader.h"
#include "core/bootstrap/core_content.h"
#include "engine/content/content.h"
#include "engine/demo/demo_scene.h"
#include "engine/prefs/prefs.h"
#include "game/economy/purchase/purchasable_place.h"
#include "game/game_content.h"
#include "support/game_content.h"
#include "game/level/generation_manager.h"
#include "game/scene/game_scene.h"
#include "game/settings/level.h"
#include "engine/platform/desktop/desktop_app.h"
#include "engine/platform/desktop/gl_renderer.h"
#endif
#include "support/alloc_counter.h"

using namespace engine;

namespace {

constexpr int kFrames = 300;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// 200 objects walking on an animation clip and 20 looping particle systems.
void BM_RenderWorldFrame(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  AnimationClip walk("Walk");
  walk.SetCurve("", AnimatedProperty::LocalPosition, {{0.f, {0, 0, 0}}, {0.5f, {0, 0.2f, 0.5f}}, {1.f, {0, 0, 1}}});
  walk.SetCurve("", AnimatedProperty::LocalEulerAngles, {{0.f, {0, 0, 0}}, {1.f, {0, 90, 0}}});
  walk.SetLooping(true);
  for (int i = 0; i < 200; ++i) {
    auto* a = SceneObject::Create("walker")->Add<Animator>();
    a->AddState("Walk", &walk);
    a->Play("Walk", -1, static_cast<float>(i) / 200.f);
  }
  for (int i = 0; i < 20; ++i) {
    auto* p = SceneObject::Create("Sparks")->Add<ParticleSystem>();
    p->main.maxParticles = 200;
    p->emission.rateOverTime = 100.f;
    p->main.startLifetime = 1.f;
    p->Play();
  }
  RenderWorld& world = *RenderWorld::Current();
  for (int i = 0; i < 120; ++i) world.FrameStep(1.f / 60.f, 1.f / 60.f);  // particle buffers full
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    std::uint64_t before = bench::AllocationCount();
    world.FrameStep(1.f / 60.f, 1.f / 60.f);
    allocs += bench::AllocationCount() - before;
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RenderWorldFrame)->Unit(benchmark::kMicrosecond);

void BM_CameraWorldToScreen(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  auto* go = SceneObject::Create("Camera");
  go->transform()->SetPosition({0, 5, -10});
  go->transform()->LookAt(Vector3(0, 0, 0));
  Camera* cam = go->Add<Camera>();
  std::vector<Vector3> points;
  for (int i = 0; i < 1000; ++i) points.emplace_back(static_cast<float>(i % 10), static_cast<float>(i % 7), static_cast<float>(i % 13));
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    std::uint64_t before = bench::AllocationCount();
    Vector3 sum(0);
    for (const Vector3& p : points) sum += cam->WorldToScreen(p);
    benchmark::DoNotOptimize(sum);
    allocs += bench::AllocationCount() - before;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1000);
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CameraWorldToScreen)->Unit(benchmark::kMicrosecond);

// One gizmo pass (as the window runs it each rendered frame with gizmos shown): 100 drawers
// among 1,000 objects, each drawing a sphere and a line.
struct SphereDrawer : Behaviour, GizmoDrawer {
  void OnDrawDebug() override {
    Gizmos::DrawWireSphere(transform()->position(), 0.5f);
    Gizmos::DrawLine(transform()->position(), transform()->position() + Vector3(0, 1, 0));
  }
};
void BM_GizmoPass_100Drawers(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  for (int i = 0; i < 1000; ++i) {
    auto* go = SceneObject::Create("obj");
    if (i % 10 == 0) go->Add<SphereDrawer>();
    else go->Add<Camera>()->SetEnabled(false);
  }
  DebugDraw& dd = engine.System<DebugDraw>();
  dd.RunGizmoPass();  // warm: buffers grown
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    std::uint64_t before = bench::AllocationCount();
    dd.RunGizmoPass();
    allocs += bench::AllocationCount() - before;
  }
  benchmark::DoNotOptimize(dd.gizmoSpheres().size());
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GizmoPass_100Drawers)->Unit(benchmark::kMicrosecond);

#if defined(BRIGHTFOLD_BENCH_GPU)
struct DemoRig {
  Engine engine{[] {
    EngineConfig c;
    c.rendering = true;
    return c;
  }()};
  desktop::OffscreenSession session{engine, desktop::WindowOptions{}};
  DemoRig() {
    demo::BuildDemoScene();
    for (int i = 0; i < 30; ++i) engine.Step(1.f / 60.f);  // warm: uploads, atlases, particle buffers
    session.Finish();
  }
};

// One whole frame: step (which renders) and wait for the GPU.
void BM_DemoFrame_540x960(benchmark::State& state) {
  Log::SetEcho(false);
  DemoRig rig;
  std::vector<double> frame, submit;
  frame.reserve(kFrames);
  submit.reserve(kFrames);
  std::uint64_t allocs = 0;
  int draws = 0, triangles = 0;
  for (auto _ : state) {
    std::uint64_t before = bench::AllocationCount();
    auto t0 = std::chrono::steady_clock::now();
    rig.engine.Step(1.f / 60.f);
    rig.session.Finish();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    allocs += bench::AllocationCount() - before;
    state.SetIterationTime(seconds);
    frame.push_back(seconds);
    const desktop::RenderStats& s = rig.session.renderer().stats();
    submit.push_back(s.submitSeconds);
    draws = s.drawCalls;
    triangles = s.triangles;
  }
  state.counters["frame_median_ms"] = Median(frame) * 1e3;
  state.counters["frame_p90_ms"] = Percentile(frame, 0.9) * 1e3;
  state.counters["submit_median_ms"] = Median(submit) * 1e3;
  state.counters["draw_calls"] = draws;
  state.counters["triangles"] = triangles;
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}


// The renderer's draw submission alone (what Render() spends on the CPU building and issuing the
// frame's draws), the GPU's work kept out of the timing.
void BM_DemoDrawSubmission_540x960(benchmark::State& state) {
  Log::SetEcho(false);
  DemoRig rig;
  desktop::GlRenderer& renderer = rig.session.renderer();
  std::vector<double> submit;
  submit.reserve(kFrames);
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    std::uint64_t before = bench::AllocationCount();
    auto t0 = std::chrono::steady_clock::now();
    renderer.Render();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    allocs += bench::AllocationCount() - before;
    state.SetIterationTime(seconds);
    submit.push_back(seconds);
    state.PauseTiming();
    rig.session.Finish();
    state.ResumeTiming();
  }
  state.counters["submit_median_us"] = Median(submit) * 1e6;
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}


// The game on its richest level with the play bot playing, rendered at 540 x 960 into an
// offscreen target: every plot but the finish bought (1000 coins to start with, the finish's price
// raised so the level never ends) on the last level: seven producers of three kinds, pile, both
// chargers with cars and vans, Ferris wheel, the HUD. 600 frames after two minutes of play: the median and 99th percentile of the whole frame (step,
// draws, GPU finished), the median CPU time of the renderer's draw submission, the draw calls of a
// frame and the mesh renderers they draw.
struct GameRig {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("brightfold-bench-render-" + std::to_string(::getpid()));
  Engine engine{[] {
    EngineConfig c;
    c.rendering = true;
    return c;
  }()};
  desktop::OffscreenSession session{engine, desktop::WindowOptions{}};
  std::ostringstream transcript;
  GameRig() {
    std::filesystem::create_directories(dir);
    Prefs::Open((dir / "prefs.sqlite3").string());
    Prefs::RemoveAll();
    Prefs::SetInt("level", 11);  // the last level, the richest
    Prefs::SetInt("coins", 1000);
    bench::LoadGameContent();
    Corvo::Core::AutoLoader::LoadAutoLoadableObjects();
    app::StartPlayBot(engine, transcript, {.levels = -1, .stuckSeconds = 1e9, .goalLines = false, .progressLines = false});
    if (!Brightfold::LoadGameScene()) throw std::runtime_error("the game scene did not build");
    Brightfold::GenerationManager::GetInstance()->GetSpawnedLevel()->transform()->Find("FinishPlot")
        ->sceneObject()->Get<Brightfold::PurchasablePlace>()->price = 1000000000;
    for (int i = 0; i < 60 * 120; ++i) engine.Step(1.f / 60.f);
    session.Finish();
  }
  ~GameRig() {
    Prefs::Close();
    std::filesystem::remove_all(dir);
  }
};

void BM_GameFrame_RichestLevel_540x960(benchmark::State& state) {
  Log::SetEcho(false);
  GameRig rig;
  std::vector<double> frame, submit;
  frame.reserve(600);
  submit.reserve(600);
  int draws = 0, triangles = 0, renderers = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    rig.engine.Step(1.f / 60.f);
    rig.session.Finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    frame.push_back(seconds);
    submit.push_back(rig.session.renderer().stats().submitSeconds);
    draws = std::max(draws, rig.session.renderer().stats().drawCalls);
    triangles = std::max(triangles, rig.session.renderer().stats().triangles);
    renderers = std::max(renderers, rig.session.renderer().stats().renderers);
  }
  state.counters["frame_median_ms"] = Median(frame) * 1e3;
  state.counters["frame_p99_ms"] = Percentile(frame, 0.99) * 1e3;
  state.counters["submit_median_ms"] = Median(submit) * 1e3;  // the renderer's CPU time: building and issuing the draws
  state.counters["draw_calls_max"] = draws;
  state.counters["triangles_max"] = triangles;
  state.counters["renderers_max"] = renderers;  // mesh renderers drawn, instanced into the draw calls
}

// Re-runs this program under xvfb-run when there is no display; returns false when it cannot.
bool RerunUnderXvfb(int argc, char** argv) {
  if (std::getenv("BRIGHTFOLD_XVFB_CHILD") || std::system("command -v xvfb-run >/dev/null 2>&1") != 0) return false;
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof(self) - 1) <= 0) return false;
  setenv("BRIGHTFOLD_XVFB_CHILD", "1", 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  std::vector<std::string> args = {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", self};
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  std::vector<char*> cargs;
  for (std::string& a : args) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  execvp("xvfb-run", cargs.data());
  return false;
}
#endif

}  // namespace

int main(int argc, char** argv) {
#if defined(BRIGHTFOLD_BENCH_GPU)
  if (desktop::DisplayAvailable()) {
    benchmark::RegisterBenchmark("BM_DemoFrame_540x960", BM_DemoFrame_540x960)
        ->Iterations(kFrames)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DemoDrawSubmission_540x960", BM_DemoDrawSubmission_540x960)
        ->Iterations(kFrames)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_GameFrame_RichestLevel_540x960", BM_GameFrame_RichestLevel_540x960)
        ->Iterations(600)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  } else {
    RerunUnderXvfb(argc, argv);  // returns only when it cannot
    std::fprintf(stderr, "bench_render: no display and no xvfb-run; the GPU benchmarks are left out\n");
  }
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
