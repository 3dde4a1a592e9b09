#pragma once
// Command line of the brightfold program.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

enum class Mode { Window, Headless, Screenshot, Validate, SetupHashes, Report, Help, Version };

struct Options {
  Mode mode = Mode::Window;
  int frames = -1;        // headless: number of frames to run (-1: not given)
  double seconds = -1.0;  // headless / screenshot: seconds of play (-1: not given)
  std::uint64_t seed = 0x5eed;
  bool seedGiven = false;
  bool gizmos = false;        // window / screenshot: draw editor gizmos
  bool demo = false;          // run the engine's demo scene instead of the game
  bool devPanel = false;      // window / screenshot: open the developer panel at the start
  bool openSettings = false;  // window / screenshot: open the settings pop-up at the start
  bool splash = false;        // window / screenshot: start with the cover of a level change
  bool startPlay = false;     // window / screenshot: one tap starts play, then the player stands still
  bool upgradePopUps = false;  // window / screenshot: level 2 at a producer, coins for one of its two upgrades
  int windowWidth = 0, windowHeight = 0;  // window / screenshot: the size in pixels (0: 540 x 960)
  bool autoplay = false;      // the play bot plays (always so in --headless)
  // window / screenshot: keys pressed and released at a time of play (seconds, key code)
  std::vector<std::pair<double, int>> keyPresses;
  int levels = -1;            // the bot stops after winning this many levels (-1: no limit)
  std::string summaryJsonPath;  // headless: the bot's figures of every level, as JSON
  std::string recordPath;       // headless / window: write the run's seed, content version and input there
  std::string replayPath;       // headless / window: play the input recorded there instead of the bot
  std::string reportDir;        // report: where the figures and plots go
  std::string prefsPath;      // empty: the default location in the user's data directory
  std::string analyticsPath;  // analytics events as JSON lines; empty: beside the default store
  std::string contentDir;     // empty: the built-in content directory
  std::string screenshotPath;
  std::string validateDir;    // validate / setup-hashes: the content directory (empty: built-in)
  std::string setupTemplate;  // setup-hashes: the template whose saveables get their hashes
};

struct ParseResult {
  std::optional<Options> options;
  std::string error;  // set when options is empty
};

// `windowed`: the program has a window (brightfold); without one (brightfold-headless) the
// window-only options are refused and the usage leaves them out.
ParseResult ParseArgs(const std::vector<std::string>& args, bool windowed = true);
std::string Usage(bool windowed = true);

// The first output path of `o` that cannot be written (--summary-json, --record, --analytics,
// report's --out), as one line naming its flag; empty when all can. Creates nothing: a file's
// folder must exist already, the report's folder (or the nearest folder above it) be writable.
std::string OutputPathProblem(const Options& o);

// Where a game run appends its analytics events: --analytics PATH; else analytics.jsonl beside the
// store in use: beside --prefs PATH when given, or `defaultPath` (beside the default store).
std::string AnalyticsPathFor(const Options& o, const std::string& defaultPath);

}  // namespace app
