/*
 * Lets the bot play the game at a fixed time step, then writes what it did as two CSV files, four
 * PNG plots and a text summary. RunBalanceReport does this in strict order: it opens a store of
 * its own, runs the engine until the bot stops or the frame limit is reached, copies out the list
 * of levels and closes the store. Everything after that works from this list alone. The plots
 * share PLplot's global current stream, so Plot draws them one at a time, and the colour numbers
 * used throughout are indexes into SetPalette's table.
 */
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
#include "bot/level_pacing.h"
#include "bot/play_bot.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "game/scene/game_scene.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1000, kHeight = 640;
constexpr double kMedianGapLimit = 30.0, kLongestGapLimit = 60.0;  // seconds between purchases

// The palette of the plots: index 0 the white background, 1 the black frame and text, then one
// colour per line.
void SetPalette() {
  // plscol0 acts on the current stream, so this has to run for each new plot, not once per
  // process.
  plscol0(0, 255, 255, 255);
  plscol0(1, 20, 20, 20);
  const int colours[][3] = {{31, 119, 180}, {255, 127, 14}, {44, 160, 44}, {214, 39, 40},  {148, 103, 189},
                            {140, 86, 75},  {227, 119, 194}, {127, 127, 127}, {188, 189, 34}, {23, 190, 207}};
  // Entry i lands on index 2 + i: 2 is blue, 3 orange, 4 green and 5 red. The plots name these
  // indexes directly, and the title of the coins plot calls its dots red, so reordering the table
  // changes what the plots say.
  for (int i = 0; i < 10; ++i) plscol0(2 + i, colours[i][0], colours[i][1], colours[i][2]);
  plscol0(12, 200, 230, 200);  // the target band
  plscol0(13, 150, 150, 150);  // grid lines and secondary text
}

// One PNG: a fresh PLplot stream with Cairo's PNG device, drawn by `draw`, then closed.
template <class Draw>
void Plot(const fs::path& file, Draw draw, int width = kWidth, int height = kHeight) {
  // The device, file name, page size and colours must be set before plinit, which opens the output
  // with them. `draw` runs between plinit and plend1, which finishes the file. Pen colour, width
  // and line style belong to the stream, so what one plot leaves set does not reach the next.
  PLINT stream = 0;
  plmkstrm(&stream);
  plsdev("pngcairo");
  plsfnam(file.c_str());
  plspage(0, 0, width, height, 0, 0);
  SetPalette();
  plinit();
  plcol0(1);
  draw();
  plend1();
}

// The three lists must have the same length: the entry count comes from `names`, and pllegend
// reads that many items from each array.
void Legend(const std::vector<std::string>& names, const std::vector<PLINT>& colours, const std::vector<PLINT>& styles,
            PLINT where = PL_POSITION_TOP | PL_POSITION_LEFT) {
  const PLINT n = static_cast<PLINT>(names.size());
  std::vector<const char*> text;
  // These pointers refer to the strings in `names`, which must stay alive and unchanged until
  // pllegend returns.
  for (const std::string& s : names) text.push_back(s.c_str());
  std::vector<PLINT> opts(names.size(), PL_LEGEND_LINE), textColours(names.size(), 1);
  std::vector<PLFLT> widths(names.size(), 2.0);
  PLFLT w = 0, h = 0;
  // Every entry is of the line kind, so the arrays for colour boxes and symbols are not read and
  // may be null.
  pllegend(&w, &h, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX, where | PL_POSITION_INSIDE,
           0.02, 0.02, 0.08, 0, 1, 1, 0, 0, n, opts.data(), 1.0, 0.9, 1.8, 0.0, textColours.data(), text.data(), nullptr,
           nullptr, nullptr, nullptr, colours.data(), styles.data(), widths.data(), nullptr, nullptr, nullptr, nullptr);
}

std::string Bar(int done, int total) {
  constexpr int kCells = 30;
  // Integer division rounds down: 1 of 7 gives 30 / 7 = 4 cells and 2 of 5 gives 12. A total of 0
  // gives an empty bar, and `done` above `total` stops at 30 cells.
  const int filled = total > 0 ? std::min(kCells, done * kCells / total) : 0;
  return "[" + std::string(static_cast<std::size_t>(filled), '#') + std::string(static_cast<std::size_t>(kCells - filled), '.') + "]";
}

}  // namespace

