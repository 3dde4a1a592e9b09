#pragma once
// The boundary to a device's haptic engine. The game asks for one of a few preset patterns (a
// medium impact for interface presses, a success pattern for a won level) or for the device's
// plain vibration; what each preset feels like is the sink's business.
//
//   engine::Haptics::PlayPreset(engine::HapticPreset::MediumImpact);
//
// `Haptics` holds the process-wide sink, like the analytics sink: the program (or a test) installs
// one before it starts the engine and keeps it across engines; creating or destroying an engine
// does not change it. With no sink installed, requests are dropped. A sink never throws into the
// game. The desktop and headless programs install `LoggingHapticsSink` (one log line per request
// with the preset's name and duration); tests use `RecordingHapticsSink`; a phone build would call
// the device.
//
// Main thread only.
#include <memory>
#include <string_view>
#include <utility>

#include "engine/object/installed_sink.h"

namespace engine {

enum class HapticPreset { MediumImpact, Success };

// "medium impact", "success".
[[nodiscard]] std::string_view HapticPresetName(HapticPreset preset);
// How long the pattern lasts on a device, in seconds (what the logging sink reports).
[[nodiscard]] float HapticPresetDuration(HapticPreset preset);
// The plain device vibration's length, in seconds.
inline constexpr float kPlainVibrationDuration = 0.4f;

class HapticsSink {
 public:
  virtual ~HapticsSink() = default;
  virtual void PlayPreset(HapticPreset preset) = 0;
  // The device's plain vibration, without a pattern.
  virtual void Vibrate() = 0;
};

class Haptics {
 public:
  // Installs `sink` (nullptr: none) and returns the one it replaces.
  static std::shared_ptr<HapticsSink> SetSink(std::shared_ptr<HapticsSink> sink) {
    return InstalledSink<HapticsSink>::Set(std::move(sink));
  }
  // The installed sink, or nullptr.
  [[nodiscard]] static HapticsSink* Sink() { return InstalledSink<HapticsSink>::Get(); }

  // Forwarded to the installed sink; nothing when there is none.
  static void PlayPreset(HapticPreset preset);
  static void Vibrate();
};

// Installs a sink for the length of a scope and puts the previous one back afterwards.
using ScopedHapticsSink = ScopedSink<HapticsSink>;

// The desktop and headless programs' sink: logs "Haptic: <preset name>, <duration> s" at info level.
class LoggingHapticsSink final : public HapticsSink {
 public:
  void PlayPreset(HapticPreset preset) override;
  void Vibrate() override;
};

}  // namespace engine
