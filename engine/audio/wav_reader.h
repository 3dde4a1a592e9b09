#pragma once
// ReadWav: decodes a RIFF/WAVE PCM file (8-, 16-, 24-bit integer or 32-bit float, 1..8 channels,
// rates 1..384000) into interleaved float samples. Integer samples map to -1..1; float samples are
// kept as stored, non-finite ones read as 0. Throws std::runtime_error "WAV '<name>': <what is
// wrong>" for anything else. It only reads the bytes, so AudioClip::FromWav and the fuzz target
// share it.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct WavData {
  int channels = 0;
  int frequency = 0;
  std::vector<float> samples;  // interleaved; a whole number of frames
};

[[nodiscard]] WavData ReadWav(std::span<const std::uint8_t> bytes, const std::string& name);

}  // namespace engine
