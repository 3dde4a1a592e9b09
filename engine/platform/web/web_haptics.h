#pragma once
// WebHapticsSink: the engine's haptics sink on the browser's Vibration API (navigator.vibrate),
// where the browser offers it: each preset vibrates for the preset's length. Browsers without it
// (desktop Safari, Firefox on a computer, a headless test) drop the request, and the sink says so
// once in the console.
#include "engine/haptics/haptics.h"

namespace engine::web {

class WebHapticsSink final : public HapticsSink {
 public:
  void PlayPreset(HapticPreset preset) override;
  void Vibrate() override;
  // Whether the browser has a Vibration API.
  [[nodiscard]] static bool Available();

 private:
  void VibrateFor(float seconds);
  bool warned_ = false;
};

}  // namespace engine::web
