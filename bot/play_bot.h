#pragma once
// The play bot: it plays the game through the joystick and the real pointer dispatch, as a person
// would, and never writes the character's or a place's fields. Over what the level offers now it
// walks over coins lying on piles, stands on the cheapest plot once its balance pays what the plot
// still owes (while no spend place exists, only plots that become one), unloads carried batteries
// standing at the open spend place that pays best for the walk (after topping the bag up at a pile
// little out of the way), and otherwise collects batteries at the fullest pile (ties broken by
// its own generator, seeded from the run's seed, so that the game's random numbers are the same
// whether the bot or a replay gives the input); once the finish is bought it lets go and waits
// through the walk to the finish and the splash.
//
// It keeps a transcript (one line per phase of the level cycle, purchase and change of goal, and a
// progress line every 10 s of play) and the figures of every level it played (number, template,
// simulated seconds, coins earned and spent, places and upgrades bought, and the times of its
// purchases and earnings, of which its pacing figures are made). It stops when the number
// of levels asked for have been won, and gives up when a level makes no progress (no coin earned
// or spent, no purchase, no item picked up or handed over) for `stuckSeconds` of play.
//
// PlayBotDriver runs it inside the frame loop (its input is queued at the end of a frame for the
// next one), so the headless runner, the window and the screenshot play it alike.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "bot/level_pacing.h"
#include "engine/loop/engine.h"

namespace app {

struct PlayBotOptions {
  int levels = -1;             // levels to win before stopping; -1: no limit
  double stuckSeconds = 180.0;  // play without progress after which the bot gives up
  bool goalLines = true;       // print a line at every change of goal
  bool progressLines = true;   // print a progress line every 10 s of play
  bool drive = true;           // false: it only watches (a replay plays the input), keeping the figures
  std::uint64_t seed = 0;      // of the bot's own choices, apart from the game's random numbers
  double sampleSeconds = 0.0;  // above 0: each level keeps its figures every that many seconds
};

// The figures of a level at one moment of its play.
struct LevelSample {
  double t = 0.0;  // seconds since the level's reset
  int coins = 0;   // the balance
  int placesBought = 0;
  int upgradesBought = 0;
};

// The figures of one level the bot played.
struct LevelRun {
  int number = 0;
  std::string levelTemplate;
  double startedAt = 0.0;
  double seconds = 0.0;  // from its reset to its win (or to the end of the run)
  long long coinsEarned = 0;
  long long coinsSpent = 0;
  int placesBought = 0;
  int upgradesBought = 0;
  bool won = false;
  std::vector<LevelSample> samples;  // with PlayBotOptions::sampleSeconds
  std::vector<double> purchaseTimes;  // seconds since the reset of each plot paid off and upgrade bought
  std::vector<std::string> purchaseNames;  // of each: the plot's name, or the station's and the upgrade's
  std::vector<CoinsEarnedAt> earned;  // every increase of the balance
};

// The level's pacing figures, from its purchases and earnings (level_pacing.h).
[[nodiscard]] LevelPacing PacingOf(const LevelRun& run);

struct PlayBotReport {
  int resets = 0;
  int starts = 0;
  int wins = 0;
  int arrivals = 0;
  int purchases = 0;  // plots bought in play
  long long coinsEarned = 0;
  std::vector<LevelRun> levels;
};

enum class PlayBotState { Playing, Done, Stuck };

// Starts the bot on the running engine: subscribes its transcript to the events (call before the
// game scene loads, so the first reset is seen) and installs its driver.
void StartPlayBot(engine::Engine& engine, std::ostream& out, const PlayBotOptions& options = {});
[[nodiscard]] PlayBotState BotState();
// Why the bot gave up, naming the level and its state; empty while it plays.
[[nodiscard]] const std::string& StuckReason();
[[nodiscard]] const PlayBotReport& BotReport();
// The report as JSON: every level with its figures, the simulated seconds and the simulated
// seconds per wall second. False (and why in `error`) when the file cannot be written.
bool WriteBotSummary(const std::string& path, double wallSeconds, std::string& error);

// The engine system that steps the bot at the end of every frame.
class PlayBotDriver : public engine::EngineSystem {
 public:
  void EndOfFrame() override;
};

}  // namespace app
