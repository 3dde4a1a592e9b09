// brightfold: the game in a window, the headless runner, the screenshot tool and the content
// validator. Every run of the game opens the preference store first, so a damaged store is
// dealt with before anything reads it.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/game_setup.h"
#include "app/headless_demo.h"
#include "app/headless_game.h"
#include "engine/analytics/json_lines_analytics_sink.h"
#include "engine/content/validate.h"
#include "engine/demo/demo_scene.h"
#include "engine/engine.h"
#include "engine/prefs/prefs.h"
#include "game/save/save_hashes_setup.h"
#include "game/scene/game_scene.h"
#include "game/settings/prefs_keys.h"

#if defined(BRIGHTFOLD_HAS_WINDOW)
#include "engine/platform/desktop/desktop_app.h"
#endif

namespace {

int OpenPrefs(const app::Options& o) {
  try {
    if (o.prefsPath.empty()) engine::Prefs::Open();
    else engine::Prefs::Open(o.prefsPath);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brightfold: %s\n", e.what());
    return 1;
  }
  return 0;
}

// The analytics sink of a game run: JSON lines appended to --analytics PATH, or to analytics.jsonl
// beside the default preference store. nullptr (reported) when the file cannot be opened.
std::shared_ptr<engine::AnalyticsSink> OpenAnalytics(const app::Options& o) {
  const std::string path = o.analyticsPath.empty() ? engine::JsonLinesAnalyticsSink::DefaultPath() : o.analyticsPath;
  try {
    return std::make_shared<engine::JsonLinesAnalyticsSink>(path);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brightfold: %s\n", e.what());
    return nullptr;
  }
}

int RunHeadless(const app::Options& o) {
  engine::EngineConfig cfg;
  cfg.seed = o.seed;
  engine::Engine engine(cfg);
  app::WirePrefsToApplication(engine);
  const float dt = 1.f / 60.f;
  int frames = o.frames > 0 ? o.frames : (o.seconds > 0 ? static_cast<int>(o.seconds * 60.0 + 0.5) : 600);
  std::printf("brightfold headless: %s, %d frames at 60 fps, seed %llu, prefs %s\n", o.demo ? "engine demo" : "game",
              frames, static_cast<unsigned long long>(o.seed), engine::Prefs::Path().c_str());
  app::StartFramework();
  if (o.demo) {
    bool built = false;
    engine.LoadScene("Main", [&] { built = app::BuildHeadlessDemo(); });
    if (!built) {
      std::fprintf(stderr, "brightfold: the demo scene could not be built from the content\n");
      return 1;
    }
  } else {
    app::WatchGamePhases(std::cout);
    if (!Brightfold::LoadGameScene()) {
      std::fprintf(stderr, "brightfold: the game scene could not be built from the content\n");
      return 1;
    }
  }
  for (int f = 1; f <= frames; ++f) {
    if (o.demo) app::ScriptHeadlessDemo(f);
    else app::ScriptHeadlessGame();
    engine.Step(dt);
    if (o.demo && (f % 60 == 0 || f == frames)) app::DescribeHeadlessDemo(std::cout);
  }
  engine.NotifyQuit();
  if (!o.demo) {
    const app::HeadlessGameReport& r = app::GameReport();
    std::printf("brightfold headless: %d resets, %d starts, %d levels won, %d arrivals; stored level %d\n", r.resets,
                r.starts, r.wins, r.arrivals, engine::Prefs::GetInt(Brightfold::PrefsKeys::Level));
  }
  std::printf("brightfold headless: done after %lld frames, %.2f s of play, %zu errors logged\n",
              static_cast<long long>(engine::Time::frameCount()), engine::Time::time(),
              engine::Log::Count(engine::LogLevel::Error));
  return 0;
}

// The window, or the screenshot after some seconds of play; status 1 when there is no display.
int RunWindow(const app::Options& o) {
#if defined(BRIGHTFOLD_HAS_WINDOW)
  if (engine::desktop::DisplayAvailable()) {
    engine::EngineConfig cfg;
    cfg.seed = o.seed;
    cfg.rendering = true;
    engine::Engine engine(cfg);
    app::WirePrefsToApplication(engine);
    engine::desktop::WindowOptions wo;
    wo.gizmos = o.gizmos;
    app::StartFramework();
    const bool demo = o.demo;
    auto build = [demo] {
      if (demo) engine::demo::BuildDemoScene();
      else Brightfold::LoadGameScene();
    };
    if (o.mode == app::Mode::Screenshot)
      return engine::desktop::RunScreenshot(o.screenshotPath, o.seconds > 0 ? static_cast<float>(o.seconds) : 1.f, wo, engine, build);
    return engine::desktop::RunWindowed(wo, engine, build);
  }
#else
  (void)o;
#endif
  std::fprintf(stderr,
               "brightfold: no display available for a window; run `brightfold --headless` for the "
               "simulation without one\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseArgs(args);
  if (!parsed.options) {
    std::fprintf(stderr, "brightfold: %s\n%s", parsed.error.c_str(), app::Usage());
    return 2;
  }
  const app::Options& o = *parsed.options;
  switch (o.mode) {
    case app::Mode::Help:
      std::fputs(app::Usage(), stdout);
      return 0;
    case app::Mode::Validate:
      return engine::RunValidate(app::ContentRoot(o.validateDir), std::cout, std::cerr, app::RegisterContentTypes);
    case app::Mode::SetupHashes:
      app::RegisterContentTypes();
      return Brightfold::RunSetupSaveHashes(app::ContentRoot(o.validateDir), o.setupTemplate, std::cout, std::cerr);
    case app::Mode::Headless:
    case app::Mode::Screenshot:
    case app::Mode::Window: {
      if (int rc = OpenPrefs(o)) return rc;
      std::shared_ptr<engine::AnalyticsSink> sink = OpenAnalytics(o);
      if (!sink) return 1;
      engine::ScopedAnalyticsSink analytics(sink);
      if (!app::LoadContent(o.contentDir, std::cerr)) return 1;
      return o.mode == app::Mode::Headless ? RunHeadless(o) : RunWindow(o);
    }
  }
  return 0;
}
