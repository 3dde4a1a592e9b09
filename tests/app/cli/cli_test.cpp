// Command-line parsing: accepted forms and the errors that lead to the usage text and status 2.
#include <gtest/gtest.h>

#include "app/cli.h"

namespace {

using app::Mode;

app::ParseResult P(std::vector<std::string> a) { return app::ParseArgs(a); }

TEST(Cli, AcceptedForms) {
  EXPECT_EQ(P({}).options->mode, Mode::Window);
  auto h = P({"--headless", "--frames", "30", "--seed", "7", "--prefs", "/tmp/p.db", "--content", "c"});
  ASSERT_TRUE(h.options) << h.error;
  EXPECT_EQ(h.options->mode, Mode::Headless);
  EXPECT_EQ(h.options->frames, 30);
  EXPECT_EQ(h.options->seed, 7u);
  EXPECT_EQ(h.options->prefsPath, "/tmp/p.db");
  EXPECT_EQ(h.options->contentDir, "c");
  auto s = P({"--screenshot", "out.png", "--seconds", "1.5"});
  ASSERT_TRUE(s.options);
  EXPECT_EQ(s.options->mode, Mode::Screenshot);
  EXPECT_DOUBLE_EQ(s.options->seconds, 1.5);
  auto v = P({"validate", "some/dir"});
  ASSERT_TRUE(v.options);
  EXPECT_EQ(v.options->mode, Mode::Validate);
  EXPECT_EQ(v.options->validateDir, "some/dir");
  EXPECT_EQ(P({"validate"}).options->validateDir, "");
  auto sh = P({"setup-hashes", "plot", "some/dir"});
  ASSERT_TRUE(sh.options) << sh.error;
  EXPECT_EQ(sh.options->mode, Mode::SetupHashes);
  EXPECT_EQ(sh.options->setupTemplate, "plot");
  EXPECT_EQ(sh.options->validateDir, "some/dir");
  auto d = P({"--headless", "--demo", "--frames", "5"});
  ASSERT_TRUE(d.options) << d.error;
  EXPECT_TRUE(d.options->demo);
  EXPECT_FALSE(P({"--headless"}).options->demo);
  EXPECT_EQ(P({"--headless", "--help"}).options->mode, Mode::Help);
}

TEST(Cli, MalformedArgumentsNameTheProblem) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown argument '--bogus'"},
      {{"--headless", "--frames"}, "--frames expects"},
      {{"--headless", "--frames", "abc"}, "got 'abc'"},
      {{"--headless", "--frames", "0"}, "at least 1"},
      {{"--headless", "--frames", "12x"}, "got '12x'"},
      {{"--headless", "--seconds", "-1"}, "positive number"},
      {{"--headless", "--seconds", "nan"}, "positive number"},
      {{"--headless", "--seed", "-3"}, "non-negative"},
      {{"--headless", "--frames", "5", "--seconds", "1"}, "not both"},
      {{"--frames", "5"}, "need --headless"},
      {{"--headless", "--screenshot", "a.png"}, "choose one"},
      {{"--screenshot"}, "output PNG"},
      {{"validate", "dir", "--seed", "1"}, "only a content directory"},
      {{"setup-hashes"}, "setup-hashes expects a template name or path"},
      {{"setup-hashes", "plot", "--demo"}, "setup-hashes takes only a content directory"},
      {{"--headless", "validate"}, "unknown argument 'validate'"},
  };
  for (const Case& c : cases) {
    auto r = P(c.args);
    EXPECT_FALSE(r.options) << c.message;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << "got: " << r.error;
  }
}

// --analytics names the file the game run appends its analytics events to; validating content runs
// no game and takes none.
TEST(Cli, AnalyticsFileGoesWithGameRuns) {
  EXPECT_EQ(P({"--headless"}).options->analyticsPath, "") << "empty: the default file";
  struct Case {
    std::vector<std::string> args;
    const char* message;  // nullptr: accepted with the path "a/events.jsonl"
  };
  const Case cases[] = {
      {{"--headless", "--analytics", "a/events.jsonl"}, nullptr},
      {{"--analytics", "a/events.jsonl", "--headless", "--frames", "3"}, nullptr},
      {{"--screenshot", "s.png", "--analytics", "a/events.jsonl"}, nullptr},
      {{"--analytics", "a/events.jsonl"}, nullptr},
      {{"--headless", "--analytics"}, "--analytics expects a file path"},
      {{"--headless", "--analytics", ""}, "--analytics expects a file path"},
      {{"validate", "--analytics", "a/events.jsonl"}, "validate takes only a content directory"},
      {{"setup-hashes", "plot", "--analytics", "a/events.jsonl"}, "setup-hashes takes only a content directory"},
  };
  for (const Case& c : cases) {
    auto r = P(c.args);
    std::string what;
    for (const std::string& arg : c.args) what += arg + " ";
    if (c.message) {
      EXPECT_FALSE(r.options) << what;
      EXPECT_NE(r.error.find(c.message), std::string::npos) << what << ": got " << r.error;
    } else {
      ASSERT_TRUE(r.options) << what << ": " << r.error;
      EXPECT_EQ(r.options->analyticsPath, "a/events.jsonl") << what;
    }
  }
  EXPECT_NE(std::string(app::Usage()).find("--analytics PATH"), std::string::npos);
}

