#include "report/balance_report.h"

#include <plplot.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "bot/play_bot.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "game/scene/game_scene.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1000, kHeight = 640;

// The palette of the plots: index 0 the white background, 1 the black frame and text, then one
// colour per line.
void SetPalette() {
  plscol0(0, 255, 255, 255);
  plscol0(1, 20, 20, 20);
  const int colours[][3] = {{31, 119, 180}, {255, 127, 14}, {44, 160, 44}, {214, 39, 40},  {148, 103, 189},
                            {140, 86, 75},  {227, 119, 194}, {127, 127, 127}, {188, 189, 34}, {23, 190, 207}};
  for (int i = 0; i < 10; ++i) plscol0(2 + i, colours[i][0], colours[i][1], colours[i][2]);
  plscol0(12, 200, 230, 200);  // the target band
}

// One PNG: a fresh PLplot stream with Cairo's PNG device, drawn by `draw`, then closed.
template <class Draw>
void Plot(const fs::path& file, Draw draw) {
  PLINT stream = 0;
  plmkstrm(&stream);
  plsdev("pngcairo");
  plsfnam(file.c_str());
  plspage(0, 0, kWidth, kHeight, 0, 0);
  SetPalette();
  plinit();
  plcol0(1);
  draw();
  plend1();
}

void Legend(const std::vector<std::string>& names, const std::vector<PLINT>& colours, const std::vector<PLINT>& styles) {
  const PLINT n = static_cast<PLINT>(names.size());
  std::vector<const char*> text;
  for (const std::string& s : names) text.push_back(s.c_str());
  std::vector<PLINT> opts(names.size(), PL_LEGEND_LINE), textColours(names.size(), 1);
  std::vector<PLFLT> widths(names.size(), 2.0);
  PLFLT w = 0, h = 0;
  pllegend(&w, &h, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX, PL_POSITION_TOP | PL_POSITION_LEFT | PL_POSITION_INSIDE,
           0.02, 0.02, 0.08, 0, 1, 1, 0, 0, n, opts.data(), 1.0, 0.9, 1.8, 0.0, textColours.data(), text.data(), nullptr,
           nullptr, nullptr, nullptr, colours.data(), styles.data(), widths.data(), nullptr, nullptr, nullptr, nullptr);
}

std::string Bar(int done, int total) {
  constexpr int kCells = 30;
  const int filled = total > 0 ? std::min(kCells, done * kCells / total) : 0;
  return "[" + std::string(static_cast<std::size_t>(filled), '#') + std::string(static_cast<std::size_t>(kCells - filled), '.') + "]";
}

}  // namespace

