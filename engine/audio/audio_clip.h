#pragma once
// AudioClip: decoded sound in memory — interleaved float samples in -1..1, a sample rate and a
// channel count. FromWav reads RIFF/WAVE PCM files (8-, 16-, 24-bit integer or 32-bit float, any
// channel count up to 8), throwing std::runtime_error that names the clip and what is wrong.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  // Throws std::invalid_argument for channels outside 1..8, a rate outside 1..384000 or a
  // sample count that is not a multiple of the channel count.
  AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);
  [[nodiscard]] static std::unique_ptr<AudioClip> FromWav(std::span<const std::uint8_t> bytes, std::string name = "wav");

  [[nodiscard]] int channels() const { return channels_; }
  [[nodiscard]] int frequency() const { return frequency_; }
  // Sample frames (samples per channel).
  [[nodiscard]] std::size_t frames() const { return samples_->size() / static_cast<std::size_t>(channels_); }
  [[nodiscard]] float length() const { return static_cast<float>(frames()) / static_cast<float>(frequency_); }
  [[nodiscard]] const std::vector<float>& samples() const { return *samples_; }
  // The same samples as a shared, immutable buffer an audio device can keep while mixing.
  [[nodiscard]] std::shared_ptr<const std::vector<float>> sharedSamples() const { return samples_; }

 private:
  int channels_;
  int frequency_;
  std::shared_ptr<const std::vector<float>> samples_;
};

}  // namespace engine
