// brightfold: the game in a window, the headless runner, the screenshot tool and the content
// validator. Every run of the game opens the preference store before its first scene, so a
// damaged store is dealt with before anything reads it; nothing is made before the start is sure.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/cli.h"
#include "game/economy/coins/coins_manager.h"
#include "game/economy/upgrades/iupgradable.h"
#include "game/player/character.h"
#include "game/player/player_manager.h"
#include "game/production/production_place_capacity_upgrade.h"
#include "game/production/production_place_power_upgrade.h"
#include "game/settings/prefs_keys.h"
#include "engine/prefs/prefs.h"
#include "engine/input/input.h"
#include "engine/loop/screen.h"
#include "engine/object/component.h"
#include "engine/object/scene_object.h"
#include "app/game_setup.h"
#include "app/headless_demo.h"
#include "bot/play_bot.h"
#include "core/events/events.h"
#include "devtools/build_number.h"
#include "engine/analytics/json_lines_analytics_sink.h"
#include "engine/content/validate.h"
#include "engine/demo/demo_scene.h"
#include "engine/engine.h"
#include "engine/haptics/haptics.h"
#include "engine/prefs/prefs.h"
#include "game/game_content.h"
#include "game/level/level_rules.h"
#include "game/save/save_hashes_setup.h"
#include "game/scene/game_scene.h"
#include "game/settings/prefs_keys.h"
#include "replay/replay.h"
#include "report/balance_report.h"

#if defined(BRIGHTFOLD_HAS_WINDOW)
#include "engine/platform/desktop/desktop_app.h"
#endif