int RunBalanceReport(const ReportOptions& o, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  fs::create_directories(o.outDir, ec);
  if (ec || !fs::is_directory(o.outDir)) {
    err << "brightfold: the report directory " << o.outDir << " cannot be made: " << ec.message() << "\n";
    return 1;
  }
  // A store of the report's own, fresh every time: the player's progress is never touched.
  const fs::path store = fs::path(o.outDir) / "report.sqlite3";
  for (const char* suffix : {"", "-wal", "-shm", ".lock"}) fs::remove(store.string() + suffix, ec);
  try {
    engine::Prefs::Open(store.string());
  } catch (const std::exception& e) {
    err << "brightfold: " << e.what() << "\n";
    return 1;
  }
  std::ofstream transcript(fs::path(o.outDir) / "transcript.txt");
  int status = 0;
  std::vector<LevelRun> levels;
  {
    engine::EngineConfig cfg;
    cfg.seed = o.seed;
    engine::Engine engine(cfg);
    StartFramework();
    PlayBotOptions bot;
    bot.levels = o.levels;
    bot.seed = o.seed;
    bot.goalLines = false;
    bot.progressLines = false;
    bot.sampleSeconds = 1.0;
    StartPlayBot(engine, transcript, bot);
    if (!Brightfold::LoadGameScene()) {
      err << "brightfold: the game scene could not be built from the content\n";
      return 1;
    }
    constexpr long long kMaxFrames = 60LL * 60 * 60 * 10;  // ten hours of play
    auto lastLine = std::chrono::steady_clock::now();
    for (long long f = 1; f <= kMaxFrames && BotState() == PlayBotState::Playing; ++f) {
      engine.Step(1.f / 60.f);
      const bool due = o.terminal ? f % 600 == 0
                                  : std::chrono::steady_clock::now() - lastLine >= std::chrono::duration<double>(o.progressSeconds);
      if (!due) continue;
      lastLine = std::chrono::steady_clock::now();
      if (o.terminal) err << "\r" << Bar(BotReport().wins, o.levels) << " ";
      else err << "brightfold report: ";
      err << "level " << std::min(BotReport().wins + 1, o.levels) << " of " << o.levels << ", "
          << static_cast<long long>(engine::Time::time()) << " s of play" << (o.terminal ? "" : "\n") << std::flush;
    }
    if (o.terminal) err << "\r" << Bar(BotReport().wins, o.levels) << " ";
    else err << "brightfold report: ";
    err << BotReport().wins << " of " << o.levels << " levels won, " << static_cast<long long>(engine::Time::time())
        << " s of play\n";
    if (BotState() == PlayBotState::Stuck) {
      err << "brightfold: " << StuckReason() << "\n";
      status = 1;
    }
    engine.NotifyQuit();
    levels = BotReport().levels;
  }
  engine::Prefs::Close();
  // The last entry is the level the bot stopped on (its reset came after the last win).
  while (!levels.empty() && !levels.back().won && status == 0) levels.pop_back();

  std::ofstream csv(fs::path(o.outDir) / "levels.csv");
  csv << "level,template,seconds,coins_earned,coins_spent,places,upgrades,won,in_band\n";
  for (const LevelRun& l : levels)
    csv << l.number << "," << l.levelTemplate << "," << l.seconds << "," << l.coinsEarned << "," << l.coinsSpent << ","
        << l.placesBought << "," << l.upgradesBought << "," << (l.won ? 1 : 0) << ","
        << (l.seconds >= o.bandFrom && l.seconds <= o.bandTo ? 1 : 0) << "\n";
  std::ofstream samples(fs::path(o.outDir) / "samples.csv");
  samples << "level,t,coins,places,upgrades\n";
  for (const LevelRun& l : levels)
    for (const LevelSample& s : l.samples)
      samples << l.number << "," << s.t << "," << s.coins << "," << s.placesBought << "," << s.upgradesBought << "\n";
  if (!csv || !samples) {
    err << "brightfold: the report's CSV files cannot be written in " << o.outDir << "\n";
    return 1;
  }
  if (levels.empty()) {
    err << "brightfold: no level was played, nothing to draw\n";
    return 1;
  }

  double longest = 1.0, richest = 1.0;
  for (const LevelRun& l : levels)
    for (const LevelSample& s : l.samples) {
      longest = std::max(longest, s.t);
      richest = std::max(richest, static_cast<double>(s.coins));
    }
  Plot(fs::path(o.outDir) / "coins.png", [&] {
    plenv(0, longest * 1.05, 0, richest * 1.15, 0, 0);
    pllab("seconds of play on the level", "coins held", "Coins over time, per level");
    std::vector<std::string> names;
    std::vector<PLINT> colours, styles;
    for (std::size_t i = 0; i < levels.size(); ++i) {
      std::vector<PLFLT> x, y;
      for (const LevelSample& s : levels[i].samples) {
        x.push_back(s.t);
        y.push_back(s.coins);
      }
      const PLINT colour = 2 + static_cast<PLINT>(i % 10);
      plcol0(colour);
      plwidth(2);
      if (!x.empty()) plline(static_cast<PLINT>(x.size()), x.data(), y.data());
      names.push_back("level " + std::to_string(levels[i].number) + " (" + levels[i].levelTemplate + ")");
      colours.push_back(colour);
      styles.push_back(1);
    }
    plcol0(1);
    Legend(names, colours, styles);
  });

  Plot(fs::path(o.outDir) / "time_per_level.png", [&] {
    double top = o.bandTo * 1.2;
    for (const LevelRun& l : levels) top = std::max(top, l.seconds * 1.1);
    const double first = levels.front().number - 0.5, last = levels.back().number + 0.5;
    plenv(first, last, 0, top, 0, 0);
    pllab("level", "seconds of play", "Time per level against the target band");
    PLFLT bx[] = {first, last, last, first}, by[] = {o.bandFrom, o.bandFrom, o.bandTo, o.bandTo};
    plcol0(12);
    plfill(4, bx, by);
    std::vector<PLFLT> x, y;
    for (const LevelRun& l : levels) {
      x.push_back(l.number);
      y.push_back(l.seconds);
    }
    plcol0(2);
    plwidth(2);
    plline(static_cast<PLINT>(x.size()), x.data(), y.data());
    plpoin(static_cast<PLINT>(x.size()), x.data(), y.data(), 17);
    plcol0(1);
    plbox("bcnst", 1.0, 0, "bcnstv", 0, 0);  // the frame again, over the band
    Legend({"seconds per level", "target band"}, {2, 12}, {1, 1});
  });

  Plot(fs::path(o.outDir) / "purchases.png", [&] {
    std::vector<PLFLT> t, places, upgrades;
    double offset = 0.0;
    int placesSoFar = 0, upgradesSoFar = 0;
    for (const LevelRun& l : levels) {
      for (const LevelSample& s : l.samples) {
        t.push_back(offset + s.t);
        places.push_back(placesSoFar + s.placesBought);
        upgrades.push_back(upgradesSoFar + s.upgradesBought);
      }
      offset += l.seconds;
      placesSoFar += l.placesBought;
      upgradesSoFar += l.upgradesBought;
    }
    const double most = std::max<double>(1.0, std::max(placesSoFar, upgradesSoFar));
    plenv(0, std::max(1.0, offset) * 1.02, 0, most * 1.15, 0, 0);
    pllab("seconds of play (all levels)", "bought so far", "Places and upgrades bought over time");
    plwidth(2);
    plcol0(3);
    if (!t.empty()) plline(static_cast<PLINT>(t.size()), t.data(), places.data());
    plcol0(4);
    pllsty(2);
    if (!t.empty()) plline(static_cast<PLINT>(t.size()), t.data(), upgrades.data());
    pllsty(1);
    plcol0(1);
    Legend({"places", "upgrades"}, {3, 4}, {1, 2});
  });

  out << "brightfold report: " << levels.size() << " levels, figures in " << o.outDir
      << " (levels.csv, samples.csv, coins.png, time_per_level.png, purchases.png)\n";
  for (const LevelRun& l : levels) {
    char line[160];
    std::snprintf(line, sizeof line, "  level %d (%s): %.0f s%s, %lld coins earned, %d places and %d upgrades bought\n",
                  l.number, l.levelTemplate.c_str(), l.seconds,
                  l.seconds >= o.bandFrom && l.seconds <= o.bandTo ? "" : " (outside the target band)", l.coinsEarned,
                  l.placesBought, l.upgradesBought);
    out << line;
  }
  return status;
}

}  // namespace app
