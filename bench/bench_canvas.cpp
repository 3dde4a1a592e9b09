// The canvas per frame: pointer dispatch over many graphics, root updates and layout of rows of
// text labels; re-measuring a label whose text changed; a frame whose overlay GUI pass asks for a
// frame-time label (as the developer panel's display does).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_system.h"
#include "engine/canvas/pointer_dispatch.h"
#include "engine/canvas/graphic.h"
#include "engine/canvas/layout.h"
#include "engine/canvas/text.h"
#include "engine/engine.h"
#include "engine/gui/overlay_gui.h"
#include "support/alloc_counter.h"

namespace {

// Put on each label so that presses, releases and clicks have a listener to reach.
struct Button : engine::Behaviour, engine::PointerDownListener, engine::PointerUpListener, engine::PointerClickListener {
  int clicks = 0;
  void OnPointerDown(engine::PointerEvent&) override {}
  void OnPointerUp(engine::PointerEvent&) override {}
  void OnPointerClick(engine::PointerEvent&) override { ++clicks; }
};

// Calls the input step and the canvas step directly instead of Engine::Step, so the time covers
// these two and not a whole engine frame. One iteration is one frame.
void BM_CanvasFrame(benchmark::State& state) {
  // Turned off before the engine is made, so that echoed log lines do not add to the run.
  engine::Log::SetEcho(false);
  engine::Engine engine;
  const int rows = static_cast<int>(state.range(0));
  auto* root = engine::SceneObject::Create("Canvas", nullptr, true);
  root->Add<engine::Canvas>();
  root->Add<engine::CanvasScaling>();
  for (int r = 0; r < rows; ++r) {
    auto* row = engine::SceneObject::Create("Row", root->transform(), true);
    row->rectTransform()->SetSizeDelta({1000, 80});
    // Rows are 80 high and 90 apart, from 900 down to -810, then start again at the top. With 100
    // rows, five lie on each of the 20 places, which gives the pointer overlapping graphics to
    // search.
    row->rectTransform()->SetAnchoredPosition({0, 900.f - 90.f * static_cast<float>(r % 20)});
    row->Add<engine::Image>();
    row->Add<engine::HorizontalLayoutGroup>()->SetSpacing(10);
    for (int c = 0; c < 4; ++c) {
      auto* label = engine::SceneObject::Create("Label", row->transform(), true);
      label->Add<engine::Text>()->SetText(std::to_string(100 * (c + 1)));
      label->Add<Button>();
    }
  }
  auto& canvas = engine.System<engine::CanvasSystem>();
  auto* events = engine::PointerDispatch::current();
  const engine::Vector2 p{540, 960};
  int frame = 0;
  // A cycle of four frames: press, move by 3 pixels, release, and a frame without input. The
  // reported time is therefore an average over the four kinds.
  auto step = [&] {
    switch (frame++ % 4) {
      case 0: engine::Input::QueuePointerDown(p); break;
      case 1: engine::Input::QueuePointerMove(p + engine::Vector2(3, 0)); break;
      case 2: engine::Input::QueuePointerUp(p); break;
      default: break;
    }
    engine::Input::BeginFrame();
    events->InputStep();
    canvas.LateStep(1.f / 60.f, 1.f / 60.f);
  };
  // Four full cycles before timing, so that first-time layout and buffer growth stay out of the
  // figures. The measured loop then begins with a press.
  for (int i = 0; i < 16; ++i) step();
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    // Counted around the step alone; kAvgIterations divides the sum by the iterations, which gives
    // allocations per frame.
    const std::uint64_t before = bench::AllocationCount();
    step();
    allocs += bench::AllocationCount() - before;
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  // One image and four labels per row: 50 graphics for 10 rows, 500 for 100.
  state.counters["graphics"] = static_cast<double>(rows * 5);
}
BENCHMARK(BM_CanvasFrame)->Arg(10)->Arg(100);

// Sets a new text and asks for both preferred sizes in each iteration. Neighbouring values differ,
// also from the last back to the first, so a size measured for the previous text cannot serve.
void BM_TextRemeasure(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Engine engine;
  auto* root = engine::SceneObject::Create("Canvas", nullptr, true);
  root->Add<engine::Canvas>();
  auto* text = engine::SceneObject::Create("Coins", root->transform(), true)->Add<engine::Text>();
  text->SetFontSize(48);
  const char* values[] = {"1200", "1250", "1300", "13050"};
  int i = 0;
  // Measures once before the loop, so that first-use work on the font falls outside the timing.
  float sum = text->preferredWidth();
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::AllocationCount();
    // The mask wraps the index over the four values and works because four is a power of two.
    text->SetText(values[i++ & 3]);  // short texts: no string allocation
    sum += text->preferredWidth() + text->preferredHeight();
    allocs += bench::AllocationCount() - before;
  }
  // Uses the sum, so the compiler cannot drop the measurements as unused.
  benchmark::DoNotOptimize(sum);
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TextRemeasure);

// A frame-time label longer than the short-string buffer, formatted and added every frame.
struct FrameTimeLabel : engine::Behaviour {
  // For a frame of 0.02 seconds the text is "20.0 ms (50 fps)", 16 characters, one more than
  // libstdc++ keeps inside a string. snprintf cuts longer text to fit the buffer.
  void OnOverlayGui() override {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", engine::Time::unscaledDeltaTime() * 1000.0,
                  1.0 / engine::Time::unscaledDeltaTime());
    engine::OverlayGui::AddText({0, 0, 1080, 38}, text, engine::OverlayTextStyle{.fontSize = 76, .textColor = engine::Color::red()});
  }
};

// Unlike the canvas benchmark this runs whole engine steps, so the allocations counted are those
// of the full frame, with the label's among them.
void BM_OverlayGuiFrame(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::EngineConfig config;
  // Asks for the overlay pass, which is what this benchmark is about.
  config.overlayGui = true;
  engine::Engine engine(config);
  engine::SceneObject::Create("FPS")->Add<FrameTimeLabel>();
  // Eight untimed frames let buffers reach their working size first.
  for (int i = 0; i < 8; ++i) engine.Step(0.02f);
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::AllocationCount();
    engine.Step(0.02f);
    allocs += bench::AllocationCount() - before;
  }
  benchmark::DoNotOptimize(engine::OverlayGui::Labels().data());
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OverlayGuiFrame);

}  // namespace

BENCHMARK_MAIN();
