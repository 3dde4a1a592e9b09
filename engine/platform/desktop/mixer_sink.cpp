/*
 * Mirrors the engine's submitted voices onto mixer voices through a table pairing the two ids.
 * Each submission marks the entries it meets, starts or updates their mixer voices, then stops and
 * drops the unmarked ones.
 */
#include "engine/platform/desktop/mixer_sink.h"

#include <cmath>

#include "engine/audio/audio_clip.h"

namespace engine::desktop {

MixerSink::MixerSink(int rate, int channels) : mixer_(rate, channels) { voices_.reserve(64); }

double MixerSink::DevicePosition(std::uint64_t engineVoiceId) const {
  for (const Mapping& m : voices_)
    if (m.engineId == engineVoiceId && mixer_.IsActive(m.mixerId)) return mixer_.PositionSeconds(m.mixerId);
  return -1.0;
}

void MixerSink::SubmitVoices(const AudioVoice* voices, std::size_t count) {
  for (Mapping& m : voices_) m.seen = false;
  for (std::size_t i = 0; i < count; ++i) {
    const AudioVoice& v = voices[i];
    // A known voice submitted without a clip stays unmarked, so the sweep below stops it.
    if (!v.clip) continue;
    Mapping* known = nullptr;
    for (Mapping& m : voices_)
      if (m.engineId == v.id) known = &m;
    if (!known) {
      PcmBuffer pcm{v.clip->sharedSamples(), v.clip->channels(), v.clip->frequency()};
      // Paused from the start: set afterwards, the device's thread could mix it in between.
      AudioMixer::VoiceId id = mixer_.Play(std::move(pcm), v.volume, v.loop, v.pitch, v.position, v.paused);
      // Nothing is recorded for id 0, so the next submission tries to start the voice again.
      if (id == 0) continue;
      voices_.push_back({v.id, id, true, v.seeks});
      continue;
    }
    known->seen = true;
    AudioMixer::VoiceId id = known->mixerId;
    mixer_.SetVolume(id, v.volume);
    mixer_.SetPitch(id, v.pitch);
    mixer_.SetLoop(id, v.loop);
    mixer_.SetPaused(id, v.paused);
    if (known->seeks != v.seeks) {
      known->seeks = v.seeks;
      mixer_.Seek(id, v.position);
      continue;
    }
    if (!mixer_.IsActive(id)) {
      // The device ran out of samples before the engine's clock did; nothing to correct.
      continue;
    }
    double drift = mixer_.PositionSeconds(id) - v.position;
    double length = v.clip->length();
    // Wraps the difference to the shortest way round the loop: in a 10 s clip, 0.1 against 9.9
    // gives -9.8, which becomes 0.2 and needs no seek.
    if (v.loop && length > 0) drift = std::remainder(drift, length);
    if (std::fabs(drift) > kMaxDrift) mixer_.Seek(id, v.position);
  }
  // Voices the engine no longer sounds are stopped.
  for (std::size_t i = 0; i < voices_.size();) {
    if (voices_[i].seen) {
      ++i;
      continue;
    }
    mixer_.Stop(voices_[i].mixerId);
    // The last entry fills the gap, so i stays put to check it next.
    voices_[i] = voices_.back();
    voices_.pop_back();
  }
}

}  // namespace engine::desktop
