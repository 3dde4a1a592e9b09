/*
 * Turns each haptic request into a length in seconds, which VibrateFor passes to the browser as
 * whole milliseconds.
 */
#include "engine/platform/web/web_haptics.h"

#include <emscripten.h>

#include "engine/log/log.h"

namespace engine::web {

namespace {

EM_JS(int, brightfold_can_vibrate, (), { return (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') ? 1 : 0; });

EM_JS(void, brightfold_vibrate, (int ms), {
  try {
    // An exception from the browser ends here, so a failed vibration is silently dropped.
    navigator.vibrate(ms);
  } catch (e) {
  }
});

}  // namespace

bool WebHapticsSink::Available() { return brightfold_can_vibrate() != 0; }

void WebHapticsSink::VibrateFor(float seconds) {
  if (!Available()) {
    if (!warned_) Log::Info("this browser has no vibration; haptic feedback is left out", "haptics");
    warned_ = true;
    return;
  }
  // Adding 0.5 before the truncating cast rounds to the nearest millisecond: 0.0126 s gives 13,
  // not 12.
  brightfold_vibrate(static_cast<int>(seconds * 1000.f + 0.5f));
}

void WebHapticsSink::PlayPreset(HapticPreset preset) { VibrateFor(HapticPresetDuration(preset)); }

void WebHapticsSink::Vibrate() { VibrateFor(kPlainVibrationDuration); }

}  // namespace engine::web