// Returns 1 when the report cannot be made or the bot got stuck, else 0. A stuck run still gets
// its files and plots; its unfinished level stays in the list, with 0 in the "won" column, while
// after any other end the unfinished levels at the tail are dropped.
int RunBalanceReport(const ReportOptions& o, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  fs::create_directories(o.outDir, ec);
  if (ec || !fs::is_directory(o.outDir)) {
    err << "brightfold: the report directory " << o.outDir << " cannot be made: " << ec.message() << "\n";
    return 1;
  }
  // A store of the report's own, fresh every time: the player's progress is never touched.
  const fs::path store = fs::path(o.outDir) / "report.sqlite3";
  // SQLite pairs -wal and -shm files with a database by name, so old ones must go together with
  // the database they belonged to. A file that does not exist is no error here.
  for (const char* suffix : {"", "-wal", "-shm", ".lock"}) fs::remove(store.string() + suffix, ec);
  try {
    engine::Prefs::Open(store.string());
  } catch (const std::exception& e) {
    err << "brightfold: " << e.what() << "\n";
    return 1;
  }
  std::ofstream transcript(fs::path(o.outDir) / "transcript.txt");
  int status = 0;
  // Declared outside the block below because it has to outlive the engine.
  std::vector<LevelRun> levels;
  {
    // The block destroys the engine before Prefs::Close, so the store stays open for the engine's
    // whole life.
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
      // The step is fixed and does not follow the clock, so play runs as fast as the machine
      // allows and its seconds do not depend on the machine's speed.
      engine.Step(1.f / 60.f);
      // On a terminal the line is redrawn every 600 frames, which is 10 s of play; elsewhere a new
      // line comes after progressSeconds of real time, which keeps a log file short.
      const bool due = o.terminal ? f % 600 == 0
                                  : std::chrono::steady_clock::now() - lastLine >= std::chrono::duration<double>(o.progressSeconds);
      if (!due) continue;
      lastLine = std::chrono::steady_clock::now();
      // The carriage return goes back to the start of the line, so the bar is redrawn in place;
      // that is why terminal output gets no newline until the final line.
      if (o.terminal) err << "\r" << Bar(BotReport().wins, o.levels) << " ";
      else err << "brightfold report: ";
      // The level in play is one past the wins; the minimum keeps it from reading "6 of 5" after
      // the last win.
      err << "level " << std::min(BotReport().wins + 1, o.levels) << " of " << o.levels << ", "
          << static_cast<long long>(engine::Time::time()) << " s of play" << (o.terminal ? "" : "\n") << std::flush;
    }
    if (o.terminal) err << "\r" << Bar(BotReport().wins, o.levels) << " ";
    else err << "brightfold report: ";
    err << BotReport().wins << " of " << o.levels << " levels won, " << static_cast<long long>(engine::Time::time())
        << " s of play\n";
    if (BotState() == PlayBotState::Stuck) {
      err << "brightfold: " << StuckReason() << "\n";
      // Only noted here, not returned, so that the levels played so far are still reported.
      status = 1;
    }
    engine.NotifyQuit();
    levels = BotReport().levels;
  }
  engine::Prefs::Close();
  // The last entry is the level the bot stopped on (its reset came after the last win).
  while (!levels.empty() && !levels.back().won && status == 0) levels.pop_back();

  std::ofstream csv(fs::path(o.outDir) / "levels.csv");
  csv << "level,template,seconds,coins_earned,coins_spent,places,upgrades,won,in_band,purchases,median_gap_s,"
         "longest_gap_s,income_growth\n";
  for (const LevelRun& l : levels) {
    const LevelPacing p = PacingOf(l);
    csv << l.number << "," << l.levelTemplate << "," << l.seconds << "," << l.coinsEarned << "," << l.coinsSpent << ","
        << l.placesBought << "," << l.upgradesBought << "," << (l.won ? 1 : 0) << ","
        << (l.seconds >= o.bandFrom && l.seconds <= o.bandTo ? 1 : 0) << "," << p.purchases << ","
        << p.medianGapSeconds << "," << p.longestGapSeconds << ",";
    // Growth is optional; without it the cell stays empty, but the comma before it is already
    // written, so the row keeps its 13 columns.
    if (p.incomeGrowth) csv << *p.incomeGrowth;
    csv << "\n";
  }
  std::ofstream samples(fs::path(o.outDir) / "samples.csv");
  samples << "level,t,coins,places,upgrades\n";
  for (const LevelRun& l : levels)
    for (const LevelSample& s : l.samples)
      samples << l.number << "," << s.t << "," << s.coins << "," << s.placesBought << "," << s.upgradesBought << "\n";
  if (!csv || !samples) {
    err << "brightfold: the report's CSV files cannot be written in " << o.outDir << "\n";
    return 1;
  }
  // The plots rely on at least one level: they call levels.front() and back(), and the number of
  // panel columns, a divisor below, would be 0.
  if (levels.empty()) {
    err << "brightfold: no level was played, nothing to draw\n";
    return 1;
  }

  // Starting at 1 keeps the axes from having zero length when there are no samples or no coins
  // were held.
  double longest = 1.0, richest = 1.0;
  for (const LevelRun& l : levels)
    for (const LevelSample& s : l.samples) {
      longest = std::max(longest, s.t);
      richest = std::max(richest, static_cast<double>(s.coins));
    }
  // A level is a repeat of the loop when its template was played by an earlier level.
  auto repeatOf = [&](std::size_t i) {
    // Finds the earliest level with the same template. With templates A, B, A on levels 1, 2, 3,
    // index 2 gives 1, while indexes 0 and 1 give 0. Callers use the result as a condition, so 0
    // means a first play.
    for (std::size_t j = 0; j < i; ++j)
      if (levels[j].levelTemplate == levels[i].levelTemplate) return levels[j].number;
    return 0;
  };
  auto levelTitle = [&](std::size_t i) {
    const int first = repeatOf(i);
    return "level " + std::to_string(levels[i].number) +
           (first ? " (level " + std::to_string(first) + " again)" : std::string());
  };

  // Coins: one small panel per level on shared axes, so the levels compare at a glance.
  const int columns = levels.size() <= 4 ? static_cast<int>(levels.size()) : 4;
  // Rounds up, so a part-filled last row counts: 9 levels in 4 columns give (9 + 3) / 4 = 3 rows.
  const int rows = static_cast<int>((levels.size() + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));
  Plot(fs::path(o.outDir) / "coins.png", [&] {
    // Keeps 50 pixels for the title whatever the number of rows; with 2 rows that is 50 / 660 of
    // the height. The divisor must equal the page height passed at the end of this Plot call.
    const double titleBand = 50.0 / (300.0 * rows + 60.0);  // the page's top, for its title
    const double cellW = 1.0 / columns, cellH = (1.0 - titleBand) / rows;
    pladv(0);
    plschr(0, 0.62);
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const int c = static_cast<int>(i) % columns, r = static_cast<int>(i) / columns;
      // y1 is the top edge of the cell, since page coordinates grow upwards and rows are filled
      // downwards. With 4 columns, level index 5 is in column 1 of row 1, so x0 is 0.25.
      const double x0 = c * cellW, y1 = 1.0 - titleBand - r * cellH;
      plcol0(1);
      plvpor(x0 + cellW * 0.2, x0 + cellW * 0.96, y1 - cellH * 0.78, y1 - cellH * 0.12);
      // Every panel gets the same window, whatever its own level reached, which is what makes the
      // curves comparable.
      plwind(0, longest * 1.02, 0, richest * 1.1);
      plcol0(13);
      // The grid is drawn first so that the black frame and the curve lie over it.
      plbox("g", 60.0, 0, "g", 0, 0);
      plcol0(1);
      plbox("bcnst", 60.0, 2, "bcnstv", 0, 0);
      std::vector<PLFLT> x, y;
      for (const LevelSample& s : levels[i].samples) {
        x.push_back(s.t);
        y.push_back(s.coins);
      }
      plcol0(2);
      plwidth(2);
      if (!x.empty()) plline(static_cast<PLINT>(x.size()), x.data(), y.data());
      plwidth(1);
      // Each purchase as a dot just above the axis: the steps that spent the coins.
      std::vector<PLFLT> bx, by;
      for (double t : levels[i].purchaseTimes) {
        // A purchase stamped later than the level's length is drawn at its end, so no dot falls
        // beyond the level's own time.
        bx.push_back(std::min(t, levels[i].seconds));
        by.push_back(richest * 0.04);
      }
      plcol0(5);
      if (!bx.empty()) plpoin(static_cast<PLINT>(bx.size()), bx.data(), by.data(), 17);
      plcol0(1);
      plmtex("t", 0.8, 0.5, 0.5, levelTitle(i).c_str());
      plmtex("b", 2.6, 0.5, 0.5, "seconds of play");
      plmtex("l", 3.4, 0.5, 0.5, "coins held");
    }
    // A viewport over the strip above the panels, with a window of 0 to 1 each way, so the title
    // is placed by fractions of that strip.
    plvpor(0, 1, 1.0 - titleBand, 1);
    plwind(0, 1, 0, 1);
    plschr(0, 0.85);
    plptex(0.5, 0.4, 1, 0, 0.5, "Coins held over each level's play (red dots: a purchase), every panel on the same axes");
  }, 1400, 300 * rows + 60);

  Plot(fs::path(o.outDir) / "time_per_level.png", [&] {
    // The whole band always fits with room above it, and a slower level raises the axis to 10%
    // over its time.
    double top = o.bandTo * 1.2;
    for (const LevelRun& l : levels) top = std::max(top, l.seconds * 1.1);
    // Half a level of margin on both sides puts the points inside the frame and gives the axis a
    // width of 1 when there is a single level.
    const double first = levels.front().number - 0.5, last = levels.back().number + 0.5;
    plenv(first, last, 0, top, 0, 0);
    pllab("level", "seconds of play", "Time per level against the target band");
    PLFLT bx[] = {first, last, last, first}, by[] = {o.bandFrom, o.bandFrom, o.bandTo, o.bandTo};
    plcol0(12);
    // The fill covers parts of the frame and ticks that plenv drew, so it comes before the curve,
    // and the frame is drawn again at the end.
    plfill(4, bx, by);
    plcol0(1);
    char limit[64];
    std::snprintf(limit, sizeof limit, "band from %.0f s", o.bandFrom);
    plptex(first + 0.1, o.bandFrom + top * 0.015, 1, 0, 0, limit);
    std::snprintf(limit, sizeof limit, "band to %.0f s", o.bandTo);
    plptex(first + 0.1, o.bandTo - top * 0.04, 1, 0, 0, limit);
    std::vector<PLFLT> x, y, rx, ry;
    for (std::size_t i = 0; i < levels.size(); ++i) {
      x.push_back(levels[i].number);
      y.push_back(levels[i].seconds);
      if (repeatOf(i)) {
        rx.push_back(levels[i].number);
        ry.push_back(levels[i].seconds);
      }
    }
    plcol0(2);
    plwidth(2);
    plline(static_cast<PLINT>(x.size()), x.data(), y.data());
    plpoin(static_cast<PLINT>(x.size()), x.data(), y.data(), 17);
    plcol0(3);
    plschr(0, 1.6);
    if (!rx.empty()) plpoin(static_cast<PLINT>(rx.size()), rx.data(), ry.data(), 6);
    plschr(0, 1.0);
    for (std::size_t i = 0; i < levels.size(); ++i)
      if (const int again = repeatOf(i)) {
        // True for the last level alone: with levels 1 to 6, `last` is 6.5, and 6.6 exceeds it
        // while 5.6 does not. Its label is right-aligned so that it does not run out of the frame.
        const bool atRightEdge = levels[i].number + 0.6 > last;
        plptex(levels[i].number + (atRightEdge ? 0.15 : 0.0), levels[i].seconds - top * 0.07, 1, 0, atRightEdge ? 1.0 : 0.5,
               ("level " + std::to_string(again) + " again").c_str());
      }
    plcol0(1);
    plwidth(1);
    plbox("bcnst", 1.0, 0, "bcnstv", 0, 0);  // the frame again, over the band
    Legend({"seconds per level", "target band", "the loop: a level played again"}, {2, 12, 3}, {1, 1, 1},
           PL_POSITION_BOTTOM | PL_POSITION_RIGHT);
  });

  // Pacing: every gap between purchases of each level (the start and the win count as events),
  // the level's median gap as a bar, and the two limits.
  Plot(fs::path(o.outDir) / "pacing.png", [&] {
    // Starts at 60 × 1.6 = 96 s, and a gap of 100 s would raise it to 108. All gaps are gathered
    // before plenv because the axis has to be known before anything is drawn.
    double top = kLongestGapLimit * 1.6;  // room above the limits for the legend
    std::vector<std::vector<double>> gaps(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
      gaps[i] = PurchaseGaps(levels[i].seconds, levels[i].purchaseTimes);
      for (double g : gaps[i]) top = std::max(top, g * 1.08);
    }
    const double first = levels.front().number - 0.5, last = levels.back().number + 0.5;
    plenv(first, last, 0, top, 0, 0);
    pllab("", "seconds between purchases", "Gaps between purchases per level, from its start to its win");
    plmtex("b", 3.4, 0.5, 0.5, "level (= N: the loop playing level N again)");
    auto limitLine = [&](double at, PLINT colour, PLINT style, const char* text) {
      PLFLT lx[] = {first, last}, ly[] = {at, at};
      plcol0(colour);
      pllsty(style);
      plwidth(2);
      plline(2, lx, ly);
      // Style and width go back to solid and thin so that what is drawn next does not inherit
      // them; the colour stays as set.
      pllsty(1);
      plwidth(1);
      plptex(last - 0.1, at + top * 0.012, 1, 0, 1, text);
    };
    // The label texts hold the limits as fixed words, so they must be edited together with the two
    // constants.
    limitLine(kMedianGapLimit, 4, 2, "median limit 30 s");
    limitLine(kLongestGapLimit, 5, 2, "longest limit 60 s");
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const double n = levels[i].number;
      std::vector<PLFLT> gx, gy;
      // Each gap takes the middle of its own slot in a column half a level wide: a single gap sits
      // at n, two sit at n - 0.125 and n + 0.125.
      for (std::size_t k = 0; k < gaps[i].size(); ++k) {
        // Spread the dots a little across the level's column, so equal gaps stay visible.
        gx.push_back(n - 0.25 + 0.5 * (static_cast<double>(k) + 0.5) / static_cast<double>(gaps[i].size()));
        gy.push_back(gaps[i][k]);
      }
      plcol0(2);
      if (!gx.empty()) plpoin(static_cast<PLINT>(gx.size()), gx.data(), gy.data(), 17);
      // Taken from the same PacingOf as the CSV, so the bar agrees with the median_gap_s column.
      // It reaches 0.32 to each side, a little beyond the dots' 0.25.
      const double median = PacingOf(levels[i]).medianGapSeconds;
      PLFLT mx[] = {n - 0.32, n + 0.32}, my[] = {median, median};
      plcol0(1);
      plwidth(3);
      plline(2, mx, my);
      plwidth(1);
      if (const int again = repeatOf(i)) {
        plcol0(13);
        plschr(0, 0.8);
        // No dot is above top / 1.08, about 0.926 of the height, so a label at 0.93 starts just
        // over the highest one.
        plptex(n, top * 0.93, 1, 0, 0.5, ("= " + std::to_string(again)).c_str());
        plschr(0, 1.0);
      }
    }
    plcol0(1);
    Legend({"a gap between purchases", "the level's median gap", "median limit", "longest limit"}, {2, 1, 4, 5},
           {1, 1, 2, 2});
  });

  Plot(fs::path(o.outDir) / "purchases.png", [&] {
    std::vector<PLFLT> t, places, upgrades;
    // Samples count from the start of their own level, so the totals of the levels before are
    // added. If level 1 took 120 s and bought 5 places, a sample of level 2 at 10 s with 2 places
    // is drawn at 130 s and 7 places.
    double offset = 0.0;
    int placesSoFar = 0, upgradesSoFar = 0;
    for (const LevelRun& l : levels) {
      for (const LevelSample& s : l.samples) {
        t.push_back(offset + s.t);
        places.push_back(placesSoFar + s.placesBought);
        upgrades.push_back(upgradesSoFar + s.upgradesBought);
      }
      // Added only after the level's samples are placed, or they would be shifted by their own
      // level's totals.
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
    // Dashed, so that both curves can be told apart where they overlap; the style numbers in the
    // legend below must match.
    pllsty(2);
    if (!t.empty()) plline(static_cast<PLINT>(t.size()), t.data(), upgrades.data());
    pllsty(1);
    plcol0(1);
    Legend({"places", "upgrades"}, {3, 4}, {1, 2});
  });

  out << "brightfold report: " << levels.size() << " levels, figures in " << o.outDir
      << " (levels.csv, samples.csv, coins.png, time_per_level.png, pacing.png, purchases.png)\n";
  for (const LevelRun& l : levels) {
    const LevelPacing p = PacingOf(l);
    // Stays a dash when there is no growth figure, so the summary line keeps its form.
    char growth[16] = "-";
    if (p.incomeGrowth) std::snprintf(growth, sizeof growth, "%.2f", *p.incomeGrowth);
    char line[260];
    std::snprintf(line, sizeof line,
                  "  level %d (%s): %.0f s%s, %lld coins earned, %d places and %d upgrades bought; gaps median %.0f s, "
                  "longest %.0f s; income growth %s\n",
                  l.number, l.levelTemplate.c_str(), l.seconds,
                  l.seconds >= o.bandFrom && l.seconds <= o.bandTo ? "" : " (outside the target band)", l.coinsEarned,
                  l.placesBought, l.upgradesBought, p.medianGapSeconds, p.longestGapSeconds, growth);
    out << line;
  }
  return status;
}

}  // namespace app
