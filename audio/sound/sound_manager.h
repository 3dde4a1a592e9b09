#pragma once
// The sound switch and the sound manager.
//
// ISoundManager (the scene singleton) owns the on/off switch, an int under "sound" in the
// preference store (1 on, 0 off; absent: `defaultEnabled`). ToogleSound stores the other value and
// raises SoundEnabled or SoundDisabled, which every audio source and the analytics follow. The
// PlaySound / StopSound operations respect the switch: with sound off a source is neither played
// nor stopped, and a pooled source goes straight back to its pool. A missing source does nothing.
//
// SoundManager plays the interface sounds on request: RequestClickSound plays `click`,
// RequestCoinCountChangedSound `coinsCountChanged` (a throttled source, so a counting animation
// that asks every step is heard at most once per its delay), RequestSuccessSound `success`.
#include <string_view>

#include "core/base/base_singleton.h"
#include "engine/object/object.h"

namespace engine {
class FieldVisitor;
}

namespace Corvo::Sound {

class IAudioSource;
class IPoolableAudioSource;
class SimpleAudioSource;
class DelayAudioSource;

class ISoundManager : public Utils::BaseSingleton<ISoundManager> {
 public:
  static constexpr std::string_view SoundKey = "sound";
  bool defaultEnabled = true;  // the switch before the player ever touches it

  [[nodiscard]] bool IsEnabled() const;
  void ToogleSound();
  void PlaySound(IAudioSource* source);
  void PlaySound(IPoolableAudioSource* source);
  void StopSound(IAudioSource* source);

  static void Fields(engine::FieldVisitor& v, ISoundManager& self);

 protected:
  ISoundManager() = default;
};

class SoundManager : public ISoundManager {
 public:
  engine::Ref<SimpleAudioSource> click;
  engine::Ref<DelayAudioSource> coinsCountChanged;
  engine::Ref<SimpleAudioSource> success;

  void OnCreate() override;
  void OnRequestClickSound();
  void OnRequestCoinCountChangedSound();
  void OnRequestSuccessSound();

  static void Fields(engine::FieldVisitor& v, SoundManager& self);
};

}  // namespace Corvo::Sound
