#pragma once
// AnalyticsManagerPelagonGames: reports the level cycle and the economy to the analytics sink
// (engine::Analytics), each report also going to the log manager under the Analytics category.
//
// Events and their parameters, in this order:
//   "level_start"   the base level parameters: "level_number" (LevelsManager::GetLevel),
//                   "level_name" ("level_" + GetLevelIndex() + 1), "level_count" (starts ever),
//                   "level_loop" (GetLevelLoops), "level_type" ("normal")
//   "level_finish"  the base level parameters, "result" (LevelFinishType name), "time" (elapsed
//                   whole seconds, truncated), "progress", "continue" (revive count), "soft" (coins)
//   "sound"         "enabled" ("true" / "false"), "level_number"
//   "player_upgrade", "production_upgrade"
//                   "upgrade_type", "count", "level_number", "level_loop", "soft"
//   place purchases (named by the caller)
//                   "count", "level_number", "level_loop", "soft"
//
// When they are sent:
//   GameStarted     elapsedTime = 0, the start counter "pelagonLevelStartCount" + 1, "level_start".
//                   A press after the level was won raises GameStarted once more (the level cycle
//                   allows it); that is not a new start: nothing is counted or sent.
//   GameSucceed     "level_finish" win, progress 100.
//   BeforeDataReinitializationReset, while started and not won: "level_finish" restart.
//   the application paused, while started and not won: the leave record "anal.leave.progress"
//                   gets the progress and elapsedTime; then, paused or not, the sink sends now.
//   AfterGenerationReset, when the leave record has data: "level_finish" leave with the record's
//                   progress and time (a level left in the background, seen at the next load).
//   SoundEnabled / SoundDisabled: "sound".   Quit: the sink sends now.
// Every "level_finish" ends by clearing the leave record. elapsedTime grows by the scaled frame
// time while the game is started and not won.
//
// Progress (GetLevelProgress) is 100 once won, else coins / the spawned level's price clamped to
// 0..1, times 100, rounded half to even. A level without a positive price has no measurable
// progress: 0, and an error names the level. A leave record that is not readable JSON is reported
// as an error naming the key and read as no record.
#include <string>
#include <string_view>

#include "analytics/events/level_finish_type.h"
#include "analytics/events/level_left_data.h"
#include "core/base/base_singleton.h"
#include "engine/analytics/analytics.h"

namespace Corvo::Analytics {

class AnalyticsManagerPelagonGames : public Utils::BaseSingleton<AnalyticsManagerPelagonGames> {
 public:
  static constexpr std::string_view StartLevelCountKey = "pelagonLevelStartCount";
  static constexpr std::string_view LeaveProgressKey = "anal.leave.progress";

  // Registers the instance and subscribes to the level cycle and the sound switch (never
  // unsubscribed: the manager lives as long as the scene).
  void OnCreate() override;
  void OnFrame() override;
  void OnAppPause(bool paused) override;
  void OnAppQuit() override;

  [[nodiscard]] static int GetStartLevelCount();
  // Stores the count + 1 (held at the largest int).
  static void IncreaseStartLevelCount();
  [[nodiscard]] int GetLevelProgress() const;
  [[nodiscard]] engine::AnalyticsParameters GetBaseLevelParameters() const;

  void ReportLevelStartEvent();
  void ReportLevelFinishEvent(LevelFinishType type, int progress, int reviveTimes);
  void ReportLevelFinishEventWithElapsedTime(LevelFinishType type, int progress, int reviveTimes, float elapsed);
  void ReportSoundEnabledEvent(bool enabled);
  void ReportPlacePurchasedEvent(std::string_view eventName, int count);
  void ReportPlayerUpgrade(std::string_view upgradeType, int count);
  void ReportProductionUpgrade(std::string_view upgradeType, int count);
  void ReportUpgradeEventUtil(std::string_view eventName, std::string_view upgradeType, int count);

  [[nodiscard]] static LevelLeftData GetLevelLeftData();
  static void SetLevelLeftData(int progress, float elapsedTime);
  static void AnulateLevelLeftData();

  void TrySaveLevelLeftData();
  void TryReportLevelLeftEvent();
  void TryReportLevelRestartEvent();

  void OnBeforeDataReinitializationReset();
  void OnAfterGenerationReset();
  void OnGameStarted();
  void OnGameSucceed();
  void OnSoundEnabled();
  void OnSoundDisabled();

  // Whole seconds of `seconds`, truncated toward zero and held within the int range.
  [[nodiscard]] static int WholeSeconds(float seconds);

  float elapsedTime = 0.f;

 private:
  static bool IsPlaying();
  static int Soft();
  void ReportEvent(std::string_view name, const engine::AnalyticsParameters& parameters);
};

}  // namespace Corvo::Analytics
