// The audio system per frame: advancing looping sources with one-shots starting and ending, and
// handing the voices to the sink.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/engine.h"
#include "support/alloc_counter.h"

namespace {

// Times one audio frame with 8 or 64 looping sources. In each frame one source, taken in turn,
// starts a short one-shot over its loop, and the audio system is then advanced directly, without a
// full engine step. After 120 untimed frames the loop measures time and heap allocations per
// frame; the voice count is read once at the end.
void BM_AudioFrame(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Engine engine;
  const int count = static_cast<int>(state.range(0));
  engine::AudioClip loop("loop", 2, 44100, std::vector<float>(44100 * 2, 0.f));
  // 4410 samples at 44100 Hz last 0.1 s, or six frames, so several one-shots overlap.
  engine::AudioClip blip("blip", 1, 44100, std::vector<float>(4410, 0.f));
  std::vector<engine::AudioSource*> sources;
  for (int i = 0; i < count; ++i) {
    auto* s = engine::SceneObject::Create("speaker")->Add<engine::AudioSource>();
    s->SetClip(&loop);
    s->SetLoop(true);
    s->Play();
    sources.push_back(s);
  }
  auto& audio = engine.System<engine::AudioSystem>();
  const float dt = 1.f / 60.f;
  int frame = 0;
  auto step = [&] {
    sources[static_cast<std::size_t>(frame++ % count)]->PlayOneShot(&blip, 0.5f);
    audio.FrameStep(dt, dt);
  };
  for (int i = 0; i < 120; ++i) step();
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::AllocationCount();
    step();
    allocs += bench::AllocationCount() - before;
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  state.counters["voices"] = static_cast<double>(audio.voices().size());
}
BENCHMARK(BM_AudioFrame)->Arg(8)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
