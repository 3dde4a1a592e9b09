/*
 * Walks the chunks of a RIFF/WAVE buffer, remembers the format fields and where the sample data
 * lies, and converts only after both were found and checked. Because most checks wait until the
 * walk ends, the format and data chunks may come in either order, and a repeated chunk overrides
 * the earlier one. A failed check throws with the clip name in front, before the sample buffer is
 * allocated.
 */
#include "engine/audio/wav_reader.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace engine {
namespace {

// Assembles the bytes little-endian, as WAV stores them, whatever the host's byte order or the
// pointer's alignment.
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16 |
         static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

WavData ReadWav(std::span<const std::uint8_t> bytes, const std::string& name) {
  auto fail = [&](const std::string& what) -> std::runtime_error {
    return std::runtime_error("WAV '" + name + "': " + what);
  };
  const std::uint8_t* d = bytes.data();
  const std::size_t size = bytes.size();
  if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
    throw fail("not a RIFF/WAVE file");

  bool haveFormat = false;
  std::uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
  std::uint32_t rate = 0;
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;
  std::size_t pos = 12;
  while (pos + 8 <= size) {
    std::string id(reinterpret_cast<const char*>(d + pos), 4);
    std::size_t chunk = U32(d + pos + 4);
    std::size_t body = pos + 8;
    // The loop condition keeps body at or below size, so the subtraction cannot wrap. Comparing
    // this way also avoids adding the declared length to the offset before it is known to fit.
    if (chunk > size - body) throw fail("chunk '" + id + "' declares " + std::to_string(chunk) + " bytes but only " +
                                        std::to_string(size - body) + " remain");
    if (id == "fmt ") {
      if (chunk < 16) throw fail("format chunk is " + std::to_string(chunk) + " bytes (at least 16 expected)");
      format = U16(d + body);
      channels = U16(d + body + 2);
      rate = U32(d + body + 4);
      blockAlign = U16(d + body + 12);
      bits = U16(d + body + 14);
      if (format == kFormatExtensible) {
        if (chunk < 40) throw fail("extensible format chunk is too short");
        format = U16(d + body + 24);  // first two bytes of the sub-format GUID
      }
      haveFormat = true;
    } else if (id == "data") {
      data = d + body;
      dataSize = chunk;
    }
    // A chunk of 5 bytes advances by 6. If the last pad byte is absent, pos ends one past size and
    // the loop stops.
    pos = body + chunk + (chunk & 1);  // chunks are padded to even sizes
  }
  if (!haveFormat) throw fail("no format chunk");
  if (!data) throw fail("no data chunk");
  if (format != kFormatPcm && format != kFormatFloat)
    throw fail("unsupported format code " + std::to_string(format) + " (only PCM and 32-bit float)");
  if (format == kFormatPcm && bits != 8 && bits != 16 && bits != 24)
    throw fail("unsupported PCM sample size of " + std::to_string(bits) + " bits (8, 16 or 24)");
  if (format == kFormatFloat && bits != 32) throw fail("unsupported float sample size of " + std::to_string(bits) + " bits");
  if (channels < 1 || channels > 8) throw fail(std::to_string(channels) + " channels (1..8 supported)");
  if (rate < 1 || rate > 384000) throw fail("sample rate " + std::to_string(rate) + " is out of range");
  const std::size_t bytesPerSample = bits / 8u;
  // Both factors are at least 1 by now, so a matching blockAlign is nonzero and the remainder test
  // below cannot divide by zero. 16-bit stereo needs 2 x 2 = 4.
  if (blockAlign != bytesPerSample * channels)
    throw fail("block size " + std::to_string(blockAlign) + " does not match " + std::to_string(channels) + " channels of " +
               std::to_string(bits) + " bits");
  if (dataSize % blockAlign != 0)
    throw fail("data chunk of " + std::to_string(dataSize) + " bytes does not hold whole frames of " + std::to_string(blockAlign));

  std::vector<float> samples(dataSize / bytesPerSample);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const std::uint8_t* s = data + i * bytesPerSample;
    switch (bits) {
      // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -1 and 255 becomes about
      // 0.992.
      case 8: samples[i] = (static_cast<float>(s[0]) - 128.f) / 128.f; break;
      case 16: samples[i] = static_cast<float>(static_cast<std::int16_t>(U16(s))) / 32768.f; break;
      case 24: {
        // The three bytes fill the top of the word so that shifting back by 8 carries the sign
        // down: FF FF FF becomes -1, not 16777215.
        std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(s[0]) << 8 | static_cast<std::uint32_t>(s[1]) << 16 |
                                                   static_cast<std::uint32_t>(s[2]) << 24) >> 8;
        samples[i] = static_cast<float>(v) / 8388608.f;
        break;
      }
      case 32: {
        std::uint32_t u = U32(s);
        float f;
        std::memcpy(&f, &u, sizeof f);
        samples[i] = std::isfinite(f) ? f : 0.f;
        break;
      }
    }
  }
  return WavData{channels, static_cast<int>(rate), std::move(samples)};
}

}  // namespace engine
