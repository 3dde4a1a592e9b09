/*
 * Mixes PCM voices into interleaved float output, resampling each by linear interpolation. Control
 * calls and Mix take the same mutex, and Mix holds it while rendering, so a change lands between
 * blocks and not inside one. Positions count source frames rather than seconds. A one-shot that
 * reaches its end is dropped by Mix, after which its id is unknown and setters given it do
 * nothing.
 */
#include "engine/platform/desktop/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::desktop {

namespace {
// NaN would pass through clamp, hence the finite check first. The setters pass the current value
// as fallback, so a bad input leaves the voice unchanged.
float Sanitize(float v, float lo, float hi, float fallback) {
  if (!std::isfinite(v)) return fallback;
  return std::clamp(v, lo, hi);
}
}  // namespace

AudioMixer::AudioMixer(int outputRate, int outputChannels)
    : outputRate_(outputRate > 0 ? outputRate : 48000), outputChannels_(std::clamp(outputChannels, 1, 8)) {
  voices_.reserve(32);
}

// The caller must hold mutex_, and the pointer is good only until voices_ changes.
AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

AudioMixer::VoiceId AudioMixer::Play(PcmBuffer pcm, float volume, bool loop, float pitch, double startSeconds, bool paused) {
  // Refusing empty clips here also keeps the frame count used as fmod divisor above zero.
  if (pcm.channels <= 0 || pcm.sampleRate <= 0 || pcm.frames() == 0) return 0;
  std::lock_guard lock(mutex_);
  Voice v;
  v.id = nextId_++;
  // 0 is the id for failure, so the counter skips it when it wraps.
  if (nextId_ == 0) nextId_ = 1;
  v.pcm = std::move(pcm);
  // 1.5 s at 44100 Hz is frame 66150. A start beyond the end is left for Mix, which wraps a loop
  // and drops a one-shot.
  if (std::isfinite(startSeconds) && startSeconds > 0) v.position = startSeconds * v.pcm.sampleRate;
  v.volume = Sanitize(volume, 0.f, 1.f, 1.f);
  v.pitch = Sanitize(pitch, 0.01f, 8.f, 1.f);
  v.loop = loop;
  v.paused = paused;
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void AudioMixer::Seek(VoiceId id, double seconds) {
  if (!std::isfinite(seconds)) return;
  std::lock_guard lock(mutex_);
  Voice* v = Find(id);
  if (!v) return;
  double total = static_cast<double>(v->pcm.frames());
  double pos = std::max(0.0, seconds * v->pcm.sampleRate);
  // In a 10 s clip, seeking to 12 s puts a loop at 2 s and a one-shot at its end, where Mix
  // removes it.
  v->position = v->loop ? std::fmod(pos, total) : std::min(pos, total);
}

void AudioMixer::Stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
  if (it != voices_.end()) voices_.erase(it);
}

void AudioMixer::StopAll() {
  std::lock_guard lock(mutex_);
  voices_.clear();
}

void AudioMixer::SetPaused(VoiceId id, bool paused) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->paused = paused;
}

void AudioMixer::SetVolume(VoiceId id, float volume) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->volume = Sanitize(volume, 0.f, 1.f, v->volume);
}

void AudioMixer::SetPitch(VoiceId id, float pitch) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->pitch = Sanitize(pitch, 0.01f, 8.f, v->pitch);
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->loop = loop;
}

bool AudioMixer::IsActive(VoiceId id) const {
  std::lock_guard lock(mutex_);
  return Find(id) != nullptr;
}

bool AudioMixer::IsPaused(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v && v->paused;
}

double AudioMixer::PositionSeconds(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  // An unknown id gives 0, the same as a voice at its start; IsActive tells them apart.
  return v ? v->position / v->pcm.sampleRate : 0.0;
}

int AudioMixer::activeVoices() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(voices_.size());
}

void AudioMixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  master_ = Sanitize(volume, 0.f, 1.f, master_);
}

void AudioMixer::SetAllPaused(bool paused) {
  std::lock_guard lock(mutex_);
  allPaused_ = paused;
}

void AudioMixer::Mix(float* out, int frames) {
  const int oc = outputChannels_;
  // Voices add to the buffer, so it must start at zero; clearing it before the pause check makes
  // held output silent.
  std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(frames) * static_cast<std::size_t>(oc));
  std::lock_guard lock(mutex_);
  // Positions do not advance while held, so voices resume where they stopped.
  if (allPaused_) return;
  for (Voice& v : voices_) {
    if (v.paused) continue;
    const PcmBuffer& pcm = v.pcm;
    const int ic = pcm.channels;
    const auto total = static_cast<double>(pcm.frames());
    // Source frames per output frame: a 44100 Hz clip at 48000 Hz output and pitch 2 steps by
    // 1.8375.
    const double step = static_cast<double>(pcm.sampleRate) / outputRate_ * v.pitch;
    const float gain = v.volume * master_;
    const float* s = pcm.samples->data();
    for (int f = 0; f < frames; ++f) {
      if (v.position >= total) {
        if (!v.loop) break;
        // A step can be longer than a very short clip, so the remainder is taken instead of
        // subtracting the length once.
        v.position = std::fmod(v.position, total);
      }
      auto i0 = static_cast<std::size_t>(v.position);
      std::size_t i1 = i0 + 1;
      // The last frame blends into the first when looping, for a continuous seam, and into itself
      // otherwise.
      if (i1 >= pcm.frames()) i1 = v.loop ? 0 : i0;
      // At position 10.25 the output is 75% of frame 10 and 25% of frame 11.
      float t = static_cast<float>(v.position - static_cast<double>(i0));
      float* o = out + static_cast<std::size_t>(f) * static_cast<std::size_t>(oc);
      for (int c = 0; c < oc; ++c) {
        // Mono goes to every output channel; extra output channels repeat the last input one.
        int sc = std::min(c, ic - 1);
        float a = s[i0 * static_cast<std::size_t>(ic) + static_cast<std::size_t>(sc)];
        float b = s[i1 * static_cast<std::size_t>(ic) + static_cast<std::size_t>(sc)];
        o[c] += (a + (b - a) * t) * gain;
      }
      v.position += step;
    }
  }
  // Finished one-shot voices leave; the shared buffer is released outside the device's hot loop.
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return !v.loop && v.position >= static_cast<double>(v.pcm.frames()); }),
                voices_.end());
  const std::size_t n = static_cast<std::size_t>(frames) * static_cast<std::size_t>(oc);
  // Limits the sum, not each voice: two samples of 0.8 add up to 1.6 and leave as 1.
  for (std::size_t i = 0; i < n; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace engine::desktop