namespace {

// The program parses its arguments, then either answers directly (help, validation, hash setup) or
// enters a game mode. The game modes share one order of setup: the preference store opens, the
// analytics sink is installed, the content loads, and only then does RunHeadless or RunWindow
// create an engine, start the framework and build the scene. A setup step that fails ends the run
// with status 1, so the later steps never see a half-prepared state; arguments that do not parse
// give status 2.
int OpenPrefs(const app::Options& o) {
  try {
    if (o.prefsPath.empty()) engine::Prefs::Open();
    else engine::Prefs::Open(o.prefsPath);
  } catch (const std::exception& e) {
    // The exception ends here and becomes a plain status, so main can return before analytics or
    // content is touched.
    std::fprintf(stderr, "brightfold: %s\n", e.what());
    return 1;
  }
  return 0;
}

// The analytics sink of a game run: JSON lines appended to --analytics PATH, or to analytics.jsonl
// beside the preference store in use. nullptr (reported) when the file cannot be opened.
std::shared_ptr<engine::AnalyticsSink> OpenAnalytics(const app::Options& o) {
  const std::string path = app::AnalyticsPathFor(o, engine::JsonLinesAnalyticsSink::DefaultPath());
  try {
    return std::make_shared<engine::JsonLinesAnalyticsSink>(path);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brightfold: %s\n", e.what());
    return nullptr;
  }
}

// The content version a recording is made on or a replay must match; empty without either.
std::string ContentVersionFor(const app::Options& o) {
  return o.recordPath.empty() && o.replayPath.empty() ? std::string() : app::ContentVersion(app::ContentRoot(o.contentDir));
}

// Whether --record FILE cannot be written (reported).
bool RecordingRefused(const app::Options& o) {
  std::string error;
  if (o.recordPath.empty() || app::CanWriteReplay(o.recordPath, error)) return false;
  std::fprintf(stderr, "brightfold: %s\n", error.c_str());
  return true;
}

// Reads --replay FILE into `replay`; true (with the reason printed) when it is refused.
bool ReplayRefused(const app::Options& o, const std::string& contentVersion, app::Replay& replay) {
  std::string error;
  if (app::LoadReplay(o.replayPath, contentVersion, replay, error)) return false;
  std::fprintf(stderr, "brightfold: %s\n", error.c_str());
  return true;
}

void StartRecorder(engine::Engine& engine, std::uint64_t seed, const std::string& contentVersion, double frameTime) {
  auto& recorder = engine.System<app::InputRecorder>();
  recorder.replay.seed = seed;
  recorder.replay.contentVersion = contentVersion;
  recorder.replay.frameTime = frameTime;
}

// Writes what the recorder kept to --record FILE; false (reported) when it cannot.
bool WriteRecording(const app::Options& o, engine::Engine& engine) {
  std::string error;
  if (app::WriteReplay(o.recordPath, engine.System<app::InputRecorder>().replay, error)) return true;
  std::fprintf(stderr, "brightfold: %s\n", error.c_str());
  return false;
}

int RunHeadless(const app::Options& o) {
  // Errors logged while the store and the content were opened count in the closing line too (a new
  // engine starts its in-memory log afresh).
  const std::size_t errorsBefore = engine::Log::Count(engine::LogLevel::Error);
  app::Replay replay;
  const std::string contentVersion = ContentVersionFor(o);
  if (!o.replayPath.empty() && ReplayRefused(o, contentVersion, replay)) return 1;
  if (RecordingRefused(o)) return 1;
  const bool replaying = !o.replayPath.empty();
  engine::EngineConfig cfg;
  cfg.seed = replaying ? replay.seed : o.seed;
  if (replaying) {
    cfg.screenWidth = replay.screenWidth;
    cfg.screenHeight = replay.screenHeight;
  }
  cfg.overlayGui = true;  // the overlay labels are recorded as a window would draw them
  engine::Engine engine(cfg);
  app::WirePrefsToApplication(engine);
  const float dt = replaying ? static_cast<float>(replay.frameTime) : 1.f / 60.f;
  // --levels alone runs until the bot has won them (or gives up); otherwise frames or seconds
  // bound the run, 10 s of play by default.
  constexpr long long kUnbounded = 60LL * 60 * 60 * 24;  // a day of play
  const long long frames = replaying       ? replay.frames
                           : o.frames > 0    ? o.frames
                           : o.seconds > 0 ? static_cast<long long>(o.seconds * 60.0 + 0.5)
                           : o.levels > 0  ? kUnbounded
                                           : 600;
  if (o.levels > 0 && o.frames <= 0 && o.seconds <= 0)
    std::printf("brightfold headless: game, until %d levels are won, 60 fps, seed %llu, prefs %s\n", o.levels,
                static_cast<unsigned long long>(o.seed), engine::Prefs::Path().c_str());
  else
    std::printf("brightfold headless: %s, %lld frames at 60 fps, seed %llu, prefs %s\n", o.demo ? "engine demo" : "game",
                frames, static_cast<unsigned long long>(cfg.seed), engine::Prefs::Path().c_str());
  app::StartFramework();
  if (o.demo) {
    bool built = false;
    engine.LoadScene("Main", [&] { built = app::BuildHeadlessDemo(); });
    if (!built) {
      std::fprintf(stderr, "brightfold: the demo scene could not be built from the content\n");
      return 1;
    }
  } else {
    app::PlayBotOptions bot;
    bot.levels = o.levels;
    bot.seed = cfg.seed;
    bot.drive = !replaying;  // a replay's input plays; the bot only keeps the figures
    app::StartPlayBot(engine, std::cout, bot);
    if (!o.recordPath.empty()) StartRecorder(engine, cfg.seed, contentVersion, dt);
    if (replaying) engine.System<app::InputReplayer>().Load(replay);
    if (!Brightfold::LoadGameScene()) {
      std::fprintf(stderr, "brightfold: the game scene could not be built from the content\n");
      return 1;
    }
  }
  if (replaying) engine.System<app::InputReplayer>().QueueFirstFrame();
  // A store that takes no writes (a full disk) would let a run play on for as long as it is
  // bounded, saving nothing: it stops after this many failed writes in a row.
  constexpr std::uint64_t kFailedWritesBeforeStopping = 100;
  bool unsavable = false;
  const auto wallStart = std::chrono::steady_clock::now();
  for (long long f = 1; f <= frames; ++f) {
    if (o.demo) app::ScriptHeadlessDemo(static_cast<int>(f));
    engine.Step(dt);
    if (o.demo && (f % 60 == 0 || f == frames)) app::DescribeHeadlessDemo(std::cout);
    if (!o.demo && !replaying && app::BotState() != app::PlayBotState::Playing) break;
    if (engine::Prefs::FailedWritesInARow() >= kFailedWritesBeforeStopping) {
      unsavable = true;
      break;
    }
  }
  const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  engine.NotifyQuit();
  int status = 0;
  if (!o.demo) {
    const app::PlayBotReport& r = app::BotReport();
    std::printf("brightfold headless: %d resets, %d starts, %d levels won, %d arrivals, %d places bought, %lld coins "
                "earned; stored level %d, %d coins\n",
                r.resets, r.starts, r.wins, r.arrivals, r.purchases, r.coinsEarned,
                engine::Prefs::GetInt(Brightfold::PrefsKeys::Level), engine::Prefs::GetInt(Brightfold::PrefsKeys::Coins));
    std::printf("brightfold headless: speed %.0f s of play per second\n",
                wallSeconds > 0 ? engine::Time::time() / wallSeconds : 0.0);
    if (!o.recordPath.empty() && !WriteRecording(o, engine)) status = 1;
    if (!o.summaryJsonPath.empty()) {
      std::string error;
      if (!app::WriteBotSummary(o.summaryJsonPath, wallSeconds, error)) {
        std::fprintf(stderr, "brightfold: %s\n", error.c_str());
        status = 1;
      }
    }
    if (app::BotState() == app::PlayBotState::Stuck) {
      std::fprintf(stderr, "brightfold: %s\n", app::StuckReason().c_str());
      status = 3;
    }
  }
  if (unsavable) {
    std::fprintf(stderr,
                 "brightfold: stopped after %llu writes in a row to the preference store %s failed (is the disk "
                 "full or the file read-only?); progress since the last stored write is lost\n",
                 static_cast<unsigned long long>(engine::Prefs::FailedWritesInARow()), engine::Prefs::Path().c_str());
    status = 4;
  }
  if (const std::uint64_t failed = engine::Prefs::FailedWriteCount()) {
    std::fprintf(stderr, "brightfold: %llu writes to the preference store %s failed; progress may not have been saved\n",
                 static_cast<unsigned long long>(failed), engine::Prefs::Path().c_str());
    if (status == 0) status = 1;
  }
  std::printf("brightfold headless: done after %lld frames, %.2f s of play, %zu errors logged\n",
              static_cast<long long>(engine::Time::frameCount()), engine::Time::time(),
              errorsBefore + engine::Log::Count(engine::LogLevel::Error));
  return status;
}

// --start-play: a tap low in the middle of the screen, where the joystick is, held for a few
// frames once the level is up; the first press starts play. Then no more input.
class StartTap : public engine::Behaviour {
 public:
  void OnFrame() override {
    const engine::Vector2 at{static_cast<float>(engine::Screen::width()) / 2.f, static_cast<float>(engine::Screen::height()) / 4.f};
    ++frames_;
    if (frames_ == 5) engine::Input::QueuePointerDown(at);
    if (frames_ == 8) {
      engine::Input::QueuePointerUp(at);
      engine::Object::Destroy(sceneObject());
    }
  }

