// Command-line parsing: accepted forms and the one-line errors that lead to status 2.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/cli.h"

namespace {

using app::Mode;

// Leaves the second argument of ParseArgs at its default, which stands for the program with a
// window: `P({"--gizmos"})` is accepted, while the same list passed with `false` is refused. Tests
// about the program without a window therefore call ParseArgs directly instead of going through
// here.
app::ParseResult P(std::vector<std::string> a) { return app::ParseArgs(a); }

// Each block parses one whole command line and reads back the fields it should have set. Where a
// block asserts `options` first, a refused line ends the test with the parser's message instead of
// going on to read a result that is not there.
TEST(Cli, AcceptedForms) {
  // An empty argument list is valid in the program with a window and means play in it. The program
  // without a window refuses the same list as "nothing to run".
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
  // The first word after `setup-hashes` is the template and the second the content directory,
  // which lands in `validateDir`, the same field that `validate` fills.
  auto sh = P({"setup-hashes", "plot", "some/dir"});
  ASSERT_TRUE(sh.options) << sh.error;
  EXPECT_EQ(sh.options->mode, Mode::SetupHashes);
  EXPECT_EQ(sh.options->setupTemplate, "plot");
  EXPECT_EQ(sh.options->validateDir, "some/dir");
  auto d = P({"--headless", "--demo", "--frames", "5"});
  ASSERT_TRUE(d.options) << d.error;
  EXPECT_TRUE(d.options->demo);
  EXPECT_FALSE(P({"--headless"}).options->demo);
  // `--help` wins over a mode that was already chosen: `--headless` comes first here, yet the mode
  // is Help and there is no error about two modes.
  EXPECT_EQ(P({"--headless", "--help"}).options->mode, Mode::Help);
}

// Covers bad values, missing values and flags that are fine alone but wrong together. The checks
// in the loop do not stop the test, so one run reports each row that fails.
TEST(Cli, MalformedArgumentsNameTheProblem) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // "0" is a number but below the minimum, "12x" starts with one but has a character left over,
  // and "nan" must be refused although floating-point parsers commonly read it. `validate` counts
  // as a command in first place; after `--headless` it is an unknown argument. `--frames 5` has a
  // good value and fails only because no mode that uses frames was chosen.
  const Case cases[] = {
      {{"--bogus"}, "unknown argument '--bogus'"},
      {{"--headless", "--frames"}, "--frames needs a number"},
      {{"--headless", "--frames", "abc"}, "got 'abc'"},
      {{"--headless", "--frames", "0"}, "at least 1"},
      {{"--headless", "--frames", "12x"}, "got '12x'"},
      {{"--headless", "--seconds", "-1"}, "positive number"},
      {{"--headless", "--seconds", "nan"}, "positive number"},
      {{"--headless", "--seed", "-3"}, "non-negative"},
      {{"--headless", "--frames", "5", "--seconds", "1"}, "not both"},
      {{"--frames", "5"}, "need --headless"},
      {{"--headless", "--screenshot", "a.png"}, "choose one"},
      {{"--screenshot"}, "--screenshot needs the PNG file to write"},
      {{"validate", "dir", "--seed", "1"}, "only a content directory"},
      {{"setup-hashes"}, "setup-hashes needs a template name or path"},
      {{"setup-hashes", "plot", "--demo"}, "setup-hashes takes only a content directory"},
      {{"--headless", "validate"}, "unknown argument 'validate'"},
  };
  for (const Case& c : cases) {
    auto r = P(c.args);
    EXPECT_FALSE(r.options) << c.message;
    // Looks for a fragment, not the whole message, so the wording around it can change without
    // touching the table. The fragment has to keep the part that tells this problem from the
    // others, such as the quoted value in "got '12x'".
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
  // The flag is tried before and after the mode flag, since its place on the line must not matter,
  // and on its own, where the game runs in the window. The commands that run no game answer with
  // their own "takes only" message, which does not name `--analytics`.
  const Case cases[] = {
      {{"--headless", "--analytics", "a/events.jsonl"}, nullptr},
      {{"--analytics", "a/events.jsonl", "--headless", "--frames", "3"}, nullptr},
      {{"--screenshot", "s.png", "--analytics", "a/events.jsonl"}, nullptr},
      {{"--analytics", "a/events.jsonl"}, nullptr},
      {{"--headless", "--analytics"}, "--analytics needs a file path"},
      {{"--headless", "--analytics", ""}, "--analytics needs a file path"},
      {{"validate", "--analytics", "a/events.jsonl"}, "validate takes only a content directory"},
      {{"setup-hashes", "plot", "--analytics", "a/events.jsonl"}, "setup-hashes takes only a content directory"},
  };
  for (const Case& c : cases) {
    auto r = P(c.args);
    // Joins the arguments back into one line, for example "--headless --analytics ", so that a
    // failure shows which row it came from.
    std::string what;
    for (const std::string& arg : c.args) what += arg + " ";
    if (c.message) {
      EXPECT_FALSE(r.options) << what;
      EXPECT_NE(r.error.find(c.message), std::string::npos) << what << ": got " << r.error;
    } else {
      // Has to be the stopping kind of check, because the next line reads through `options`. A row
      // that is wrongly refused therefore ends the test before the remaining rows are tried.
      ASSERT_TRUE(r.options) << what << ": " << r.error;
      EXPECT_EQ(r.options->analyticsPath, "a/events.jsonl") << what;
    }
  }
  // Ties the help text to the parser: an option that is accepted but not listed in the usage fails
  // here.
  EXPECT_NE(std::string(app::Usage()).find("--analytics PATH"), std::string::npos);
}

// --gizmos is a drawing option: it goes with the window and the screenshot and is refused where
// nothing is drawn.
TEST(Cli, GizmosGoWithTheWindowAndTheScreenshotOnly) {
  EXPECT_FALSE(P({}).options->gizmos);
  EXPECT_FALSE(P({"--screenshot", "a.png"}).options->gizmos);
  struct Case {
    std::vector<std::string> args;
    // Refused rows fill this in only to complete the row; the loop reads it in the accepted branch
    // alone.
    Mode mode;            // when accepted
    const char* message;  // nullptr: accepted
  };
  // With `validate` the message must name `--gizmos`, unlike `--analytics` or `--seed`, which get
  // "validate takes only a content directory". The check for drawing options thus has to win over
  // the general check of what `validate` takes.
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
  // `--headless --dev-panel` is refused by both programs, but for different reasons: here the
  // option belongs to the other program, while with a window it "needs a window or --screenshot".
  // The first reason must win here, as advice to use a window would be of no use.
  const Case refused[] = {
      {{"--screenshot", "a.png"}, "--screenshot is an option of brightfold, not of brightfold-headless"},
      {{"--gizmos"}, "--gizmos is an option of brightfold, not of brightfold-headless"},
      {{"--headless", "--dev-panel"}, "--dev-panel is an option of brightfold, not of brightfold-headless"},
      {{"--headless", "--open-settings"}, "--open-settings is an option of brightfold, not of brightfold-headless"},
  };
  for (const Case& c : refused) {
    // `false` selects the rules of the program without a window. The usage text below takes the
    // same switch, so what is parsed and what is listed can be compared for each program.
    auto r = app::ParseArgs(c.args, false);
    EXPECT_FALSE(r.options) << c.args.front();
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.args.front() << ": got " << r.error;
  }
  EXPECT_EQ(app::ParseArgs({"--headless", "--seconds", "2"}, false).options->mode, Mode::Headless);
  EXPECT_EQ(app::ParseArgs({"--version"}, false).options->mode, Mode::Version);
  EXPECT_EQ(P({"--version"}).options->mode, Mode::Version);

  const std::string headless = app::Usage(false), windowed = app::Usage(true);
  // Each entry is looked for in both texts. Finding it in the windowed usage proves that the
  // spelling is right, so its absence from the headless usage means something; a misspelt entry
  // would be absent from both.
  for (const char* windowOnly : {"--screenshot", "--gizmos", "--dev-panel", "--open-settings", "--splash", "F3"}) {
    EXPECT_EQ(headless.find(windowOnly), std::string::npos) << windowOnly;
    EXPECT_NE(windowed.find(windowOnly), std::string::npos) << windowOnly;
  }
  for (const char* both : {"--headless", "validate", "setup-hashes", "--version", "--analytics PATH", "--seed N"}) {
    EXPECT_NE(headless.find(both), std::string::npos) << both;
    EXPECT_NE(windowed.find(both), std::string::npos) << both;
  }
  // `rfind` with position 0 can match only at the very start, so this is a prefix test: it gives 0
  // when the text begins with these words and `npos` otherwise, even if they occur further on.
  EXPECT_EQ(headless.rfind("usage: brightfold-headless", 0), 0u);
}

// --open-settings and --splash open the game's settings pop-up / level-change cover in the window
// and the screenshot only.
TEST(Cli, OpenSettingsAndSplashGoWithTheGamesWindowAndScreenshotOnly) {
  EXPECT_TRUE(P({"--screenshot", "a.png", "--open-settings"}).options->openSettings);
  // The same line without the flag must leave the field false; otherwise the check above would
  // also pass with a field that is always true.
  EXPECT_FALSE(P({"--screenshot", "a.png"}).options->openSettings);
  EXPECT_TRUE(P({"--screenshot", "a.png", "--splash"}).options->splash);
  // Both options are refused for two separate reasons. With `--headless` nothing is shown; with
  // `--demo` there is a window, but it is not the game's, so the message speaks of the engine demo
  // instead of the missing window.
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
  // The first list spells out its type because the loop deduces the element type from it; the
  // second can then be a bare brace list. With two bare lists this would not compile.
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
  // `--autoplay` is left out on purpose: the headless mode has to switch the bot on by itself.
  // With `--demo` it must stay off, and in the window it takes the flag.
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
    // Neither line names a mode, so both must end in the window. `--gizmos` goes with a replay
    // because it only draws, while `--dev-panel` is refused with one in the table below.
    const auto w = P(args);
    ASSERT_TRUE(w.options) << args[0] << ": " << w.error;
    EXPECT_EQ(w.options->mode, Mode::Window);
  }
  // `report` takes `--seed` along with its two required options, but not `--prefs`, as the table
  // below shows.
  const auto r = P({"report", "--levels", "3", "--out", "dir", "--seed", "9"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->mode, Mode::Report);
  EXPECT_EQ(r.options->reportDir, "dir");
  EXPECT_EQ(r.options->levels, 3);

  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // A replay takes its input and seed from the recording, so the bot, the panel, `--seed` and
  // `--levels` are refused beside it. The two incomplete `report` rows each leave out a different
  // half and expect the same message, which names both options.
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
  // The window form of `--record` was accepted above; without a window there is no mode to fall
  // back on, so `--headless` must be given.
  EXPECT_FALSE(noWindow.options);
  EXPECT_NE(noWindow.error.find("--record needs --headless"), std::string::npos) << noWindow.error;
}

}  // namespace

