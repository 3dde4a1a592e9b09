// libFuzzer target: arbitrary bytes into ReadWav, the reader behind AudioClip::FromWav. Besides
// "no crash, no sanitizer report", a file that reads must describe a clip AudioClip accepts, and
// a file that does not must give an error naming the clip.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>

#include "engine/audio/wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const engine::WavData wav = engine::ReadWav(std::span<const std::uint8_t>(data, size), "fuzz");
    if (wav.channels < 1 || wav.channels > 8) std::abort();
    if (wav.frequency < 1 || wav.frequency > 384000) std::abort();
    if (wav.samples.size() % static_cast<std::size_t>(wav.channels) != 0) std::abort();
    for (float s : wav.samples)
      if (!std::isfinite(s)) std::abort();
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).rfind("WAV 'fuzz': ", 0) != 0) std::abort();
  }
  return 0;
}
