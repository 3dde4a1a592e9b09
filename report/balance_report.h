#pragma once
// The balance report: the play bot plays the given number of levels on a fresh store of the
// report's own, and the figures of every level are written as CSV and drawn with PLplot (Cairo's
// PNG output): the coins over time of each level (a small panel per level), each level's time
// against the target band, the gaps between each level's purchases against their limits, and the
// places and upgrades bought over time. Meanwhile a progress bar runs on a terminal; into a log
// that is not one, a plain line every `progressSeconds` seconds.
//
//   DIR/levels.csv      level,template,seconds,coins_earned,coins_spent,places,upgrades,won,in_band,
//                       purchases,median_gap_s,longest_gap_s,income_growth   (README describes them)
//   DIR/samples.csv     level,t,coins,places,upgrades          (one row a second of play)
//   DIR/coins.png, DIR/time_per_level.png, DIR/pacing.png, DIR/purchases.png
#include <cstdint>
#include <ostream>
#include <string>

namespace app {

struct ReportOptions {
  int levels = 4;
  std::uint64_t seed = 1;
  std::string outDir;
  double bandFrom = 180.0, bandTo = 360.0;  // the target seconds of a level
  bool terminal = false;         // `err` is a terminal: a bar redrawn in place
  double progressSeconds = 10.0;  // otherwise: a line this often (seconds of wall time)
};

// Runs the levels and writes the report; 0, or 1 with the reason on `err`.
int RunBalanceReport(const ReportOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
