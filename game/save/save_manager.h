#pragma once
// SaveManager: keeps the records of the current level's saveables in the preference store as two
// parallel PrefsX lists, "sh" (full save hashes) and "sd" (records, each its own JSON text stored
// as one JSON string); hash i and record i belong together.
//
//   RequestSave            saves at once (a pending delayed save is cancelled)
//   RequestSaveWithDelay   saves saveDelay seconds after the last request of a burst ("sd" sequence)
//   BeforeGenerationReset  forgets the permanent records and reloads the stored ones
//   RequestLevelIncrease   erases both stored lists (the in-memory ones are replaced at the reset)
//   SaveAfterNextFrame     one save once the next frame's first-frame hooks have run: a place
//                          bought in play has its saveables restored and answering by then, and
//                          no other request (an immediate save cancels a delayed one) drops it
//
// A save: the permanent records in hand-in order, then RequestTemporarySave, whose handlers append
// the current records of the other saveables (newest subscriber first); both lists are then
// written in one preference-store transaction, so the two keys never disagree on disk.
//
// Saves around a reset. From the erase of the records (a level advance or a level selection)
// until the next BeforeGenerationReset, saves are refused and a pending delayed save is cancelled:
// anything written then would be the old level's records, which the next level would load
// through matching hashes. From BeforeGenerationReset until the new level's first frame has run
// (the frame in which its saveables restore), saves are held back: a save then would write only
// the records restored so far and cancel the pending delayed one. When the hold ends, one save
// is made: at once if any immediate save was asked for, else one delayed save.
//
// Unreadable stored lists (not a PrefsX list, lists of different lengths, a hash repeated) do not
// stop the reset: one error is logged, the two stored texts are copied under "sh.unreadable" and
// "sd.unreadable", entries are paired up to the shorter list (a repeated hash keeps its last
// record), and the game goes on. No other key is touched.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/base_singleton.h"
#include "engine/loop/routine.h"
#include "engine/object/component.h"
#include "game/settings/game_settings.h"

namespace Brightfold {

class ISaveable;

class SaveManager : public Corvo::Utils::BaseSingleton<SaveManager> {
 public:
  static constexpr std::string_view SaveWithDelaySequenceId = "sd";
  static constexpr std::string_view UnreadableSaveHashesKey = "sh.unreadable";
  static constexpr std::string_view UnreadableSaveDataKey = "sd.unreadable";

  void OnCreate() override;

  // The record loaded for that full hash at the last reset, or "".
  [[nodiscard]] std::string GetLoadedData(const std::string& hash) const;
  void AddPermanentData(std::string hash, std::string data);
  void AddTemporaryData(std::string hash, std::string data);
  // The saveable's full hash and record written straight into the next temporary slot.
  void AddTemporaryData(ISaveable& saveable);

  void LoadData();
  void SaveData();
  void EraseData();

  void OnBeforeGenerationReset();
  void OnRequestLevelIncrease();
  void OnRequestSave();
  void OnRequestSaveWithDelay();
  void OnAfterGenerationPostReset();
  // See SaveAfterNextFrame above; several calls before it runs make one save.
  void SaveAfterNextFrame();

  enum class SaveGate { Open, Refusing, Holding };
  [[nodiscard]] SaveGate GetSaveGate() const { return gate; }

  [[nodiscard]] const std::map<std::string, std::string>& LoadedLevelData() const { return loadedLevelData; }
  [[nodiscard]] const std::vector<std::string>& PermanentSaveHashes() const { return permanentSaveHashes; }

 private:
  SaveSettings settings;
  // The save in progress: its first temporaryCount slots. Slots are kept between saves and
  // written in place, so a warm save allocates nothing.
  std::vector<std::string> temporarySaveHashes;
  std::vector<std::string> temporarySaveData;
  std::size_t temporaryCount = 0;
  std::vector<std::string> permanentSaveHashes;
  std::vector<std::string> permanentSaveData;
  std::map<std::string, std::string> loadedLevelData;

  // The next temporary slot pair, made when the lists are not long enough yet.
  std::size_t NextTemporarySlot();
  // Ends the hold-back: the one save the held requests asked for.
  void ReleaseHeldSaves();
  engine::Routine ReleaseAfterNextFrameStarts();
  engine::Routine SaveAfterNextFrameStarts();

  SaveGate gate = SaveGate::Open;
  bool heldSave = false;         // an immediate save was asked for while holding
  bool heldDelayedSave = false;  // a delayed save was asked for while holding
  engine::RoutineHandle release;
  engine::RoutineHandle saveAfterNextFrame;
};

}  // namespace Brightfold
