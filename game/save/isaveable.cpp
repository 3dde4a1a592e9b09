/*
 * Restores a component from its record on its first frame and hands over its current record when a
 * temporary save is requested. The full hash is the key in both directions, so parentHash has to
 * be set before that first frame. AddToPermanentData ends the exchange: it freezes one record and
 * sets the flag that silences later requests.
 */
#include "game/save/isaveable.h"

#include "core/events/events.h"
#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "game/save/save_manager.h"

namespace Brightfold {

using Corvo::Events;
using Corvo::Handler;

void ISaveable::OnFirstFrame() {
  // Restoring comes before subscribing, so a save request cannot replace the stored record with
  // defaults that are still waiting for it.
  TryToApplyLoadedData();
  Events::RequestTemporarySave += Handler(this, &ISaveable::OnRequestTemporarySave);
}

void ISaveable::OnDestroy() { Events::RequestTemporarySave -= Handler(this, &ISaveable::OnRequestTemporarySave); }

void ISaveable::OnRequestTemporarySave() {
  if (isSavedToPermanent || IsDestroyPending()) return;
  if (SaveManager* manager = SaveManager::GetInstance()) manager->AddTemporaryData(*this);
}

// Has to give the same text as GetSaveHash, which the lookup uses, or the saved record would not
// be found again.
void ISaveable::WriteSaveHash(std::string& out) const {
  out.assign(parentHash);
  out += '.';
  out += saveHash;
}

void ISaveable::AddToPermanentData() {
  if (isSavedToPermanent) return;
  isSavedToPermanent = true;
  if (SaveManager* manager = SaveManager::GetInstance()) manager->AddPermanentData(GetSaveHash(), GetSaveData());
}

void ISaveable::TryToApplyLoadedData() {
  SaveManager* manager = SaveManager::GetInstance();
  const std::string data = manager ? manager->GetLoadedData(GetSaveHash()) : std::string();
  if (data.empty()) {
    OnNoLoadedDataFound();
    return;
  }
  try {
    OnApplyLoadedData(data);
  } catch (const std::exception& e) {
    // The stored text stays as it is until this component's next save replaces it.
    engine::Log::Error("A saved record could not be restored; the place starts from its defaults (save hash \"" +
                           GetSaveHash() + "\", record " + data + "): " + e.what(),
                       sceneObject()->name());
    // OnApplyLoadedData may have stopped halfway: values it changed before throwing stay changed
    // unless this call resets them.
    OnNoLoadedDataFound();
  }
}

void ISaveable::ReportRestoreProblem(const std::string& what) const {
  engine::Log::Error("A saved record was corrected while it was restored (save hash \"" + GetSaveHash() + "\"): " + what,
                     sceneObject()->name());
}

}  // namespace Brightfold
