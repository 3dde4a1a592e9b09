/*
 * Carries saveable records between the preference store and memory, driven by events. A reset
 * loads the stored pairs into a map for lookup by hash; a save gathers permanent and current
 * records into reusable slots and writes them back. Every requested save passes a gate: Refusing
 * drops it, Holding remembers it in two flags, Open performs it. Erasing sets Refusing, the next
 * reset sets Holding, and a routine started after the reset opens the gate.
 */
#include "game/save/save_manager.h"

#include <algorithm>
#include <set>

#include "core/events/events.h"
#include "core/extensions/prefs_x.h"
#include "engine/json/json_record.h"
#include "engine/log/log.h"
#include "engine/loop/routine.h"
#include "engine/prefs/prefs.h"
#include "game/save/isaveable.h"
#include "game/settings/prefs_keys.h"

namespace Brightfold {

using Corvo::Events;
using Corvo::Handler;
using Corvo::Utils::PrefsX;

namespace {

// One stored list: its entries, or why it could not be read.
struct StoredList {
  // Stays empty when problem is set, so a list that can't be read yields no pairs.
  std::vector<std::string> entries;
  std::string problem;  // empty when readable
};

// Turns a read exception into text, so that LoadData can go on and describe both lists in one
// error.
StoredList ReadList(std::string_view key) {
  StoredList out;
  try {
    out.entries = PrefsX::GetList<std::string>(key, {});
  } catch (const std::exception& e) {
    out.problem = e.what();
  }
  return out;
}

}  // namespace

void SaveManager::OnCreate() {
  BaseSingleton::OnCreate();
  // Held by value: a later change to the game settings doesn't alter the delay used here.
  settings = GameSettings::Get().saveSettings;
  Events::BeforeGenerationReset += Handler(this, &SaveManager::OnBeforeGenerationReset);
  Events::RequestLevelIncrease += Handler(this, &SaveManager::OnRequestLevelIncrease);
  Events::RequestSave += Handler(this, &SaveManager::OnRequestSave);
  Events::RequestSaveWithDelay += Handler(this, &SaveManager::OnRequestSaveWithDelay);
  Events::AfterGenerationPostReset += Handler(this, &SaveManager::OnAfterGenerationPostReset);
}

// An empty result covers both an unknown hash and a record stored as empty text.
std::string SaveManager::GetLoadedData(const std::string& hash) const {
  auto it = loadedLevelData.find(hash);
  return it == loadedLevelData.end() ? std::string() : it->second;
}

// Doesn't look for duplicates: a hash handed in twice is written twice, and the next LoadData
// reports it as repeated.
void SaveManager::AddPermanentData(std::string hash, std::string data) {
  permanentSaveHashes.push_back(std::move(hash));
  permanentSaveData.push_back(std::move(data));
}

// Returns an index because growing the vectors can move their strings. After a save of 5 records,
// a save of 3 reuses slots 0 to 2 and leaves old text in 3 and 4, so only slots below
// temporaryCount are valid.
std::size_t SaveManager::NextTemporarySlot() {
  if (temporaryCount == temporarySaveHashes.size()) {
    temporarySaveHashes.emplace_back();
    temporarySaveData.emplace_back();
  }
  return temporaryCount++;
}

void SaveManager::AddTemporaryData(std::string hash, std::string data) {
  const std::size_t i = NextTemporarySlot();
  temporarySaveHashes[i] = std::move(hash);
  temporarySaveData[i] = std::move(data);
}

void SaveManager::AddTemporaryData(ISaveable& saveable) {
  const std::size_t i = NextTemporarySlot();
  saveable.WriteSaveHash(temporarySaveHashes[i]);
  saveable.WriteSaveData(temporarySaveData[i]);
}

// Adds to loadedLevelData without clearing it; OnBeforeGenerationReset does that first.
void SaveManager::LoadData() {
  const StoredList hashes = ReadList(PrefsKeys::SaveHashes);
  const StoredList records = ReadList(PrefsKeys::SaveData);

  std::vector<std::string> problems;
  if (!hashes.problem.empty()) problems.push_back(hashes.problem);
  if (!records.problem.empty()) problems.push_back(records.problem);
  // Lengths are compared only when both lists were read; otherwise the empty one would add a
  // second, misleading problem.
  if (hashes.problem.empty() && records.problem.empty() && hashes.entries.size() != records.entries.size())
    problems.push_back("\"sh\" holds " + std::to_string(hashes.entries.size()) + " hashes but \"sd\" holds " +
                       std::to_string(records.entries.size()) + " records");

  // With 3 hashes and 2 records, the first two pairs are used and the third hash is dropped.
  const std::size_t n = std::min(hashes.entries.size(), records.entries.size());
  // The views point into hashes.entries, which stays unchanged for as long as the set lives.
  std::set<std::string_view> seen;
  std::string repeated;
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& hash = hashes.entries[i];
    if (!seen.insert(hash).second && repeated.empty()) repeated = hash;
    loadedLevelData[hash] = records.entries[i];  // a repeated hash keeps its last record
  }
  if (!repeated.empty()) problems.push_back("the hash \"" + repeated + "\" is stored more than once");

