#include "app/cli.h"

#include <cmath>

#include "engine/compat/std_compat.h"

namespace app {
namespace {

bool ParseInt(const std::string& s, long long& out) {
  if (s.empty()) return false;
  auto [p, ec] = engine::compat::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  auto [p, ec] = engine::compat::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

const char* Usage() {
  return "usage: brightfold [options]\n"
         "  brightfold [--gizmos]               play in a window (540 x 960; F3 shows / hides gizmos)\n"
         "  brightfold --headless [--frames N | --seconds S] [--seed N] [--prefs PATH] [--content DIR]\n"
         "                       [--analytics PATH]\n"
         "                                      run the simulation without a window and print what it does\n"
         "  brightfold --screenshot FILE.png [--seconds S] [--gizmos] [--content DIR] [--prefs PATH]\n"
         "                                      render a frame after S seconds of play into a PNG\n"
         "  brightfold validate [DIR]           check every asset and template of a content directory\n"
         "  brightfold setup-hashes TEMPLATE [DIR]\n"
         "                                      number the save hashes of a template's saveables and rewrite its file\n"
         "  brightfold --help                   show this text\n"
         "options:\n"
         "  --frames N      frames to run headless (N >= 1, stepped at 1/60 s)\n"
         "  --seconds S     seconds of play (S > 0)\n"
         "  --seed N        seed of the random generator (non-negative integer)\n"
         "  --gizmos        show editor gizmos (window and --screenshot)\n"
         "  --demo          run the engine's demo scene instead of the game\n"
         "  --prefs PATH    preference store file (default: $XDG_DATA_HOME/brightfold/prefs.sqlite3)\n"
         "  --content DIR   content directory (default: the installed content/)\n"
         "  --analytics PATH\n"
         "                  file the analytics events are appended to, one JSON object a line\n"
         "                  (default: analytics.jsonl beside the default preference store)\n";
}

ParseResult ParseArgs(const std::vector<std::string>& args) {
  Options o;
  bool headless = false, screenshot = false, validate = false, setupHashes = false;
  auto fail = [](std::string msg) { return ParseResult{std::nullopt, std::move(msg)}; };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) return nullptr;
      (void)what;
      return &args[++i];
    };
    if (a == "--help" || a == "-h") {
      o.mode = Mode::Help;
      return {o, {}};
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "validate" && i == 0) {
      validate = true;
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.validateDir = args[++i];
    } else if (a == "setup-hashes" && i == 0) {
      setupHashes = true;
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
        return fail("setup-hashes expects a template name or path");
      o.setupTemplate = args[++i];
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.validateDir = args[++i];
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--frames") {
      const std::string* v = value("N");
      long long n = 0;
      if (!v || !ParseInt(*v, n) || n < 1 || n > 100000000)
        return fail("--frames expects a whole number of frames of at least 1, got '" + (v ? *v : std::string()) + "'");
      o.frames = static_cast<int>(n);
    } else if (a == "--seconds") {
      const std::string* v = value("S");
      double s = 0;
      if (!v || !ParseDouble(*v, s) || s <= 0 || s > 1e7)
        return fail("--seconds expects a positive number of seconds, got '" + (v ? *v : std::string()) + "'");
      o.seconds = s;
    } else if (a == "--seed") {
      const std::string* v = value("N");
      long long n = 0;
      if (!v || !ParseInt(*v, n) || n < 0)
        return fail("--seed expects a non-negative integer, got '" + (v ? *v : std::string()) + "'");
      o.seed = static_cast<std::uint64_t>(n);
      o.seedGiven = true;
    } else if (a == "--prefs") {
      const std::string* v = value("PATH");
      if (!v || v->empty()) return fail("--prefs expects a file path");
      o.prefsPath = *v;
    } else if (a == "--analytics") {
      const std::string* v = value("PATH");
      if (!v || v->empty()) return fail("--analytics expects a file path");
      o.analyticsPath = *v;
    } else if (a == "--content") {
      const std::string* v = value("DIR");
      if (!v || v->empty()) return fail("--content expects a directory");
      o.contentDir = *v;
    } else if (a == "--gizmos") {
      o.gizmos = true;
    } else if (a == "--screenshot") {
      const std::string* v = value("FILE");
      if (!v || v->empty()) return fail("--screenshot expects an output PNG path");
      o.screenshotPath = *v;
      screenshot = true;
    } else {
      return fail("unknown argument '" + a + "'");
    }
  }
  if ((headless ? 1 : 0) + (screenshot ? 1 : 0) + (validate ? 1 : 0) > 1)
    return fail("choose one of --headless, --screenshot and validate");
  if (o.gizmos && (headless || validate || setupHashes)) return fail("--gizmos needs a window or --screenshot");
  if (o.frames > 0 && o.seconds > 0) return fail("give either --frames or --seconds, not both");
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
    return fail("--frames and --seconds need --headless or --screenshot");
  }
  return {o, {}};
}

}  // namespace app
