/*
 * Turns the level cycle, the sound switch and purchases into analytics events. OnCreate subscribes
 * the handlers; they call the Report methods, which build a parameter list and pass it through
 * ReportEvent to the log and the sink. Three pieces of state link the calls: elapsedTime in
 * memory, and the start counter and the leave record in the preference store. A pause during play
 * writes the leave record, a later AfterGenerationReset turns it into a "leave" finish, and each
 * finish report clears it.
 */
#include "analytics/events/analytics_manager_pelagon_games.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/events/events.h"
#include "core/services/corvo_log_manager.h"
#include "engine/json/json_record.h"
#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/math/math.h"
#include "engine/prefs/prefs.h"
#include "game/economy/coins/coins_manager.h"
#include "game/level/game_manager.h"
#include "game/level/generation_manager.h"
#include "game/level/levels_manager.h"
#include "game/settings/level.h"
#include "game/settings/prefs_keys.h"

namespace Corvo::Analytics {

using Brightfold::GameManager;
using Brightfold::LevelsManager;

void AnalyticsManagerPelagonGames::OnCreate() {
  BaseSingleton::OnCreate();
  Events::BeforeDataReinitializationReset += Handler(this, &AnalyticsManagerPelagonGames::OnBeforeDataReinitializationReset);
  Events::AfterGenerationReset += Handler(this, &AnalyticsManagerPelagonGames::OnAfterGenerationReset);
  Events::GameStarted += Handler(this, &AnalyticsManagerPelagonGames::OnGameStarted);
  Events::GameSucceed += Handler(this, &AnalyticsManagerPelagonGames::OnGameSucceed);
  Events::SoundEnabled += Handler(this, &AnalyticsManagerPelagonGames::OnSoundEnabled);
  Events::SoundDisabled += Handler(this, &AnalyticsManagerPelagonGames::OnSoundDisabled);
}

// The shared gate for the clock, the leave record and the restart report: before the start and
// after the win all three do nothing.
bool AnalyticsManagerPelagonGames::IsPlaying() { return GameManager::IsGameStarted() && !GameManager::IsGameSucceed(); }

void AnalyticsManagerPelagonGames::OnFrame() {
  if (IsPlaying()) elapsedTime += engine::Time::deltaTime();
}

// Coming back from a pause does nothing. A record written here stays stored while play goes on,
// until the level's finish report clears it.
void AnalyticsManagerPelagonGames::OnAppPause(bool paused) {
  if (paused) TrySaveLevelLeftData();
}

void AnalyticsManagerPelagonGames::OnAppQuit() { engine::Analytics::SendNow(); }

int AnalyticsManagerPelagonGames::GetStartLevelCount() { return engine::Prefs::GetInt(StartLevelCountKey, 0); }

void AnalyticsManagerPelagonGames::IncreaseStartLevelCount() {
  const int count = GetStartLevelCount();
  // Adding 1 to the largest int would be signed overflow, which is undefined, so the count stays
  // there instead.
  engine::Prefs::SetInt(StartLevelCountKey, count == std::numeric_limits<int>::max() ? count : count + 1);
}

int AnalyticsManagerPelagonGames::Soft() {
  const Brightfold::CoinsManager* coins = Brightfold::CoinsManager::GetInstance();
  // Without a live coins manager the balance comes from the preference store, with 0 when nothing
  // is stored.
  return coins ? coins->GetCoinsCount() : engine::Prefs::GetInt(Brightfold::PrefsKeys::Coins, 0);
}

int AnalyticsManagerPelagonGames::GetLevelProgress() const {
  // Tested before the coins, so a won level gives 100 whatever the balance is by then.
  if (GameManager::IsGameSucceed()) return 100;
  const Brightfold::GenerationManager* generation = Brightfold::GenerationManager::GetInstance();
  const Brightfold::Level* level = generation ? generation->GetSpawnedLevel() : nullptr;
  if (!level) return 0;
  // Guards the division below: a price of 0 would divide by zero, and a negative one would give a
  // ratio of the wrong sign.
  if (level->price <= 0) {
    engine::Log::Error("AnalyticsManagerPelagonGames: the level " + level->sceneObject()->name() + " has the price " +
                           std::to_string(level->price) + "; progress needs a positive price and is reported as 0",
                       sceneObject()->name());
    return 0;
  }
  // Both sides become float first, since integer division would give 0 for any balance below the
  // price. With 50 coins and a price of 400 the ratio is 0.125, so 12.5 is rounded to the even 12;
  // with 500 coins, 1.25 is clamped to 1 and gives 100.
  const float ratio = static_cast<float>(Soft()) / static_cast<float>(level->price);
  return engine::RoundToInt(engine::Clamp01(ratio) * 100.f);
}

engine::AnalyticsParameters AnalyticsManagerPelagonGames::GetBaseLevelParameters() const {
  // "level_count" is read from the store at this moment, so a caller that counts a start has to do
  // so first. The name is one above the index: index 0 gives "level_1".
  return {
      {"level_number", LevelsManager::GetLevel()},
      {"level_name", "level_" + std::to_string(LevelsManager::GetLevelIndex() + 1)},
      {"level_count", GetStartLevelCount()},
      {"level_loop", LevelsManager::GetLevelLoops()},
      {"level_type", std::string("normal")},
  };
}

void AnalyticsManagerPelagonGames::ReportEvent(std::string_view name, const engine::AnalyticsParameters& parameters) {
  // The log gets a keyed copy in which a repeated key keeps its last value, while the sink gets
  // the list as it came. A value that is not an int is taken to be a string; std::get would throw
  // for any third kind.
  Utils::LogParameters logged;
  for (const engine::AnalyticsParameter& p : parameters) {
    if (const int* i = std::get_if<int>(&p.value)) logged.insert_or_assign(p.key, *i);
    else logged.insert_or_assign(p.key, std::get<std::string>(p.value));
  }
  Utils::CorvoLogManager::Log(Utils::CorvoLogType::Analytics, name, logged);
  engine::Analytics::ReportEvent(name, parameters);
}

// A level's start and finish are sent at once: a phone may kill the game at any moment after.
void AnalyticsManagerPelagonGames::ReportLevelStartEvent() {
  ReportEvent("level_start", GetBaseLevelParameters());
  engine::Analytics::SendNow();
}

void AnalyticsManagerPelagonGames::ReportLevelFinishEvent(LevelFinishType type, int progress, int reviveTimes) {
  ReportLevelFinishEventWithElapsedTime(type, progress, reviveTimes, elapsedTime);
}

int AnalyticsManagerPelagonGames::WholeSeconds(float seconds) {
  // Outside the int range (possible only from an edited leave record) a plain cast is undefined.
  if (std::isnan(seconds)) return 0;
  // NaN is dealt with first because it fails both comparisons and would reach the cast. The limit
  // is 2 to the power 31, which a float holds exactly; the largest int itself has no exact float,
  // hence the test with >= against the next whole number.
  if (seconds >= 2147483648.f) return std::numeric_limits<int>::max();
  if (seconds <= -2147483648.f) return std::numeric_limits<int>::min();
  return static_cast<int>(seconds);
}

// Takes the time as an argument because a leave report carries the time of the stored record, not
// the running elapsedTime.
void AnalyticsManagerPelagonGames::ReportLevelFinishEventWithElapsedTime(LevelFinishType type, int progress,
                                                                         int reviveTimes, float elapsed) {
  engine::AnalyticsParameters parameters = GetBaseLevelParameters();
  parameters.push_back({"result", std::string(ToString(type))});
  parameters.push_back({"time", WholeSeconds(elapsed)});
  parameters.push_back({"progress", progress});
  parameters.push_back({"continue", reviveTimes});
  parameters.push_back({"soft", Soft()});
  ReportEvent("level_finish", parameters);
  engine::Analytics::SendNow();
  // Cleared last, so the record stays stored until the report has been handed over. Clearing
  // matters for wins and restarts too: a pause earlier in the same level may have left a record,
  // which would otherwise be reported as a leave at the next load.
  AnulateLevelLeftData();
}

void AnalyticsManagerPelagonGames::ReportSoundEnabledEvent(bool enabled) {
  // The flag travels as text because ReportEvent handles int and string values.
  ReportEvent("sound", {{"enabled", std::string(enabled ? "true" : "false")}, {"level_number", LevelsManager::GetLevel()}});
}

void AnalyticsManagerPelagonGames::ReportPlacePurchasedEvent(std::string_view eventName, int count) {
  ReportEvent(eventName, {{"count", count},
                          {"level_number", LevelsManager::GetLevel()},
                          {"level_loop", LevelsManager::GetLevelLoops()},
                          {"soft", Soft()}});
}

void AnalyticsManagerPelagonGames::ReportPlayerUpgrade(std::string_view upgradeType, int count) {
  ReportUpgradeEventUtil("player_upgrade", upgradeType, count);
}

void AnalyticsManagerPelagonGames::ReportProductionUpgrade(std::string_view upgradeType, int count) {
  ReportUpgradeEventUtil("production_upgrade", upgradeType, count);
}

void AnalyticsManagerPelagonGames::ReportUpgradeEventUtil(std::string_view eventName, std::string_view upgradeType,
                                                          int count) {
  ReportEvent(eventName, {{"upgrade_type", std::string(upgradeType)},
                          {"count", count},
                          {"level_number", LevelsManager::GetLevel()},
                          {"level_loop", LevelsManager::GetLevelLoops()},
                          {"soft", Soft()}});
}

LevelLeftData AnalyticsManagerPelagonGames::GetLevelLeftData() {
  // A missing key is the normal first-run case and gives a fresh record without the error logged
  // below for unreadable text.
  if (!engine::Prefs::Contains(LeaveProgressKey)) return {};
  const std::string text = engine::Prefs::GetString(LeaveProgressKey);
  try {
    return engine::Json::FromJson<LevelLeftData>(text);
  } catch (const engine::JsonError& e) {
    engine::Log::Error("AnalyticsManagerPelagonGames: the stored \"" + std::string(LeaveProgressKey) + "\" is not a " +
                       "leave record (" + e.what() + "); read as no record");
    return {};
  }
}

void AnalyticsManagerPelagonGames::SetLevelLeftData(int progress, float elapsed) {
  LevelLeftData data;
  data.progress = progress;
  data.elapsedTime = elapsed;
  engine::Prefs::SetString(LeaveProgressKey, engine::Json::ToJson(data));
}

void AnalyticsManagerPelagonGames::AnulateLevelLeftData() {
  // Overwrites the record with a fresh one (progress -1) instead of removing the key, so the key's
  // presence alone does not mean a level was left; HasData decides.
  engine::Prefs::SetString(LeaveProgressKey, engine::Json::ToJson(LevelLeftData{}));
}

void AnalyticsManagerPelagonGames::TrySaveLevelLeftData() {
  // Outside play an existing record is left as it is, and the flush below still happens.
  if (IsPlaying()) SetLevelLeftData(GetLevelProgress(), elapsedTime);
  engine::Analytics::SendNow();
}

void AnalyticsManagerPelagonGames::TryReportLevelLeftEvent() {
  const LevelLeftData data = GetLevelLeftData();
  // Progress and time come from the record, but the level number, loop and start count are read
  // now. The report thus has to go out before OnGameStarted raises the counter for the next start.
  if (data.HasData()) ReportLevelFinishEventWithElapsedTime(LevelFinishType::leave, data.progress, 0, data.elapsedTime);
}

void AnalyticsManagerPelagonGames::TryReportLevelRestartEvent() {
  if (IsPlaying()) ReportLevelFinishEvent(LevelFinishType::restart, GetLevelProgress(), 0);
}

void AnalyticsManagerPelagonGames::OnBeforeDataReinitializationReset() { TryReportLevelRestartEvent(); }
void AnalyticsManagerPelagonGames::OnAfterGenerationReset() { TryReportLevelLeftEvent(); }

// The counter is raised before the report because "level_count" is read back from the store: the
// very first start sends 1, not 0. The clock is zeroed here so that time from the previous level
// is not carried over.
void AnalyticsManagerPelagonGames::OnGameStarted() {
  if (GameManager::IsGameSucceed()) return;
  elapsedTime = 0.f;
  IncreaseStartLevelCount();
  ReportLevelStartEvent();
}

void AnalyticsManagerPelagonGames::OnGameSucceed() {
  // GetLevelProgress gives 100 here on condition that GameManager already counts the level as won
  // when the event arrives; otherwise the coin ratio is sent.
  ReportLevelFinishEvent(LevelFinishType::win, GetLevelProgress(), 0);
}

void AnalyticsManagerPelagonGames::OnSoundEnabled() { ReportSoundEnabledEvent(true); }
void AnalyticsManagerPelagonGames::OnSoundDisabled() { ReportSoundEnabledEvent(false); }

}  // namespace Corvo::Analytics
