#pragma once
// A sink that keeps every haptic request in memory, for tests: what was asked for and the
// engine's unscaled time at that moment (0 without a running engine).
#include <cstddef>
#include <vector>

#include "engine/haptics/haptics.h"

namespace engine {

struct RecordedHaptic {
  bool plain = false;  // the plain vibration; `preset` is meaningless then
  HapticPreset preset = HapticPreset::MediumImpact;
  double unscaledTime = 0.0;
};

class RecordingHapticsSink final : public HapticsSink {
 public:
  void PlayPreset(HapticPreset preset) override;
  void Vibrate() override;

  [[nodiscard]] const std::vector<RecordedHaptic>& haptics() const { return haptics_; }
  // How many presets of that kind were played.
  [[nodiscard]] std::size_t Count(HapticPreset preset) const;
  [[nodiscard]] std::size_t PlainCount() const;
  void Clear() { haptics_.clear(); }

 private:
  std::vector<RecordedHaptic> haptics_;
};

}  // namespace engine
