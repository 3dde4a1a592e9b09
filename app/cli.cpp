/*
 * Turns the command line into Options, or into one message saying why it is refused. ParseArgs
 * reads the arguments once from left to right, then checks the options against each other, and
 * last settles the mode; the first problem found ends the parse. Usage writes the help text for
 * either program. OutputPathProblem and AnalyticsPathFor work on Options already parsed, the first
 * looking at the disk without creating anything.
 */
#include "app/cli.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <tuple>

#include "engine/compat/std_compat.h"

namespace app {
namespace {

// Succeeds when the whole text is one number: the end pointer must reach the end of the string, so
// "12x" is refused, and a number too large for the type fails through ec. The value in out counts
// only when the result is true.
bool ParseInt(const std::string& s, long long& out) {
  if (s.empty()) return false;
  auto [p, ec] = engine::compat::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  auto [p, ec] = engine::compat::from_chars(s.data(), s.data() + s.size(), out);
  // The number parser also takes "inf" and "nan". They are refused here because a NaN would slip
  // through callers' range tests such as s <= 0 || s > 1e7, where both comparisons are false.
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// access() answers for the process's real user id and changes nothing on disk.
bool Writable(const std::filesystem::path& p) { return ::access(p.c_str(), W_OK) == 0; }

// Why `flag`'s file `path` cannot be written, without creating it; empty when it can.
std::string FileProblem(const char* flag, const std::string& path) {
  namespace fs = std::filesystem;
  // The error_code overloads make a failed lookup read as false instead of throwing, so it ends in
  // one of the messages below.
  std::error_code ec;
  const fs::path file(path);
  if (fs::is_directory(file, ec)) return std::string(flag) + " wants a file, and '" + path + "' is a folder";
  // A bare name such as "out.json" has an empty parent path, which is not a directory to the file
  // system; "." stands in for it, so files in the current folder are accepted.
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (!fs::is_directory(dir, ec))
    return std::string(flag) + " wants a file in an existing folder, and '" + dir.string() + "' does not exist";
  // An existing file needs its own write permission, while a new one needs that of the folder it
  // will be created in.
  if (fs::exists(file, ec) ? !Writable(file) : !Writable(dir))
    return std::string(flag) + " wants a file it may write, and '" + path + "' is not writable";
  return {};
}

// Why `flag`'s folder `path` cannot be made or written; empty when it can.
std::string FolderProblem(const char* flag, const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Made absolute so that the climb through the parents can reach the root; a relative path such
  // as "out/a" would run out of parents first.
  fs::path dir = fs::absolute(path, ec);
  if (fs::exists(dir, ec) && !fs::is_directory(dir, ec))
    return std::string(flag) + " wants a folder, and '" + path + "' is a file";
  while (!fs::exists(dir, ec) && dir.has_parent_path() && dir.parent_path() != dir) dir = dir.parent_path();
  // By now dir is the nearest ancestor that exists, or the path itself. For "/data/x/y" with only
  // "/data" present, "/data" is tested. A file in the middle of the path also stops the climb and
  // is refused here.
  if (!fs::is_directory(dir, ec))
    return std::string(flag) + " wants a folder it may make, and '" + dir.string() + "' is a file";
  // Missing folders would be made inside this one, so its permission is the one that counts.
  if (!Writable(dir)) return std::string(flag) + " wants a folder it may write, and '" + dir.string() + "' is not writable";
  return {};
}

// "D@5" (a letter or digit key, then the seconds of play): the key's code and the time.
bool ParseKeyPress(const std::string& v, int& key, double& at) {
  const std::size_t sep = v.find('@');
  // Requiring the "@" at position 1 enforces a key of exactly one character and makes substr(2)
  // valid: "D@" yields an empty string, which ParseDouble refuses. The key and time are meant to
  // be read only after a true result, as the time may be set before the key is refused.
  if (sep != 1 || !ParseDouble(v.substr(2), at) || at < 0) return false;
  const char c = v[0];
  // Upper-case letters are folded to lower case, so "D@5" and "d@5" name the same key: 'D' - 'A'
  // is 3, and 3 + 'a' is 'd'.
  if (c >= 'a' && c <= 'z') key = c;
  else if (c >= 'A' && c <= 'Z') key = c - 'A' + 'a';
  else if (c >= '0' && c <= '9') key = c;
  else return false;
  return true;
}

}  // namespace

std::string OutputPathProblem(const Options& o) {
  // The paths that a run writes to. The --replay file is missing from the list because it is read,
  // not written.
  const std::pair<const char*, const std::string*> files[] = {
      {"--summary-json", &o.summaryJsonPath}, {"--record", &o.recordPath}, {"--analytics", &o.analyticsPath}};
  for (const auto& [flag, path] : files)
    if (!path->empty())
      if (std::string problem = FileProblem(flag, *path); !problem.empty()) return problem;
  // Tested for report alone, since ParseArgs refuses --out in other modes.
  if (o.mode == Mode::Report && !o.reportDir.empty()) return FolderProblem("--out", o.reportDir);
  return {};
}

// An explicit path wins, then the folder of an explicit preference store, then the default. A
// store at "run1/p.db" gives "run1/analytics.jsonl", and a bare "p.db" gives "./analytics.jsonl".
std::string AnalyticsPathFor(const Options& o, const std::string& defaultPath) {
  if (!o.analyticsPath.empty()) return o.analyticsPath;
  if (o.prefsPath.empty()) return defaultPath;
  const std::filesystem::path store(o.prefsPath);
  return ((store.has_parent_path() ? store.parent_path() : std::filesystem::path(".")) / "analytics.jsonl").string();
}

// The text is kept in step with ParseArgs by hand: an option added or changed there needs its
// entry here, in the windowed part if the headless program refuses it.
std::string Usage(bool windowed) {
  const std::string self = windowed ? "brightfold" : "brightfold-headless";
  std::string u = "usage: " + self + " [options]\n";
  // One form a row: what it does from column 38, or on the next line when the form is longer.
  auto row = [&u](const std::string& form, const char* what) {
    u += "  " + form;
    // Two leading spaces plus the form plus the padding make 38 columns. A form of 34 characters
    // still gets two spaces between it and its text; from 35 on, the text moves to a new line.
    u += form.size() < 35 ? std::string(36 - form.size(), ' ') : "\n" + std::string(38, ' ');
    u += what;
    u += '\n';
  };
  if (windowed) {
    row("brightfold [--gizmos] [--dev-panel] [--autoplay]", "play in a window (540 x 960; F3 shows / hides gizmos)");
    row("brightfold --record FILE [--autoplay] [--dev-panel] [--gizmos] [--seed N] [--prefs PATH]",
        "play at a fixed 1/60 s a frame; FILE is written when the window closes");
    row("brightfold --replay FILE [--gizmos] [--prefs PATH]",
        "play FILE back in the window at its own frame time, then close");
  } else {
    u += "  (the game's simulation, the balance report and the content tools; `brightfold` plays on screen)\n";
  }
  // The line breaks inside this form count towards its length, so its description lands on a line
  // of its own.
  row(self + " --headless [--autoplay] [--levels N] [--frames N | --seconds S] [--seed N]\n"
             "                       [--prefs PATH] [--content DIR] [--analytics PATH] [--summary-json PATH]\n"
             "                       [--record FILE | --replay FILE]",
      windowed ? "the play bot plays without a window and prints what it does"
               : "the play bot plays the simulation and prints what it does");
  if (windowed)
    row("brightfold --screenshot FILE.png [--seconds S] [--autoplay] [--gizmos] [--dev-panel] [--open-settings] [--splash] [--start-play]\n"
        "                       [--upgrade-pop-ups] [--window-size WxH] [--content DIR] [--prefs PATH]",
        "render a frame after S seconds of play into a PNG");
  row(self + " report --levels N --out DIR [--seed N] [--content DIR]",
      "let the play bot play N levels on a store of its own and write their balance as CSV and PNG plots");
  row(self + " validate [DIR]", "check every asset and template of a content directory");
  row(self + " setup-hashes TEMPLATE [DIR]", "number the save hashes of a template's saveables and rewrite its file");
  row(self + " --version", "print the version");
  row(self + " --help", "show this text");
  u += "options:\n"
       "  --frames N      frames to run headless (N >= 1, stepped at 1/60 s)\n"
       "  --seconds S     seconds of play (S > 0)\n"
       "  --seed N        seed of the random generator and of the bot's choices (non-negative integer)\n"
       "  --autoplay      the play bot plays: it earns, buys plots and wins levels through the joystick\n";
  u += windowed ? "                  (always so in --headless; in the window and --screenshot when asked)\n"
                : "                  (always so in --headless)\n";
  u += "  --levels N      the bot stops once it has won N levels (N >= 1); without --frames or\n"
       "                  --seconds the run lasts until then, or until a level makes no progress\n"
       "  --summary-json PATH\n"
       "                  headless: write the bot's figures of every level there (JSON)\n";
  // Each branch is a single statement made of adjacent string literals. A semicolon between them
  // would end the branch early and separate the else from its if.
  if (windowed)
    u += "  --record FILE   write the seed, the content version and every frame's input there (headless:\n"
         "                  the bot's; in the window: yours, or the bot's with --autoplay). The window then\n"
         "                  steps exactly 1/60 s a frame and shows the 1080 x 1920 screen of a headless run\n"
         "                  scaled, so the recording plays back the same with or without a window\n"
         "  --replay FILE   play the input recorded in FILE (its seed, its frame time, its frames) instead of\n"
         "                  the bot, headless or in the window (there the mouse and keys do not play; the\n"
         "                  window closes when the recording ends)\n";
  else
    u += "  --record FILE   headless: write the seed, the content version and every frame's input there\n"
         "  --replay FILE   headless: play the input recorded in FILE (its seed and its frames) instead of\n"
         "                  the bot\n";
  // Continues the --replay entry with which both branches above end, so it has to follow them
  // directly.
  u += "                  Replay on the store the recorded run started from (a fresh --prefs for a run\n"
       "                  recorded on one) to get its store and analytics events again; a damaged file or\n"
       "                  one recorded on other content is refused\n";
  if (windowed)
    u += "  --gizmos        show editor gizmos (window and --screenshot)\n"
         "  --dev-panel     open the developer panel at the start (window and --screenshot; in play: three\n"
         "                  fingers or the D key)\n"
         "  --press-key KEY@S\n"
         "                  press and release a letter or digit key after S seconds of play, as D@5 for\n"
         "                  the developer panel (window and --screenshot; may be given more than once)\n"
         "  --open-settings open the settings pop-up at the start (window and --screenshot)\n"
         "  --splash        start with the cover of a level change, which then resets the level\n"
         "                  (window and --screenshot; fully covered from 0.35 s to 0.55 s)\n"
         "  --start-play    tap once at the start, which starts play, then give no input (window and\n"
         "                  --screenshot: the idle player's guide shows after 3 s)\n"
         "  --upgrade-pop-ups\n"
         "                  play level 2 on the store given, the character put at its first producer with\n"
         "                  the balance at the cheaper upgrade's price: one pop-up affordable, one not\n"
         "                  (window and --screenshot)\n"
         "  --window-size WxH\n"
         "                  the window's or the screenshot's size in pixels (default 540x960); one wider than\n"
         "                  9:16 shows the game at full height with a hint to turn the phone beside it\n";
  u += "  --demo          run the engine's demo scene instead of the game\n"
       "  --prefs PATH    preference store file (default: $XDG_DATA_HOME/brightfold/prefs.sqlite3)\n"
       "  --content DIR   content directory (default: the installed content/)\n"
       "  --analytics PATH\n"
       "                  file the analytics events are appended to, one JSON object a line\n"
       "                  (default: analytics.jsonl beside the preference store in use)\n";
  return u;
}

// On failure the result holds no options, just the message; on success it holds the options and an
// empty message. The windowed argument tells which of the two programs is asking, as they accept
// different flags.
ParseResult ParseArgs(const std::vector<std::string>& args, bool windowed) {
  Options o;
  // These are only noted during the loop and weighed against each other after it, because flags
  // may come in any order.
  bool headless = false, screenshot = false, validate = false, setupHashes = false, report = false;
  auto fail = [](std::string msg) { return ParseResult{std::nullopt, std::move(msg)}; };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The flag's value: the next argument, unless the arguments end or the next is a flag itself.
    auto value = [&]() -> const std::string* {
      // Moving i past the value keeps the loop from reading it as an argument of its own. Just a
      // leading "--" marks a flag, so "-3" is returned as a value and refused by the number check
      // of the flag it follows. An empty string is returned as well, which is why path flags test
      // for it.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return nullptr;
      return &args[++i];
    };
    // What a flag's missing or empty value is refused with.
    auto needs = [&](const char* what) { return fail(a + " needs " + what); };
    if (a == "--help" || a == "-h") {
      // Help and version return at once, so nothing after them is looked at. A bad argument before
      // them is still reported first.
      o.mode = Mode::Help;
      return {o, {}};
    } else if (a == "--version") {
      o.mode = Mode::Version;
      return {o, {}};
    } else if (!windowed && (a == "--screenshot" || a == "--gizmos" || a == "--dev-panel" || a == "--open-settings" ||
                             a == "--splash" || a == "--press-key" ||
                             a == "--start-play" || a == "--window-size" || a == "--upgrade-pop-ups")) {
      // This branch has to stay ahead of the branches of the single flags; otherwise the headless
      // program would accept them instead of naming the program they belong to.
      return fail(a + " is an option of brightfold, not of brightfold-headless");
    } else if (a == "--dev-panel") {
      o.devPanel = true;
    } else if (a == "--press-key") {
      const std::string* v = value();
      int key = 0;
      double at = 0;
      if (!v) return needs("a key and a time, KEY@SECONDS");
      if (!ParseKeyPress(*v, key, at))
        return fail("--press-key wants a letter or digit key and the seconds of play, as D@5, got '" + *v + "'");
      // Stored as time first, then key, the reverse of the form on the command line. Repeated
      // flags add up in the order given and are not sorted here.
      o.keyPresses.emplace_back(at, key);
    } else if (a == "--open-settings") {
      o.openSettings = true;
    } else if (a == "--splash") {
      o.splash = true;
    } else if (a == "--start-play") {
      o.startPlay = true;
    } else if (a == "--upgrade-pop-ups") {
      o.upgradePopUps = true;
    } else if (a == "--window-size") {
      const std::string* v = value();
      if (!v) return needs("a size, WIDTHxHEIGHT");
      // Split at the first "x": "540x960" gives 540 and 960. In "1x2x3" the second part is "2x3",
      // which ParseInt refuses.
      const std::size_t x = v->find('x');
      long long w = 0, h = 0;
      if (x == std::string::npos || !ParseInt(v->substr(0, x), w) || !ParseInt(v->substr(x + 1), h) || w < 64 ||
          h < 64 || w > 8192 || h > 8192)
        return fail("--window-size expects WIDTHxHEIGHT in pixels, each from 64 to 8192, got '" + *v + "'");
      // The limits of 64 and 8192 checked above make both casts to int lossless.
      o.windowWidth = static_cast<int>(w);
      o.windowHeight = static_cast<int>(h);
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--levels") {
      const std::string* v = value();
      long long n = 0;
      if (!v) return needs("a number");
      // Read as long long and bounded before the cast, so a huge number is refused instead of
      // being cut down to an int.
      if (!ParseInt(*v, n) || n < 1 || n > 1000000)
        return fail("--levels wants a whole number of levels of at least 1, got '" + *v + "'");
      o.levels = static_cast<int>(n);
    } else if (a == "--record" || a == "--replay") {
      const std::string* v = value();
      // An empty path is refused because the checks after the loop take an empty string to mean
      // that the flag was not given; it would otherwise be ignored without a word.
      if (!v || v->empty()) return needs("a file path");
      (a == "--record" ? o.recordPath : o.replayPath) = *v;
    } else if (a == "--summary-json") {
      const std::string* v = value();
      if (!v || v->empty()) return needs("a file path");
      o.summaryJsonPath = *v;
    } else if (a == "report" && i == 0) {
      // A command word counts in first place only. Further on, "report" ends in the
      // unknown-argument message.
      report = true;
    } else if (a == "--out") {
      const std::string* v = value();
      if (!v || v->empty()) return needs("a directory");
      o.reportDir = *v;
    } else if (a == "validate" && i == 0) {
      validate = true;
      // The directory is optional: when the next argument is a flag or there is none, validateDir
      // keeps its initial value.
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.validateDir = args[++i];
    } else if (a == "setup-hashes" && i == 0) {
      setupHashes = true;
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
        return fail("setup-hashes needs a template name or path");
      o.setupTemplate = args[++i];
      // The second, optional word goes into validateDir, the same field that validate uses for its
      // content directory.
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.validateDir = args[++i];
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--frames") {
      const std::string* v = value();
      long long n = 0;
      if (!v) return needs("a number");
      if (!ParseInt(*v, n) || n < 1 || n > 100000000)
        return fail("--frames wants a whole number of frames of at least 1, got '" + *v + "'");
      o.frames = static_cast<int>(n);
    } else if (a == "--seconds") {
      const std::string* v = value();
      double s = 0;
      if (!v) return needs("a number");
      if (!ParseDouble(*v, s) || s <= 0 || s > 1e7)
        return fail("--seconds wants a positive number of seconds, got '" + *v + "'");
      o.seconds = s;
    } else if (a == "--seed") {
      // A negative seed ("-3") is a value, not a flag: it is read here to be refused by name.
      const std::string* v = i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0 ? &args[++i] : nullptr;
      long long n = 0;
      if (!v) return needs("a number");
      if (!ParseInt(*v, n) || n < 0) return fail("--seed wants a non-negative whole number, got '" + *v + "'");
      // The parser reads a signed number, so the largest seed accepted is that of long long, even
      // though the field is unsigned.
      o.seed = static_cast<std::uint64_t>(n);
      // Remembered separately because the value alone cannot show whether a seed was typed; the
      // --replay and validate checks below need to know.
      o.seedGiven = true;
    } else if (a == "--prefs") {
      const std::string* v = value();
      if (!v || v->empty()) return needs("a file path");
      o.prefsPath = *v;
    } else if (a == "--analytics") {
      const std::string* v = value();
      if (!v || v->empty()) return needs("a file path");
      o.analyticsPath = *v;
    } else if (a == "--content") {
      const std::string* v = value();
      if (!v || v->empty()) return needs("a directory");
      o.contentDir = *v;
    } else if (a == "--gizmos") {
      o.gizmos = true;
    } else if (a == "--screenshot") {
      const std::string* v = value();
      if (!v || v->empty()) return needs("the PNG file to write");
      o.screenshotPath = *v;
      screenshot = true;
    } else {
      return fail("unknown argument '" + a + "'");
    }
  }
  // Counts the flags that are set and refuses more than one.
  if ((headless ? 1 : 0) + (screenshot ? 1 : 0) + (validate ? 1 : 0) > 1)
    return fail("choose one of --headless, --screenshot and validate");
  if (o.gizmos && (headless || validate || setupHashes)) return fail("--gizmos needs a window or --screenshot");
  if (o.devPanel && (headless || validate || setupHashes)) return fail("--dev-panel needs a window or --screenshot");
  if (!o.keyPresses.empty() && (headless || validate || setupHashes)) return fail("--press-key needs a window or --screenshot");
  // The two options share their rules, so they are checked in one loop, and the first one that
  // breaks a rule is named in the message. The demo is tested first, which gives it the more
  // specific answer.
  for (const auto& [on, name, what] : {std::tuple{o.openSettings, "--open-settings", "settings"},
                                       std::tuple{o.splash, "--splash", "level-change cover"}}) {
    if (!on) continue;
    if (o.demo) return fail(std::string(name) + " opens the game's " + what + ", not the engine demo's");
    if (headless || validate || setupHashes) return fail(std::string(name) + " needs a window or --screenshot");
  }
  // Zero means "not given" here and below: the loop accepts no frame count under 1 and no seconds
  // of 0 or less.
  if (o.frames > 0 && o.seconds > 0) return fail("give either --frames or --seconds, not both");
  // Settled and returned before the general checks, since the rule further down that --levels
  // needs --headless would refuse every report.
  if (report) {
    if (o.reportDir.empty() || o.levels < 1) return fail("report needs --levels N and --out DIR");
    if (headless || screenshot || o.frames > 0 || o.seconds > 0 || !o.prefsPath.empty() || !o.recordPath.empty() ||
        !o.replayPath.empty() || !o.summaryJsonPath.empty() || o.demo || o.autoplay)
      return fail("report takes only --levels, --out, --seed and --content");
    o.mode = Mode::Report;
    return {o, {}};
  }
  if (!o.reportDir.empty()) return fail("--out belongs to report");
  // At this point autoplay still holds what the user typed. That is why "--headless --demo"
  // passes: the automatic setting comes later and leaves the demo out.
  if (o.autoplay && (validate || setupHashes || o.demo))
    return fail(o.demo ? "--autoplay plays the game, not the engine demo" : "--autoplay needs a game run");
  if (!o.recordPath.empty() || !o.replayPath.empty()) {
    // With both flags given, the messages in this block name --record; if none applies, the check
    // after the block refuses the pair.
    const std::string name = o.recordPath.empty() ? "--replay" : "--record";
    if (!windowed && !headless) return fail(name + " needs --headless");
    if (screenshot || validate || setupHashes)
      return fail(name + (windowed ? " needs --headless or the window" : " needs --headless"));
    if (o.demo) return fail(name + " plays the game, not the engine demo");
  }
  if (!o.recordPath.empty() && !o.replayPath.empty()) return fail("give either --record or --replay, not both");
  if (!o.replayPath.empty() && (o.frames > 0 || o.seconds > 0 || o.levels > 0 || o.seedGiven))
    return fail("--replay plays the recorded frames with the recorded seed: leave out --frames, --seconds, --levels and --seed");
  // In the window, what the recorded input did is all that plays: no bot, no key or pop-up of
  // the program's own at the start.
  if (!o.replayPath.empty() && (o.autoplay || o.devPanel || o.openSettings || o.splash || !o.keyPresses.empty()) && !headless)
    return fail("--replay plays the recorded input only: leave out --autoplay, --dev-panel, --press-key, --open-settings and --splash");
  // A recording keeps input only; these open their screens by other means.
  if (!o.recordPath.empty() && (o.openSettings || o.splash))
    return fail(std::string(o.openSettings ? "--open-settings" : "--splash") +
                " starts the game in a way a recording does not keep: leave it out of --record");
  if ((o.levels > 0 || !o.summaryJsonPath.empty()) && !headless)
    return fail(std::string(o.levels > 0 ? "--levels" : "--summary-json") + " needs --headless");
  // Set after the checks that read autoplay as the user's own choice; set earlier, it would make a
  // headless demo fail. It covers each headless game run, one with --replay included.
  if (headless && !o.demo) o.autoplay = true;
  // The mode is chosen from here on, with the content tools first, then the screenshot, then the
  // headless run. What remains was started without any of them.
  if (validate || setupHashes) {
    if (o.frames > 0 || o.seconds > 0 || o.seedGiven || !o.prefsPath.empty() || !o.analyticsPath.empty() || o.demo)
      return fail(std::string(validate ? "validate" : "setup-hashes") + " takes only a content directory");
    o.mode = validate ? Mode::Validate : Mode::SetupHashes;
  } else if (screenshot) {
    if (o.frames > 0) return fail("--screenshot takes --seconds, not --frames");
    o.mode = Mode::Screenshot;
  } else if (headless) {
    o.mode = Mode::Headless;
  } else if (o.frames > 0 || o.seconds > 0) {
    // Without a mode flag, a limit on frames or seconds has no run to apply to, so it is refused
    // instead of being ignored.
    return fail(windowed ? "--frames and --seconds need --headless or --screenshot" : "--frames and --seconds need --headless");
  } else if (!windowed) {
    // The headless program has no window to fall back on, so even --demo alone ends here.
    return fail("nothing to run: give --headless, report, validate or setup-hashes");
  }
  // A plain windowed start arrives here without a mode having been assigned, so it runs in the one
  // Options starts with.
  return {o, {}};
}

}  // namespace app