namespace {

// Each rule of the command line, in both programs: an error is one line naming the flag and what it
// wants; a missing value says so; the program without a window never speaks of one.
TEST(Cli, EveryRuleOfTheCommandLine) {
  struct Row {
    const char* rule;
    std::vector<std::string> args;
    // Goes straight into ParseArgs as its second argument: true for the program with a window,
    // false for the one without.
    bool windowed;
    const char* error;  // what the one line says
  };
  // In `--levels --seed 3` the next word is a flag, so the number counts as missing and `--seed`
  // is not taken as its value. In `--seed -3` the leading dash does not make a flag: the value is
  // read and quoted back as a wrong number. `--frames 3` appears for both programs because only
  // the one with a window may offer `--screenshot` as a way out.
  const Row rows[] = {
      {"a missing number", {"--headless", "--levels"}, true, "--levels needs a number"},
      {"a missing number, headless", {"--headless", "--levels"}, false, "--levels needs a number"},
      {"a flag where the number goes", {"--headless", "--levels", "--seed", "3"}, true, "--levels needs a number"},
      {"a missing number of frames", {"--headless", "--frames"}, false, "--frames needs a number"},
      {"a missing number of seconds", {"--headless", "--seconds"}, false, "--seconds needs a number"},
      {"a missing seed", {"--headless", "--seed"}, false, "--seed needs a number"},
      {"a wrong number", {"--headless", "--levels", "two"}, false, "--levels wants a whole number of levels of at least 1, got 'two'"},
      {"a negative seed", {"--headless", "--seed", "-3"}, false, "--seed wants a non-negative whole number, got '-3'"},
      {"a missing path", {"--headless", "--summary-json"}, false, "--summary-json needs a file path"},
      {"a missing store", {"--headless", "--prefs"}, true, "--prefs needs a file path"},
      {"a missing recording", {"--headless", "--record", "--levels", "1"}, false, "--record needs a file path"},
      {"a missing folder", {"report", "--levels", "1", "--out"}, false, "--out needs a directory"},
      {"a missing content folder", {"--headless", "--content"}, true, "--content needs a directory"},
      {"an unknown flag", {"--fast"}, false, "unknown argument '--fast'"},
      {"window options, headless", {"--headless", "--dev-panel"}, false, "--dev-panel is an option of brightfold, not of brightfold-headless"},
      {"nothing to run, headless", {}, false, "nothing to run: give --headless, report, validate or setup-hashes"},
      {"nothing to run but a store, headless", {"--prefs", "p.sqlite3"}, false, "nothing to run"},
      {"a recording out of place, headless", {"validate", "--record", "r.json"}, false, "--record needs --headless"},
      {"frames out of place, headless", {"--frames", "3"}, false, "--frames and --seconds need --headless"},
      {"frames out of place", {"--frames", "3"}, true, "--frames and --seconds need --headless or --screenshot"},
      {"a missing key press", {"--screenshot", "a.png", "--press-key"}, true, "--press-key needs a key and a time, KEY@SECONDS"},
      {"a key press without a time", {"--press-key", "D"}, true, "--press-key wants a letter or digit key and the seconds of play, as D@5, got 'D'"},
      {"a key press of no key", {"--press-key", "F1@2"}, true, "got 'F1@2'"},
      {"a key press headless", {"--headless", "--press-key", "D@5"}, true, "--press-key needs a window or --screenshot"},
      {"a key press in a replay", {"--replay", "r.json", "--press-key", "D@5"}, true, "--replay plays the recorded input only"},
      {"a key press, headless program", {"--headless", "--press-key", "D@5"}, false, "--press-key is an option of brightfold"},
  };
  for (const Row& row : rows) {
    const auto r = app::ParseArgs(row.args, row.windowed);
    ASSERT_FALSE(r.options) << row.rule;
    EXPECT_NE(r.error.find(row.error), std::string::npos) << row.rule << ": got " << r.error;
    // The error is meant to be shown as a single line, so a line break anywhere in it fails, a
    // trailing one included.
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << row.rule << ": " << r.error;
    if (!row.windowed) {
      // A plain substring search, so "windowed" or "windows" would fail as well. It works on the
      // whole message, including quoted arguments, so a new row for this program must not have
      // "window" in its own arguments.
      EXPECT_EQ(r.error.find("window"), std::string::npos) << row.rule << ": " << r.error;
    }
  }
  // The headless program's usage speaks of no window either.
  EXPECT_EQ(app::Usage(false).find("window"), std::string::npos) << app::Usage(false);
}

// --press-key presses a key at a time of play in the window and the screenshot.
TEST(Cli, KeyPressesAtATimeOfPlay) {
  const auto r = P({"--screenshot", "x.png", "--seconds", "60", "--autoplay", "--press-key", "D@5", "--press-key", "7@0.5"});
  ASSERT_TRUE(r.options) << r.error;
  // Each press is a pair of time and key. "D@5" becomes {5.0, 'd'}: the letter is stored in lower
  // case whichever way it was typed. The list keeps the order of the command line and is not
  // sorted by time, so 5.0 stays ahead of 0.5.
  EXPECT_EQ(r.options->keyPresses, (std::vector<std::pair<double, int>>{{5.0, 'd'}, {0.5, '7'}}));
  // A lower-case letter is accepted too, and 0 is a valid time.
  EXPECT_EQ(P({"--press-key", "d@0"}).options->keyPresses.front().second, 'd');
}

// Every output path is checked before a run starts, and checking it creates nothing.
TEST(Cli, OutputPathsAreCheckedBeforeTheRunAndNothingIsCreated) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("cli-output-paths-" + std::to_string(::getpid()));
  // Clears what an earlier process with the same id may have left behind; leftovers would show up
  // in the listing at the end. Removing a folder that does not exist is not an error.
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  // The temporary stream closes at the end of this statement, so the file is in place before any
  // path is checked.
  std::ofstream(dir / "file").put('x');
  const std::string d = dir.string();
  struct Row {
    std::vector<std::string> args;
    const char* problem;  // nullptr: writable
  };
  // `file/a.jsonl` has a parent that exists but is a file, so it gets the same answer as a missing
  // folder. For `--out`, `new/deeper` is fine although neither level exists, because the folders
  // may be made later; `file/under` is not, because no folder can be made below a file.
  const Row rows[] = {
      {{"--headless", "--summary-json", d + "/s.json"}, nullptr},
      {{"--headless", "--summary-json", d + "/missing/s.json"}, "--summary-json wants a file in an existing folder"},
      {{"--headless", "--summary-json", d + "/folder"}, "--summary-json wants a file, and"},
      {{"--headless", "--record", d + "/missing/r.json"}, "--record wants a file in an existing folder"},
      {{"--headless", "--analytics", d + "/missing/a.jsonl"}, "--analytics wants a file in an existing folder"},
      {{"--headless", "--analytics", d + "/file/a.jsonl"}, "--analytics wants a file in an existing folder"},
      {{"report", "--levels", "1", "--out", d + "/new/deeper"}, nullptr},
      {{"report", "--levels", "1", "--out", d + "/file"}, "--out wants a folder, and"},
      {{"report", "--levels", "1", "--out", d + "/file/under"}, "--out wants a folder it may make"},
  };
  for (const Row& row : rows) {
    const auto r = app::ParseArgs(row.args, false);
    // Parsing accepts the bad paths as well: it looks at the form of the command line, and the
    // disk is looked at in the separate OutputPathProblem step. A caller has to run both, in this
    // order.
    ASSERT_TRUE(r.options) << row.args.back() << ": " << r.error;
    const std::string problem = app::OutputPathProblem(*r.options);
    if (row.problem) EXPECT_NE(problem.find(row.problem), std::string::npos) << row.args.back() << ": got " << problem;
    else EXPECT_EQ(problem, "") << row.args.back();
  }
  std::vector<std::string> left;
  // Walks into subfolders, so a stray `new/deeper` would add two names and a stray `s.json` one.
  for (const auto& entry : fs::recursive_directory_iterator(dir)) left.push_back(entry.path().filename().string());
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"file", "folder"}));
  fs::remove_all(dir);
}

