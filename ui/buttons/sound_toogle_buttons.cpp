/*
 * Binds four toggle classes to two scene managers, one for sound and one for vibration. The click
 * path calls OnToogle and then IsToogleOn, so both end in the same anonymous helpers and the image
 * and simple variants cannot drift apart. The buttons hold no state here: each question and each
 * flip looks the manager up again.
 */
#include "ui/buttons/sound_toogle_buttons.h"

#include <stdexcept>

#include "audio/sound/sound_manager.h"
#include "audio/vibration/vibration_manager.h"
#include "core/events/events.h"

namespace Brightfold::UI {

using Corvo::Events;
using Corvo::Sound::ISoundManager;
using Corvo::Sound::VibrationManager;

namespace {

bool IsSoundOn() {
  // A missing manager reads as off instead of throwing, because enabling a toggle also asks this.
  const ISoundManager* manager = ISoundManager::GetInstance();
  return manager && manager->IsEnabled();
}

bool IsVibrationOn() {
  const VibrationManager* manager = VibrationManager::GetInstance();
  return manager && manager->IsVibrationEnabled();
}

// The feedback of every settings toggle, after its switch has flipped.
void RequestToogleFeedback() {
  Events::RequestRigidVibration.Call();
  Events::RequestClickSound.Call();
}

void ToogleSound() {
  ISoundManager* manager = ISoundManager::GetInstance();
  // Thrown before anything flips; the exception leaves OnPointerClick ahead of its animation, so
  // the toggle keeps its look.
  if (!manager) throw std::logic_error("There is no sound manager in the scene.");
  manager->ToogleSound();
  RequestToogleFeedback();
}

void ToogleVibration() {
  VibrationManager* manager = VibrationManager::GetInstance();
  if (!manager) throw std::logic_error("There is no vibration manager in the scene.");
  manager->ToogleVibration();
  RequestToogleFeedback();
}

}  // namespace

void SoundImageToogleButton::OnToogle() { ToogleSound(); }
bool SoundImageToogleButton::IsToogleOn() { return IsSoundOn(); }
void SoundSimpleToogleButton::OnToogle() { ToogleSound(); }
bool SoundSimpleToogleButton::IsToogleOn() { return IsSoundOn(); }
void VibrationImageToogleButton::OnToogle() { ToogleVibration(); }
bool VibrationImageToogleButton::IsToogleOn() { return IsVibrationOn(); }
void VibrationSimpleToogleButton::OnToogle() { ToogleVibration(); }
bool VibrationSimpleToogleButton::IsToogleOn() { return IsVibrationOn(); }

}  // namespace Brightfold::UI
