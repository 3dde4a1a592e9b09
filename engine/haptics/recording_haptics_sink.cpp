/*
 * Appends each request, stamped with the unscaled time, to one list that the counting methods scan
 * afresh on every call.
 */
#include "engine/haptics/recording_haptics_sink.h"

#include "engine/loop/time.h"

namespace engine {

void RecordingHapticsSink::PlayPreset(HapticPreset preset) { haptics_.push_back({false, preset, Time::unscaledTime()}); }

// The preset is only a filler here, so Count has to test `plain` or vibrations would count as
// medium impacts.
void RecordingHapticsSink::Vibrate() { haptics_.push_back({true, HapticPreset::MediumImpact, Time::unscaledTime()}); }

std::size_t RecordingHapticsSink::Count(HapticPreset preset) const {
  std::size_t n = 0;
  for (const RecordedHaptic& h : haptics_)
    if (!h.plain && h.preset == preset) ++n;
  return n;
}

std::size_t RecordingHapticsSink::PlainCount() const {
  std::size_t n = 0;
  for (const RecordedHaptic& h : haptics_)
    if (h.plain) ++n;
  return n;
}

}  // namespace engine