// --gizmos is a drawing option: it goes with the window and the screenshot and is refused where
// nothing is drawn.
TEST(Cli, GizmosGoWithTheWindowAndTheScreenshotOnly) {
  EXPECT_FALSE(P({}).options->gizmos);
  EXPECT_FALSE(P({"--screenshot", "a.png"}).options->gizmos);
  struct Case {
    std::vector<std::string> args;
    Mode mode;            // when accepted
    const char* message;  // nullptr: accepted
  };
  const Case cases[] = {
      {{"--gizmos"}, Mode::Window, nullptr},
      {{"--gizmos", "--content", "c"}, Mode::Window, nullptr},
      {{"--screenshot", "a.png", "--gizmos"}, Mode::Screenshot, nullptr},
      {{"--gizmos", "--screenshot", "a.png", "--seconds", "2"}, Mode::Screenshot, nullptr},
      {{"--headless", "--gizmos"}, Mode::Headless, "--gizmos needs a window or --screenshot"},
      {{"--gizmos", "--headless", "--frames", "3"}, Mode::Headless, "--gizmos needs a window or --screenshot"},
      {{"validate", "--gizmos"}, Mode::Validate, "--gizmos needs a window or --screenshot"},
      {{"validate", "dir", "--gizmos"}, Mode::Validate, "--gizmos needs a window or --screenshot"},
  };
  for (const Case& c : cases) {
    auto r = P(c.args);
    std::string what;
    for (const std::string& arg : c.args) what += arg + " ";
    if (c.message) {
      EXPECT_FALSE(r.options) << what;
      EXPECT_NE(r.error.find(c.message), std::string::npos) << what << ": got " << r.error;
    } else {
      ASSERT_TRUE(r.options) << what << ": " << r.error;
      EXPECT_EQ(r.options->mode, c.mode) << what;
      EXPECT_TRUE(r.options->gizmos) << what;
    }
  }
  EXPECT_NE(std::string(app::Usage()).find("--gizmos"), std::string::npos);
}


// brightfold-headless has no window: it refuses the window-only options with a clear message and
// its usage lists only what it can do; both programs print their version.
TEST(Cli, TheHeadlessProgramOffersOnlyWhatItCanDo) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case refused[] = {
      {{"--screenshot", "a.png"}, "--screenshot needs a window; brightfold-headless has none"},
      {{"--gizmos"}, "--gizmos needs a window or --screenshot"},
      {{"--headless", "--dev-panel"}, "--dev-panel needs a window or --screenshot"},
      {{"--headless", "--open-settings"}, "--open-settings needs a window or --screenshot"},
  };
  for (const Case& c : refused) {
    auto r = app::ParseArgs(c.args, false);
    EXPECT_FALSE(r.options) << c.args.front();
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.args.front() << ": got " << r.error;
  }
  EXPECT_EQ(app::ParseArgs({"--headless", "--seconds", "2"}, false).options->mode, Mode::Headless);
  EXPECT_EQ(app::ParseArgs({"--version"}, false).options->mode, Mode::Version);
  EXPECT_EQ(P({"--version"}).options->mode, Mode::Version);

  const std::string headless = app::Usage(false), windowed = app::Usage(true);
  for (const char* windowOnly : {"--screenshot", "--gizmos", "--dev-panel", "--open-settings", "--splash", "F3"}) {
    EXPECT_EQ(headless.find(windowOnly), std::string::npos) << windowOnly;
    EXPECT_NE(windowed.find(windowOnly), std::string::npos) << windowOnly;
  }
  for (const char* both : {"--headless", "validate", "setup-hashes", "--version", "--analytics PATH", "--seed N"}) {
    EXPECT_NE(headless.find(both), std::string::npos) << both;
    EXPECT_NE(windowed.find(both), std::string::npos) << both;
  }
  EXPECT_EQ(headless.rfind("usage: brightfold-headless", 0), 0u);
}

