/*
 * Checks the format of interleaved float samples and then freezes them in a shared, read-only
 * buffer. FromWav decodes the bytes and goes through the same constructor, so decoded clips meet
 * the same checks.
 */
#include "engine/audio/audio_clip.h"

#include <stdexcept>

#include "engine/audio/wav_reader.h"

namespace engine {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : Asset(std::move(name)), channels_(channels), frequency_(frequency) {
  // The messages use this->name() because the parameter has been moved into the base. This check
  // also keeps the modulo below from dividing by zero.
  if (channels < 1 || channels > 8)
    throw std::invalid_argument("Audio clip '" + this->name() + "': " + std::to_string(channels) + " channels (1..8 supported)");
  if (frequency < 1 || frequency > 384000)
    throw std::invalid_argument("Audio clip '" + this->name() + "': sample rate " + std::to_string(frequency) + " is out of range");
  // A frame holds one sample per channel, so 7 samples in 2 channels are refused; an empty list
  // passes.
  if (samples.size() % static_cast<std::size_t>(channels) != 0)
    throw std::invalid_argument("Audio clip '" + this->name() + "': " + std::to_string(samples.size()) +
                                " samples do not fill whole frames of " + std::to_string(channels) + " channels");
  samples_ = std::make_shared<const std::vector<float>>(std::move(samples));
}

std::unique_ptr<AudioClip> AudioClip::FromWav(std::span<const std::uint8_t> bytes, std::string name) {
  // Reads with the name before the next line moves it away.
  WavData wav = ReadWav(bytes, name);
  return std::make_unique<AudioClip>(std::move(name), wav.channels, wav.frequency, std::move(wav.samples));
}

}  // namespace engine
