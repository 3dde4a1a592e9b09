/*
 * Advances the registered sources and gathers their voices into one reused buffer, which the sink
 * receives once per frame step, even when it is empty. The sink is never null, so the step calls
 * it unchecked.
 */
#include "engine/audio/audio_system.h"

#include <atomic>
#include <cmath>

#include "engine/audio/audio_source.h"

namespace engine {

AudioSystem::AudioSystem() : sink_(std::make_unique<SilentAudioSink>()) { voices_.reserve(64); }

AudioSystem* AudioSystem::Current() {
  Engine* e = Engine::TryCurrent();
  return e ? &e->System<AudioSystem>() : nullptr;
}

std::uint64_t AudioSystem::NextVoiceId() {
  // Pre-increment makes the first id 1, leaving 0 free to mark a silent slot.
  static std::atomic<std::uint64_t> next{0};
  return ++next;
}

void AudioSystem::SetSink(std::unique_ptr<AudioMixerSink> sink) {
  sink_ = sink ? std::move(sink) : std::make_unique<SilentAudioSink>();
}

void AudioSystem::SetMasterVolume(float v) {
  if (std::isfinite(v)) masterVolume_ = engine::Clamp01(v);
}

void AudioSystem::FrameStep(float, float unscaledDelta) {
  voices_.clear();
  for (std::size_t i = 0; i < sources.size(); ++i) {
    AudioSource* s = sources[i];
    s->Advance(unscaledDelta);
    s->CollectVoices(voices_, masterVolume_);
  }
  sink_->SubmitVoices(voices_.data(), voices_.size());
}

}  // namespace engine