// --open-settings and --splash open the game's settings pop-up / level-change cover in the window
// and the screenshot only.
TEST(Cli, OpenSettingsAndSplashGoWithTheGamesWindowAndScreenshotOnly) {
  EXPECT_TRUE(P({"--screenshot", "a.png", "--open-settings"}).options->openSettings);
  EXPECT_FALSE(P({"--screenshot", "a.png"}).options->openSettings);
  EXPECT_TRUE(P({"--screenshot", "a.png", "--splash"}).options->splash);
  const struct { std::vector<std::string> args; const char* message; } refused[] = {
      {{"--headless", "--open-settings"}, "--open-settings needs a window or --screenshot"},
      {{"--demo", "--open-settings"}, "--open-settings opens the game's settings, not the engine demo's"},
      {{"--headless", "--splash"}, "--splash needs a window or --screenshot"},
      {{"--demo", "--splash"}, "--splash opens the game's level-change cover, not the engine demo's"},
  };
  for (const auto& c : refused) {
    auto r = P(c.args);
    EXPECT_FALSE(r.options) << c.args.front();
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
  }
}

// --dev-panel opens the panel in the window and the screenshot, and is refused where nothing is shown.
TEST(Cli, DevPanelGoesWithTheWindowAndTheScreenshotOnly) {
  EXPECT_TRUE(P({"--dev-panel"}).options->devPanel);
  EXPECT_TRUE(P({"--screenshot", "a.png", "--dev-panel"}).options->devPanel);
  EXPECT_FALSE(P({"--screenshot", "a.png"}).options->devPanel);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--headless", "--dev-panel"}, {"validate", "--dev-panel"}}) {
    auto r = P(args);
    EXPECT_FALSE(r.options) << args.front();
    EXPECT_NE(r.error.find("--dev-panel needs a window or --screenshot"), std::string::npos) << r.error;
  }
}

}  // namespace

namespace {

// The play bot's, the replay's and the report's options: where each belongs, and what is refused.
TEST(Cli, AutoplayRecordReplayAndReportForms) {
  const auto h = P({"--headless", "--levels", "4", "--summary-json", "s.json", "--record", "r.json"});
  ASSERT_TRUE(h.options) << h.error;
  EXPECT_TRUE(h.options->autoplay) << "the bot always plays headless";
  EXPECT_EQ(h.options->levels, 4);
  EXPECT_EQ(h.options->summaryJsonPath, "s.json");
  EXPECT_EQ(h.options->recordPath, "r.json");
  EXPECT_FALSE(P({"--headless", "--demo"}).options->autoplay) << "the demo has no bot";
  EXPECT_TRUE(P({"--autoplay"}).options->autoplay) << "the window with the bot";
  EXPECT_EQ(P({"--headless", "--replay", "r.json"}).options->replayPath, "r.json");
  // In the window too: recording with or without the bot, replaying without it.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--record", "r.json", "--autoplay", "--dev-panel"},
                                               {"--replay", "r.json", "--gizmos"}}) {
    const auto w = P(args);
    ASSERT_TRUE(w.options) << args[0] << ": " << w.error;
    EXPECT_EQ(w.options->mode, Mode::Window);
  }
  const auto r = P({"report", "--levels", "3", "--out", "dir", "--seed", "9"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->mode, Mode::Report);
  EXPECT_EQ(r.options->reportDir, "dir");
  EXPECT_EQ(r.options->levels, 3);

  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--headless", "--levels", "0"}, "at least 1"},
      {{"--levels", "2"}, "--levels needs --headless"},
      {{"--summary-json", "s.json"}, "--summary-json needs --headless"},
      {{"--screenshot", "s.png", "--record", "r.json"}, "--record needs --headless or the window"},
      {{"--demo", "--replay", "r.json"}, "--replay plays the game, not the engine demo"},
      {{"--replay", "r.json", "--autoplay"}, "--replay plays the recorded input only"},
      {{"--replay", "r.json", "--dev-panel"}, "--replay plays the recorded input only"},
      {{"--record", "r.json", "--splash"}, "--splash starts the game in a way a recording does not keep"},
      {{"--headless", "--record", "a", "--replay", "b"}, "either --record or --replay"},
      {{"--headless", "--replay", "r.json", "--seed", "3"}, "the recorded seed"},
      {{"--headless", "--replay", "r.json", "--levels", "1"}, "leave out"},
      {{"--headless", "--demo", "--autoplay"}, "not the engine demo"},
      {{"validate", "--autoplay"}, "--autoplay needs a game run"},
      {{"report", "--out", "dir"}, "report needs --levels N and --out DIR"},
      {{"report", "--levels", "2"}, "report needs --levels N and --out DIR"},
      {{"report", "--levels", "2", "--out", "d", "--prefs", "p"}, "report takes only"},
      {{"--headless", "--out", "d"}, "--out belongs to report"},
  };
  for (const Case& c : cases) {
    const auto result = P(c.args);
    EXPECT_FALSE(result.options) << c.args[0];
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
  }
  // The program without a window records and replays headless only.
  const auto noWindow = app::ParseArgs({"--record", "r.json"}, false);
  EXPECT_FALSE(noWindow.options);
  EXPECT_NE(noWindow.error.find("--record needs --headless"), std::string::npos) << noWindow.error;
}

}  // namespace