 private:
  int frames_ = 0;
};

// --upgrade-pop-ups: once the level is up and play started (by the tap of --start-play), upgrades are switched on (as after two purchases), the
// balance becomes the cheaper upgrade's price of the level's first producer with a speed upgrade,
// and the character is put on that producer, whose two pop-ups then show.
class UpgradeStop : public engine::Behaviour {
 public:
  void OnFrame() override {
    if (++frames_ != 12) return;
    Brightfold::ProductionPlacePowerUpgrade* speed = engine::Engine::Current().FindFirst<Brightfold::ProductionPlacePowerUpgrade>();
    auto* capacity = speed ? speed->sceneObject()->Get<Brightfold::ProductionPlaceCapacityUpgrade>() : nullptr;
    Brightfold::PlayerManager* players = Brightfold::PlayerManager::GetInstance();
    Brightfold::Character* character = players ? players->GetCharacter() : nullptr;
    if (!speed || !capacity || !character) {
      engine::Log::Error("--upgrade-pop-ups: the level has no producer with both upgrades", "brightfold");
      return;
    }
    Brightfold::IUpgradable::SetUpgradeActivated(true);
    if (Brightfold::CoinsManager* coins = Brightfold::CoinsManager::GetInstance())
      coins->IncreaseCoins(std::min(speed->GetNextUpgradePrice(), capacity->GetNextUpgradePrice()) - coins->GetCoinsCount());
    character->transform()->SetPosition(speed->transform()->position());
    engine::Object::Destroy(sceneObject());
  }