// The analytics file is the one given, else the one beside the store in use.
TEST(Cli, AnalyticsGoBesideTheStoreInUse) {
  // The folder of the store decides: `/tmp/run/p.sqlite3` gives `/tmp/run/analytics.jsonl`, and a
  // bare `p.sqlite3` gives `./analytics.jsonl`, in the current folder. In the last row both
  // options are given and `--analytics` wins.
  const struct {
    std::vector<std::string> args;
    const char* path;
  } rows[] = {
      {{"--headless"}, "/home/player/.local/share/brightfold/analytics.jsonl"},
      {{"--headless", "--prefs", "/tmp/run/p.sqlite3"}, "/tmp/run/analytics.jsonl"},
      {{"--headless", "--prefs", "p.sqlite3"}, "./analytics.jsonl"},
      {{"--headless", "--prefs", "/tmp/run/p.sqlite3", "--analytics", "/tmp/a.jsonl"}, "/tmp/a.jsonl"},
  };
  for (const auto& row : rows) {
    const auto r = P(row.args);
    ASSERT_TRUE(r.options) << r.error;
    // The default path is passed in, so the result does not depend on the home folder of whoever
    // runs the test. It comes back unchanged when neither `--prefs` nor `--analytics` is given.
    EXPECT_EQ(app::AnalyticsPathFor(*r.options, "/home/player/.local/share/brightfold/analytics.jsonl"), row.path);
  }
}

}  // namespace