  if (problems.empty()) return;
  std::string why;
  for (const std::string& p : problems) why += (why.empty() ? "" : "; ") + p;
  engine::Log::Error("SaveManager: the saved records are damaged (" + why + "); " + std::to_string(loadedLevelData.size()) +
                     " of them are used, and the stored texts are kept under \"" + std::string(UnreadableSaveHashesKey) +
                     "\" and \"" + std::string(UnreadableSaveDataKey) + "\"");
  // The raw texts are copied now because the next save overwrites both original keys.
  engine::Prefs::Batch copy;
  engine::Prefs::SetString(UnreadableSaveHashesKey, engine::Prefs::GetString(PrefsKeys::SaveHashes));
  engine::Prefs::SetString(UnreadableSaveDataKey, engine::Prefs::GetString(PrefsKeys::SaveData));
  copy.Commit();
}

void SaveManager::SaveData() {
  temporaryCount = 0;
  for (std::size_t p = 0; p < permanentSaveHashes.size(); ++p) {
    const std::size_t i = NextTemporarySlot();
    temporarySaveHashes[i].assign(permanentSaveHashes[p]);
    temporarySaveData[i].assign(permanentSaveData[p]);
  }
  // Handlers append through AddTemporaryData during this call, so temporaryCount is final only
  // once it returns.
  Events::RequestTemporarySave.Call();
  engine::Prefs::Batch save;
  PrefsX::SetList(PrefsKeys::SaveData, temporarySaveData, temporaryCount);
  PrefsX::SetList(PrefsKeys::SaveHashes, temporarySaveHashes, temporaryCount);
  save.Commit();
}

void SaveManager::EraseData() {
  // A delayed save calls SaveData directly, past the gate, so setting Refusing alone wouldn't stop
  // it.
  KillSequence(SaveWithDelaySequenceId);
  gate = SaveGate::Refusing;
  heldSave = heldDelayedSave = false;
  engine::Prefs::Batch erase;
  PrefsX::SetList<std::string>(PrefsKeys::SaveData, {});
  PrefsX::SetList<std::string>(PrefsKeys::SaveHashes, {});
  erase.Commit();
}

void SaveManager::OnBeforeGenerationReset() {
  KillSequence(SaveWithDelaySequenceId);
  // A release left from an earlier reset would open the gate before this reset's level has
  // restored.
  StopRoutine(release);
  StopRoutine(saveAfterNextFrame);
  saveAfterNextFrame = {};
  gate = SaveGate::Holding;
  heldSave = heldDelayedSave = false;
  permanentSaveHashes.clear();
  permanentSaveData.clear();
  loadedLevelData.clear();
  LoadData();
}

void SaveManager::OnRequestLevelIncrease() { EraseData(); }

void SaveManager::OnRequestSave() {
  if (gate == SaveGate::Refusing) return;
  if (gate == SaveGate::Holding) {
    heldSave = true;
    return;
  }
  // This save writes the current state, so the pending delayed one has nothing left to add.
  KillSequence(SaveWithDelaySequenceId);
  SaveData();
}

void SaveManager::OnRequestSaveWithDelay() {
  if (gate == SaveGate::Refusing) return;
  if (gate == SaveGate::Holding) {
    heldDelayedSave = true;
    return;
  }
  // Each request restarts the wait: with a delay of 2 seconds, requests at 0 and 1.5 give one save
  // at 3.5.
  KillSequence(SaveWithDelaySequenceId);
  Sequence({Delay(settings.saveDelay), OnFinish([this] { SaveData(); })}).Id(SaveWithDelaySequenceId);
}

void SaveManager::OnAfterGenerationPostReset() {
  if (gate != SaveGate::Holding) return;
  // The new level's saveables restore at the start of the next frame; the routine resumes after
  // that frame's first-frame hooks (and the places they bought) have run.
  StopRoutine(release);
  release = StartRoutine(ReleaseAfterNextFrameStarts());
}

void SaveManager::SaveAfterNextFrame() {
  // A set handle means a save is already scheduled, and it will serve this call too.
  if (saveAfterNextFrame.IsSet()) return;
  saveAfterNextFrame = StartRoutine(SaveAfterNextFrameStarts());
}

engine::Routine SaveManager::SaveAfterNextFrameStarts() {
  co_await engine::Wait::NextFrame();
  // Cleared before saving, so a call made during the save schedules a new one instead of being
  // ignored. Going through OnRequestSave keeps the gate in force.
  saveAfterNextFrame = {};
  OnRequestSave();
}

engine::Routine SaveManager::ReleaseAfterNextFrameStarts() {
  co_await engine::Wait::NextFrame();
  ReleaseHeldSaves();
}

void SaveManager::ReleaseHeldSaves() {
  release = {};
  if (gate != SaveGate::Holding) return;
  // The gate must open before the requests are replayed, or they would only be held again.
  gate = SaveGate::Open;
  // Copied and cleared first, so the flags are clean if the replayed save leads to another reset.
  // When both are set, the immediate save wins.
  const bool now = heldSave, delayed = heldDelayedSave;
  heldSave = heldDelayedSave = false;
  if (now) OnRequestSave();
  else if (delayed) OnRequestSaveWithDelay();
}

}  // namespace Brightfold
