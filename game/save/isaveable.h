#pragma once
// ISaveable: a component that keeps one JSON record in the save manager under its full save hash.
//
// The full hash is parentHash + "." + saveHash: ".3" for a component of the level template with
// saveHash "3", ".3.0" for saveHash "0" inside the object created when the place ".3" was bought.
//
// Life cycle: on its first frame (not at creation) it restores itself from the records loaded at
// the last reset (OnApplyLoadedData with its record, or OnNoLoadedDataFound) and then answers
// RequestTemporarySave; it stops answering when destroyed. A record handed in as permanent
// (AddToPermanentData, once) is a snapshot the save manager keeps writing until the next reset,
// and the component no longer answers save requests.
//
// A record that cannot be restored (OnApplyLoadedData throws: text that does not parse, ...)
// is logged once with the full hash and treated as no record (OnNoLoadedDataFound); the
// component goes on saving, so the stored text stays until its next save replaces it. Values a
// record gives outside what the place allows are corrected by the subclass, which reports them
// through ReportRestoreProblem.
#include <string>

#include "core/base/base.h"
#include "engine/content/field_visitor.h"

namespace Brightfold {

class ISaveable : public Corvo::Core::Base {
 public:
  std::string saveHash;  // authored in the template (SaveHashesSetup numbers them "0", "1", ...)

  void OnCreate() override {}
  void OnFirstFrame() override;
  void OnDestroy() override;

  // Hands (full hash, GetSaveData()) to SaveManager::AddTemporaryData unless permanent. A
  // component whose object is being destroyed (the old level during a reset) hands in nothing.
  virtual void OnRequestTemporarySave();
  // Once only: marks the component permanent and hands its record to SaveManager::AddPermanentData.
  virtual void AddToPermanentData();
  // The loaded record for the full hash to OnApplyLoadedData, or OnNoLoadedDataFound when none.
  virtual void TryToApplyLoadedData();
  [[nodiscard]] virtual std::string GetSaveHash() const { return parentHash + "." + saveHash; }

  virtual void OnApplyLoadedData(const std::string& data) = 0;
  virtual void OnNoLoadedDataFound() = 0;
  [[nodiscard]] virtual std::string GetSaveData() = 0;
  // The record into `out` (replaced): what saves call, so that a record class that writes into the
  // kept buffer makes a save allocate nothing once warm. By default GetSaveData's text.
  virtual void WriteSaveData(std::string& out) { out = GetSaveData(); }
  // The full hash into `out` (replaced), without a new string.
  void WriteSaveHash(std::string& out) const;

  void SetParentHash(std::string hash) { parentHash = std::move(hash); }
  [[nodiscard]] const std::string& GetParentHash() const { return parentHash; }
  [[nodiscard]] bool IsSavedToPermanent() const { return isSavedToPermanent; }

  static void Fields(engine::FieldVisitor& v, ISaveable& self) { v("saveHash", self.saveHash); }

  // One error naming the full hash and what was corrected.
  void ReportRestoreProblem(const std::string& what) const;

 protected:
  // GetSaveData of a class that writes its record through WriteSaveData.
  template <class S>
  [[nodiscard]] static std::string RecordText(S& saveable) {
    std::string out;
    saveable.S::WriteSaveData(out);
    return out;
  }

  bool isSavedToPermanent = false;
  std::string parentHash;
};

}  // namespace Brightfold