 private:
  int frames_ = 0;
};
// Presses and releases keys at their times of play (--press-key), as the window's keyboard would.
class KeyPresses : public engine::EngineSystem {
 public:
  std::vector<std::pair<double, int>> due;  // (seconds of play, key code), any order

  void EndOfFrame() override {
    for (auto it = due.begin(); it != due.end();) {
      if (engine::Time::time() + 1e-6 < it->first) {
        ++it;
        continue;
      }
      engine::Input::QueueKeyDown(static_cast<engine::KeyCode>(it->second));
      engine::Input::QueueKeyUp(static_cast<engine::KeyCode>(it->second));
      it = due.erase(it);
    }
  }
};

// Whether a window can open here (said when it cannot): checked before the store, the analytics
// file or anything else is made.
bool WindowPossible() {
#if defined(BRIGHTFOLD_HAS_WINDOW)
  if (engine::desktop::DisplayAvailable()) return true;
#endif
  std::fprintf(stderr,
               "brightfold: no display available for a window; run `brightfold --headless` for the "
               "simulation without one\n");
  return false;
}

// The window, or the screenshot after some seconds of play; status 1 when there is no display.
// Recording or replaying, the window steps at a fixed frame time on the screen of a headless run,
// so the same recording plays the same with and without a window.
int RunWindow(const app::Options& o) {
#if defined(BRIGHTFOLD_HAS_WINDOW)
  const bool recording = !o.recordPath.empty(), replaying = !o.replayPath.empty();
  const std::string contentVersion = ContentVersionFor(o);
  app::Replay replay;
  if (replaying && ReplayRefused(o, contentVersion, replay)) return 1;
  if (RecordingRefused(o)) return 1;
  if (engine::desktop::DisplayAvailable()) {
    engine::EngineConfig cfg;
    cfg.seed = replaying ? replay.seed : o.seed;
    cfg.rendering = true;
    engine::Engine engine(cfg);
    app::WirePrefsToApplication(engine);
    engine::desktop::WindowOptions wo;
    wo.gizmos = o.gizmos;
    if (o.windowWidth > 0) {
      wo.width = o.windowWidth;
      wo.height = o.windowHeight;
    }
    // The game is made for a phone held upright: a landscape window shows it at full height with
    // this beside it.
    wo.portrait = {9, 16};
    wo.asideText = "Turn your phone\nupright to play";
    if (recording || replaying) {
      wo.fixedFrameTime = replaying ? replay.frameTime : static_cast<double>(1.f / 60.f);
      wo.screenSize = replaying ? engine::Vector2Int{replay.screenWidth, replay.screenHeight}
                                : engine::Vector2Int{cfg.screenWidth, cfg.screenHeight};
      wo.windowInput = !replaying;
    }
    app::StartFramework();
    const bool demo = o.demo, devPanel = o.devPanel, openSettings = o.openSettings, splash = o.splash,
               startPlay = o.startPlay, upgradePopUps = o.upgradePopUps;
    // The second level: the first one offers no production upgrades.
    if (upgradePopUps) engine::Prefs::SetInt(Brightfold::PrefsKeys::Level, 1);
    if (o.autoplay)
      app::StartPlayBot(engine, std::cout, {.levels = -1, .stuckSeconds = 1e9, .goalLines = false, .seed = o.seed});
    if (!o.keyPresses.empty()) engine.System<KeyPresses>().due = o.keyPresses;
    if (recording) StartRecorder(engine, cfg.seed, contentVersion, wo.fixedFrameTime);
    if (replaying) {
      auto& replayer = engine.System<app::InputReplayer>();
      replayer.Load(replay);
      const std::string path = o.replayPath;
      replayer.onEnd = [path] {
        char played[64];
        std::snprintf(played, sizeof played, "%lld frames (%.2f s of play)",
                      static_cast<long long>(engine::Time::frameCount()), engine::Time::time());
        engine::Log::Info(std::string("the replay ended after ") + played + "; closing the window", path);
        engine::desktop::RequestQuit();
      };
    }
    auto build = [demo, devPanel, openSettings, splash, startPlay, upgradePopUps, replaying, &engine, &replay] {
      if (demo) engine::demo::BuildDemoScene();
      else Brightfold::LoadGameScene();
      // The panel's own key, pressed and released in the first frame.
      if (devPanel) {
        engine::Input::QueueKeyDown(engine::KeyCode::D);
        engine::Input::QueueKeyUp(engine::KeyCode::D);
      }
      // What the start screen's settings button asks for.
      if (openSettings) Corvo::Events::RequestSettingsPopUp.Call();
      if (startPlay || upgradePopUps) engine::SceneObject::Create("StartTap")->Add<StartTap>();
      if (upgradePopUps) engine::SceneObject::Create("UpgradeStop")->Add<UpgradeStop>();
      // What the end of a level asks for.
      if (splash) Corvo::Events::RequestSplash.Call();
      if (replaying) {
        engine.System<app::InputReplayer>().QueueFirstFrame();
        if (replay.frames == 0) engine::desktop::RequestQuit();
      }
    };
    if (o.mode == app::Mode::Screenshot)
      return engine::desktop::RunScreenshot(o.screenshotPath, o.seconds > 0 ? static_cast<float>(o.seconds) : 1.f, wo, engine, build);
    const int status = engine::desktop::RunWindowed(wo, engine, build);
    if (status == 0 && replaying && engine::Time::frameCount() < replay.frames)
      engine::Log::Info("the window was closed after " + std::to_string(engine::Time::frameCount()) + " of the " +
                            std::to_string(replay.frames) + " recorded frames",
                        o.replayPath);
    if (status == 0 && recording && !WriteRecording(o, engine)) return 1;
    return status;
  }
#else
  (void)o;
#endif
  return WindowPossible() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
#if defined(BRIGHTFOLD_HAS_WINDOW)
  constexpr bool windowed = true;
#else
  constexpr bool windowed = false;
#endif
  const char* self = windowed ? "brightfold" : "brightfold-headless";
  app::ParseResult parsed = app::ParseArgs(args, windowed);
  if (!parsed.options) {
    std::fprintf(stderr, "%s: %s; see --help\n", self, parsed.error.c_str());
    return 2;
  }
  const app::Options& o = *parsed.options;
  // Every file the run writes is checked before it starts, so a run never fails at its end for a
  // path it could have refused at once.
  if (const std::string problem = app::OutputPathProblem(o); !problem.empty()) {
    std::fprintf(stderr, "%s: %s; see --help\n", self, problem.c_str());
    return 2;
  }
  switch (o.mode) {
    case app::Mode::Help:
      std::fputs(app::Usage(windowed).c_str(), stdout);
      return 0;
    case app::Mode::Version:
      std::printf("brightfold %s\n", Corvo::DebugPanel::UI::BuildNumber::Version());
      return 0;
    case app::Mode::Validate:
      return engine::RunValidate(app::ContentRoot(o.validateDir), std::cout, std::cerr, app::RegisterContentTypes,
                                 &Brightfold::CheckGameContentPresent, &Brightfold::CheckGameContentRules);
    case app::Mode::Report: {
      if (!app::LoadContent(o.contentDir, std::cerr)) return 1;
      app::ReportOptions report;
      report.levels = o.levels;
      report.seed = o.seedGiven ? o.seed : 1;
      report.outDir = o.reportDir;
      report.terminal = ::isatty(::fileno(stderr)) != 0;
      return app::RunBalanceReport(report, std::cout, std::cerr);
    }
    case app::Mode::SetupHashes:
      app::RegisterContentTypes();
      return Brightfold::RunSetupSaveHashes(app::ContentRoot(o.validateDir), o.setupTemplate, std::cout, std::cerr);
    case app::Mode::Headless:
    case app::Mode::Screenshot:
    case app::Mode::Window: {
      // A start that fails (a refused recording, no display, broken content) leaves no store or
      // analytics file behind.
      if (o.mode != app::Mode::Headless) {
        app::Replay replay;
        if (!o.replayPath.empty() && ReplayRefused(o, ContentVersionFor(o), replay)) return 1;
        if (!WindowPossible()) return 1;
      }
      if (!app::LoadContent(o.contentDir, std::cerr)) return 1;
      if (int rc = OpenPrefs(o)) return rc;
      std::shared_ptr<engine::AnalyticsSink> sink = OpenAnalytics(o);
      if (!sink) return 1;
      engine::ScopedAnalyticsSink analytics(sink);
      engine::ScopedHapticsSink haptics(std::make_shared<engine::LoggingHapticsSink>());
      return o.mode == app::Mode::Headless ? RunHeadless(o) : RunWindow(o);
    }
  }
  return 0;
}
