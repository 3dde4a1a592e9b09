#pragma once
// GameManager: the level cycle's conductor. It runs the reset sequence, starts play on the first
// press, records a win, and asks for the splash once the character has reached the finish.
//
// The reset sequence (on RequestForceReset), in this order:
//   1. BeforeDataReinitializationReset
//   2. when "inclevel" is 1: "inclevel" = 0 and RequestLevelIncrease ("level" + 1, saved records
//      erased), all in one preference-store transaction, so a kill can never keep half of it
//   3. the flags isGameStarted, isGameSucceed, isResetAvailable become false
//   4. every pooled object returns to its pool
//   5. BeforeGenerationReset   6. Generation   7. AfterGenerationPreReset
//   8. AfterGenerationReset    9. AfterGenerationPostReset
// An exception escaping a handler of one phase is logged and the sequence goes on with the next
// phase (an advance whose handlers failed is rolled back and tried again at the next reset).
//
// The flags are process-wide, false at every engine start, and never stored.
#include "core/base/base.h"

namespace Brightfold {

class GameManager : public Corvo::Core::Base {
 public:
  void OnCreate() override;

  [[nodiscard]] static bool IsGameStarted() { return isGameStarted; }
  [[nodiscard]] static bool IsGameSucceed() { return isGameSucceed; }
  [[nodiscard]] static bool IsResetAvailable() { return isResetAvailable; }

  // Sets isGameStarted and raises GameStarted, once per level.
  void StartGame();
  // Sets isGameSucceed, writes 1 under "inclevel" at once and raises GameSucceed, once per level.
  void SuccessGame();

  void OnResetAvailable();
  void OnRequestReset();
  void OnRequestForceReset();
  void OnPointerDown();
  void OnPlayerUnlockedFinish();
  void OnPlayerReachedFinish();

 private:
  static void ResetFlags();

  static inline bool isResetAvailable = false;
  static inline bool isGameStarted = false;
  static inline bool isGameSucceed = false;
};

}  // namespace Brightfold
