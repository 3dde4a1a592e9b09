/*
 * Turns game events into haptic presets, subject to a stored on/off switch. Handlers subscribed at
 * creation go through Haptic, which reads the switch each time. Continuous requests also pass a
 * flag that closes on the first request and is opened again by a timed sequence.
 */
#include "audio/vibration/vibration_manager.h"

#include "core/events/events.h"
#include "engine/content/field_visitor.h"
#include "engine/prefs/prefs.h"

namespace Corvo::Sound {




void VibrationManager::OnCreate() {
  BaseSingleton::OnCreate();
  isContiniousRigidImpactAvailable = true;
  Events::RequestRigidVibration += Handler(this, &VibrationManager::OnRequestRigidVibration);
  Events::RequestContiniousRigidVibration += Handler(this, &VibrationManager::OnRequestContiniousRigidVibration);
  Events::GameSucceed += Handler(this, &VibrationManager::OnGameSucceed);
}

bool VibrationManager::IsVibrationEnabled() const { return engine::Prefs::GetInt(VibrationKey, 1) == 1; }

void VibrationManager::ToogleVibration() { engine::Prefs::SetInt(VibrationKey, IsVibrationEnabled() ? 0 : 1); }

void VibrationManager::Haptic(engine::HapticPreset preset) {
  if (IsVibrationEnabled()) engine::Haptics::PlayPreset(preset);
}

// Does not ask the switch, unlike Haptic.
void VibrationManager::AndroidFix() { engine::Haptics::Vibrate(); }

void VibrationManager::OnRequestRigidVibration() { Haptic(engine::HapticPreset::MediumImpact); }

// With a delay of 0.15, requests at 0, 0.1 and 0.2 seconds give an impact, nothing and an impact.
// A dropped request returns before the sequence, so it does not lengthen the wait.
void VibrationManager::OnRequestContiniousRigidVibration() {
  if (!isContiniousRigidImpactAvailable) return;
  Haptic(engine::HapticPreset::MediumImpact);
  // Closed before the sequence is started, so that the opening in OnFinish is the later write.
  isContiniousRigidImpactAvailable = false;
  // Unscaled: on scaled time a paused game would never open the limit again.
  Sequence({Delay(continiousRigidImpactDelay), OnFinish([this] { isContiniousRigidImpactAvailable = true; })})
      .Id(ContiniousImpactSequenceId)
      .IndependentUpdate(true);
}

void VibrationManager::OnGameSucceed() { Haptic(engine::HapticPreset::Success); }

void VibrationManager::Fields(engine::FieldVisitor& v, VibrationManager& self) {
  v("continiousRigidImpactDelay", self.continiousRigidImpactDelay);
}

}  // namespace Corvo::Sound
