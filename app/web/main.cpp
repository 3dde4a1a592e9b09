// brightfold in the browser: the game on the page's canvas. The preference store and the
// analytics file live in the page's persistent folder; the content and the font come in the
// page's data file (the font at the path the engine reads it from).
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include <emscripten.h>

#include "app/game_setup.h"
#include "devtools/touch_targets.h"
#include "engine/analytics/analytics.h"
#include "engine/analytics/json_lines_analytics_sink.h"
#include "engine/engine.h"
#include "engine/haptics/haptics.h"
#include "engine/platform/web/web_app.h"
#include "engine/platform/web/web_haptics.h"
#include "engine/platform/web/web_storage.h"
#include "engine/prefs/prefs.h"
#include "game/scene/game_scene.h"

namespace {

constexpr const char* kContentDir = "/content";  // where the page's data file puts the content

// Whether the page's address asks for `flag` ("?gizmos").
EM_JS(int, brightfold_query_flag, (const char* flag), {
  return new URLSearchParams(window.location.search).has(UTF8ToString(flag)) ? 1 : 0;
});

// The number the page's address gives `name` ("?maxPixelRatio=3"), 0 when none.
EM_JS(double, brightfold_query_number, (const char* name), {
  var value = Number(new URLSearchParams(window.location.search).get(UTF8ToString(name)));
  return isFinite(value) && value > 0 ? value : 0;
});

// Replaces the page's loading note with the failure (the console has the details).
EM_JS(void, brightfold_show_failure, (), {
  var note = document.getElementById('note');
  if (note) note.textContent = 'Brightfold could not start in this browser; the browser console says why.';
});

int Run() {
  const std::string dir = engine::web::kPersistentDir;
  engine::web::FlushStorageAfterEachPrefsChange();
  try {
    engine::Prefs::Open(dir + "/prefs.sqlite3");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brightfold: %s\n", e.what());
    return 1;
  }
  std::shared_ptr<engine::AnalyticsSink> sink;
  try {
    sink = std::make_shared<engine::JsonLinesAnalyticsSink>(dir + "/analytics.jsonl");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brightfold: %s\n", e.what());
    return 1;
  }
  engine::Analytics::SetSink(std::move(sink));
  engine::Haptics::SetSink(std::make_shared<engine::web::WebHapticsSink>());  // navigator.vibrate where there is one
  if (!app::LoadContent(kContentDir, std::cerr)) return 1;
  // The engine lives as long as the page: main() returns while the page runs the game.
  engine::EngineConfig cfg;
  cfg.rendering = true;
  auto* engine = new engine::Engine(cfg);
  // No checkpoint on pause here, unlike the desktop: the pause comes as the page unloads too, and
  // a checkpoint changes two files (main file and log) in the flush that the unload may cut
  // short, where IndexedDB keeps the writes that got through. Between checkpoints the log only
  // grows, and every commit's flush already has it stored.
  app::StartFramework();
  engine::web::PageOptions options;
  options.gizmos = brightfold_query_flag("gizmos") != 0;
  // The benchmark compares the capped drawing buffer with the device's own ratio.
  if (const double ratio = brightfold_query_number("maxPixelRatio"); ratio > 0) options.maxPixelRatio = ratio;
  return engine::web::RunInPage(options, *engine, [] { Brightfold::LoadGameScene(); });
}

}  // namespace

// An int the preference store holds (`fallback` when it holds none), for the page's tests and
// tools: Module.ccall('brightfold_stored_int', 'number', ['string', 'number'], ['level', -1]).
extern "C" EMSCRIPTEN_KEEPALIVE int brightfold_stored_int(const char* key, int fallback) {
  return engine::Prefs::GetInt(key, fallback);
}

// The game's touch targets as JSON, for the page test: every button and switch with its full-size
// rectangle in drawing pixels from the lower left.
//   JSON.parse(Module.ccall('brightfold_touch_targets', 'string', [], []))
extern "C" EMSCRIPTEN_KEEPALIVE const char* brightfold_touch_targets() {
  static std::string json;
  json = Corvo::DevPanel::TouchTargetsJson();
  return json.c_str();
}

int main() {
  const int status = Run();
  if (status != 0) brightfold_show_failure();
  return status;
}
