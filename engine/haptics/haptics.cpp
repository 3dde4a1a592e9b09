/*
 * Passes haptic requests to the installed sink, or drops them when there is none, and implements
 * the sink that turns each request into one log line.
 */
#include "engine/haptics/haptics.h"

#include <cstdio>

#include "engine/log/log.h"

namespace engine {

std::string_view HapticPresetName(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::MediumImpact: return "medium impact";
    case HapticPreset::Success: return "success";
  }
  // Reached only by a value that matches no enumerator, such as one cast from an integer; the
  // duration is 0 in that case.
  return "unknown";
}

float HapticPresetDuration(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::MediumImpact: return 0.04f;
    case HapticPreset::Success: return 0.3f;
  }
  return 0.f;
}

void Haptics::PlayPreset(HapticPreset preset) {
  if (HapticsSink* sink = Sink()) sink->PlayPreset(preset);
}

void Haptics::Vibrate() {
  if (HapticsSink* sink = Sink()) sink->Vibrate();
}

namespace {
void LogHaptic(std::string_view name, float seconds) {
  char line[96];
  // The precision argument bounds the read, since a string_view need not end in a zero byte.
  // snprintf cuts a longer line to fit the buffer.
  std::snprintf(line, sizeof line, "Haptic: %.*s, %.2f s", static_cast<int>(name.size()), name.data(),
                static_cast<double>(seconds));
  Log::Info(line);
}
}  // namespace

void LoggingHapticsSink::PlayPreset(HapticPreset preset) { LogHaptic(HapticPresetName(preset), HapticPresetDuration(preset)); }

void LoggingHapticsSink::Vibrate() { LogHaptic("plain vibration", kPlainVibrationDuration); }

}  // namespace engine
