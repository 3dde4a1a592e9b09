#pragma once
// VibrationManager: short haptic feedback on request, through the engine's haptics sink.
//
// The switch is an int under "vibro" in the preference store (1 on, 0 off; absent: on);
// ToogleVibration stores the other value and raises nothing. Haptic plays a preset only while the
// switch is on. Requests (subscribed at creation; the handlers are dropped with the manager):
//   RequestRigidVibration            a medium impact, every time
//   RequestContiniousRigidVibration  a medium impact at most once per continiousRigidImpactDelay
//                                    seconds, whether or not the switch is on
//   GameSucceed                      the success pattern
// The rate limit runs on unscaled time, so a paused game (time scale 0) does not hold it closed.
#include <string_view>

#include "core/base/base_singleton.h"
#include "engine/haptics/haptics.h"

namespace engine {
class FieldVisitor;
}

namespace Corvo::Sound {

class VibrationManager : public Utils::BaseSingleton<VibrationManager> {
 public:
  static constexpr std::string_view VibrationKey = "vibro";
  static constexpr std::string_view ContiniousImpactSequenceId = "cri";
  float continiousRigidImpactDelay = 0.15f;
  bool isContiniousRigidImpactAvailable = true;

  void OnCreate() override;
  [[nodiscard]] bool IsVibrationEnabled() const;
  void ToogleVibration();
  void Haptic(engine::HapticPreset preset);
  // The device's plain vibration, once.
  void AndroidFix();

  void OnRequestRigidVibration();
  void OnRequestContiniousRigidVibration();
  void OnGameSucceed();

  static void Fields(engine::FieldVisitor& v, VibrationManager& self);
};

}  // namespace Corvo::Sound
