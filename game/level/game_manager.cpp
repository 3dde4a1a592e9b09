/*
 * Drives a level from first press to win to reset, purely through events. A win leaves a marker in
 * the preferences, and the next forced reset turns that marker into a level advance before it
 * clears the flags, empties the scene into the pools and raises the generation phases. Reaching
 * the finish only asks for the splash; the reset itself waits for RequestForceReset.
 */
#include "game/level/game_manager.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "core/events/events.h"
#include "core/pool/pools_manager.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/prefs/prefs.h"
#include "game/settings/prefs_keys.h"

namespace Brightfold {

using Corvo::Events;
using Corvo::Handler;

namespace {

// Runs one step of the reset; an exception is logged with the step's name and swallowed, so the
// steps after it still run.
template <class F>
void Guarded(const std::string& step, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    engine::Log::Error("GameManager: the reset step " + step + " failed: " + e.what() + "; the reset goes on");
  } catch (...) {
    // Catches thrown values that are not std::exception, which carry no text to log.
    engine::Log::Error("GameManager: the reset step " + step + " failed; the reset goes on");
  }
}

void RaisePhase(Corvo::Event<>& phase) {
  Guarded(phase.Name(), [&] { phase.Call(); });
}

}  // namespace

// Static, so it can serve both as the engine's reset hook and as a step of the level reset.
void GameManager::ResetFlags() {
  isResetAvailable = false;
  isGameStarted = false;
  isGameSucceed = false;
}

void GameManager::OnCreate() {
  engine::Engine::AddResetHook(&ResetFlags);
  Events::ResetAvailable += Handler(this, &GameManager::OnResetAvailable);
  Events::RequestReset += Handler(this, &GameManager::OnRequestReset);
  Events::RequestForceReset += Handler(this, &GameManager::OnRequestForceReset);
  Events::PointerDown += Handler(this, &GameManager::OnPointerDown);
  Events::PlayerUnlockedFinish += Handler(this, &GameManager::OnPlayerUnlockedFinish);
  Events::PlayerReachedFinish += Handler(this, &GameManager::OnPlayerReachedFinish);
}

void GameManager::StartGame() {
  // Every press arrives here, so only the first one of a level gets through. The flag is set
  // before the event, which also stops a handler that calls back in.
  if (isGameStarted) return;
  isGameStarted = true;
  Events::GameStarted.Call();
}

void GameManager::SuccessGame() {
  if (isGameSucceed) return;
  isGameSucceed = true;
  // The marker is written before the broadcast, so the win is already on record when the handlers
  // run.
  engine::Prefs::SetInt(PrefsKeys::LevelIncrease, 1);
  Events::GameSucceed.Call();
}

void GameManager::OnResetAvailable() { isResetAvailable = true; }

void GameManager::OnRequestReset() {
  if (!isResetAvailable) return;
  // Uses up the permission: a second request does nothing until ResetAvailable is raised again.
  isResetAvailable = false;
  Events::RequestSplash.Call();
}

void GameManager::OnRequestForceReset() {
  RaisePhase(Events::BeforeDataReinitializationReset);

  // Without a win the marker is not 1, so a reset replays the same level number.
  if (engine::Prefs::GetInt(PrefsKeys::LevelIncrease, 0) == 1) {
    // The win marker, the level counter and the erased records change together or not at all:
    // a failed advance leaves the store as it was, so the next reset tries it again.
    Guarded(Events::RequestLevelIncrease.Name(), [] {
      engine::Prefs::Batch advance;
      engine::Prefs::SetInt(PrefsKeys::LevelIncrease, 0);
      try {
        Events::RequestLevelIncrease.Call();
      } catch (const std::exception& e) {
        // Rethrowing leaves the lambda before Commit; Guarded then logs the extended message and
        // the sequence continues.
        throw std::runtime_error(std::string(e.what()) + " (the level advance was not stored; the next reset tries it again)");
      }
      if (!advance.Commit()) throw std::runtime_error("the level advance could not be stored; the next reset tries it again");
    });
  }

  // Cleared before the generation phases, so their handlers see a level that is neither started
  // nor won.
  ResetFlags();

  Guarded("ReturnAllElements", [] { Corvo::Pool::PoolsManager::ReturnAllElements(); });

  RaisePhase(Events::BeforeGenerationReset);
  RaisePhase(Events::Generation);
  RaisePhase(Events::AfterGenerationPreReset);
  RaisePhase(Events::AfterGenerationReset);
  RaisePhase(Events::AfterGenerationPostReset);
}

void GameManager::OnPointerDown() { StartGame(); }

void GameManager::OnPlayerUnlockedFinish() { SuccessGame(); }

void GameManager::OnPlayerReachedFinish() {
  // The order matters: ResetAvailable sets the flag that OnRequestReset tests, so the reverse
  // order would drop the request.
  Events::ResetAvailable.Call();
  Events::RequestReset.Call();
}

}  // namespace Brightfold
