// The native side of the web benchmark (bench/web/run): the game's first level, idle, on the
// desktop renderer in a hidden SDL window under Xvfb, 540 x 960. Prints one JSON line with the
// median and 99th percentile of 600 frames: the frame's work on the main thread (Engine::Step with
// the renderer's submission, as the page's animation-frame callback measures it in the browser)
// and the same with glFinish (every draw done).
//   bench_window_frames [FRAMES]     (needs a display: run under xvfb-run)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "engine/engine.h"
#include "engine/platform/desktop/desktop_app.h"
#include "engine/prefs/prefs.h"
#include "game/scene/game_scene.h"

namespace {

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
  if (frames <= 0) {
    std::fprintf(stderr, "bench_window_frames: FRAMES must be a positive number\n");
    return 2;
  }
  const auto dir = std::filesystem::temp_directory_path() / ("brightfold-bench-frames-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  engine::Prefs::Open((dir / "prefs.sqlite3").string());
  if (!app::LoadContent("", std::cerr)) return 1;
  int status = 0;
  {
    engine::EngineConfig cfg;
    cfg.rendering = true;
    engine::Engine engine(cfg);
    app::StartFramework();
    engine::desktop::WindowOptions options;
    engine::desktop::OffscreenSession session(engine, options);
    if (!Brightfold::LoadGameScene()) {
      std::fprintf(stderr, "bench_window_frames: the game scene could not be built\n");
      status = 1;
    } else {
      using Clock = std::chrono::steady_clock;
      auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
      for (int i = 0; i < 60; ++i) engine.Step(1.f / 60.f);  // warm-up, as the page's first second
      session.Finish();
      std::vector<double> work, finished;
      for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        engine.Step(1.f / 60.f);
        const auto t1 = Clock::now();
        session.Finish();
        const auto t2 = Clock::now();
        work.push_back(ms(t1 - t0));
        finished.push_back(ms(t2 - t0));
      }
      std::printf("{\"frames\":%d,\"work_median_ms\":%.3f,\"work_p99_ms\":%.3f,\"finished_median_ms\":%.3f,"
                  "\"finished_p99_ms\":%.3f}\n",
                  frames, Percentile(work, 0.5), Percentile(work, 0.99), Percentile(finished, 0.5),
                  Percentile(finished, 0.99));
    }
    engine.NotifyQuit();
  }
  engine::Prefs::Close();
  std::filesystem::remove_all(dir);
  return status;
}
