// Reading WAV files: the formats we accept and clear errors for the rest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

using namespace engine;

namespace {

using Bytes = std::vector<std::uint8_t>;

// RIFF numbers are little-endian, so the low byte goes first: 0x1234 is stored as 34 12. Shifting
// gives this result whatever the byte order of the machine.
void Put16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Writes exactly four characters and no terminator, so a shorter name must be filled up with
// spaces, as in "fmt ".
void PutTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// The defaults describe 16-bit mono PCM at 8 kHz. Tests fill the fields by position, so their
// order matters: {1, 2, 8000, 16} is stereo with the block size left to be computed.
struct Format {
  std::uint16_t code = 1;
  std::uint16_t channels = 1;
  std::uint32_t rate = 8000;
  std::uint16_t bits = 16;
  std::int32_t blockAlign = -1;  // -1: computed
};

// A RIFF/WAVE file written by hand, with optional extra chunks before the data.
Bytes Wav(const Format& f, const Bytes& data, const Bytes& extraChunks = {}, bool withFormat = true, bool withData = true,
          std::int64_t dataSizeOverride = -1) {
  Bytes body;
  PutTag(body, "WAVE");
  if (withFormat) {
    PutTag(body, "fmt ");
    // The size of the fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    Put32(body, 16);
    Put16(body, f.code);
    Put16(body, f.channels);
    Put32(body, f.rate);
    // Two channels of 16 bits give 2 * 16 / 8 = 4 bytes per frame. The division drops fractions,
    // so 12 bits in mono would give 1; that case passes its block size itself.
    std::uint16_t align = f.blockAlign >= 0 ? static_cast<std::uint16_t>(f.blockAlign) : static_cast<std::uint16_t>(f.channels * f.bits / 8);
    Put32(body, f.rate * align);
    Put16(body, align);
    Put16(body, f.bits);
  }
  // Copied as they are, so the caller must supply the chunk headers and any pad byte.
  body.insert(body.end(), extraChunks.begin(), extraChunks.end());
  if (withData) {
    PutTag(body, "data");
    // The override changes only the declared size and never the bytes that follow, which is how a
    // chunk can claim 400 bytes while holding 4.
    Put32(body, dataSizeOverride >= 0 ? static_cast<std::uint32_t>(dataSizeOverride) : static_cast<std::uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
  }
  Bytes file;
  PutTag(file, "RIFF");
  // The RIFF size counts everything after these first eight bytes, including the "WAVE" tag that
  // opens the body.
  Put32(file, static_cast<std::uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

TEST(WavParse, SixteenBitMonoToneWithAnOddSizedChunkBeforeTheData) {
  // 0.1 s of a 440 Hz tone at 8 kHz, amplitude 0.5.
  Bytes data;
  std::vector<std::int16_t> expected;
  for (int i = 0; i < 800; ++i) {
    auto s = static_cast<std::int16_t>(std::lround(0.5 * 32767 * std::sin(2 * 3.14159265 * 440 * i / 8000.0)));
    expected.push_back(s);
    // The cast to unsigned keeps the bit pattern of negative samples.
    Put16(data, static_cast<std::uint16_t>(s));
  }
  Bytes list;
  PutTag(list, "LIST");
  // Declares 3 bytes while 4 are stored, since chunks start at even offsets. A reader that skipped
  // only the declared size would take the pad byte for the start of the "data" tag.
  Put32(list, 3);
  list.insert(list.end(), {'a', 'b', 'c', 0});  // three bytes and the pad byte
  auto clip = AudioClip::FromWav(Wav({}, data, list), "tone");
  EXPECT_EQ(clip->name(), "tone");
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->frequency(), 8000);
  EXPECT_EQ(clip->frames(), 800u);
  EXPECT_FLOAT_EQ(clip->length(), 0.1f);
  // Dividing by 32768 and not 32767 maps the lowest sample to exactly -1 and keeps the highest
  // just below 1.
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_FLOAT_EQ(clip->samples()[i], expected[i] / 32768.f) << i;
}

TEST(WavParse, OtherSampleFormatsDecodeToTheSameScale) {
  struct Case {
    const char* name;
    Format format;
    Bytes data;
    std::vector<float> expected;
  };
  Bytes f32;
  for (float v : {0.25f, -1.f}) {
    // Copies the bits of the float into an integer, so that Put32 can write them low byte first.
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    Put32(f32, u);
  }
  // 8-bit samples are unsigned with silence at 128, so 255 becomes 127 / 128 and 0 becomes -1. The
  // wider integers are signed: the bytes 00 00 C0 are 0xC00000, which is -4194304, and divided by
  // 8388608 that is -0.5.
  const Case cases[] = {
      {"8-bit stereo", {1, 2, 22050, 8}, {128, 255, 0, 64}, {0.f, 127 / 128.f, -1.f, -0.5f}},
      {"16-bit stereo", {1, 2, 44100, 16}, {0x00, 0x80, 0xFF, 0x7F}, {-1.f, 32767 / 32768.f}},
      {"24-bit mono", {1, 1, 48000, 24}, {0x00, 0x00, 0xC0, 0xFF, 0xFF, 0x3F}, {-0.5f, 0x3FFFFF / 8388608.f}},
      {"float mono", {3, 1, 48000, 32}, f32, {0.25f, -1.f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = AudioClip::FromWav(Wav(c.format, c.data), c.name);
    EXPECT_EQ(clip->channels(), c.format.channels);
    EXPECT_EQ(clip->frequency(), static_cast<int>(c.format.rate));
    // The count covers all channels, so two stereo frames give four samples. It is an ASSERT
    // because the loop below indexes by the expected size.
    ASSERT_EQ(clip->samples().size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_FLOAT_EQ(clip->samples()[i], c.expected[i]);
  }
}

TEST(WavParse, MalformedFilesAreRejectedWithTheReason) {
  const Bytes four = {1, 0, 2, 0};
  // Long enough to hold a header, so it is the wrong tags and not the length that must be noticed.
  Bytes garbage(64, 0x55);
  Bytes truncated = Wav({}, four);
  // Cuts the file after its sizes were written: the data chunk still declares 4 bytes, but 2 are
  // left.
  truncated.resize(truncated.size() - 2);
  struct Case {
    const char* what;
    Bytes file;
    const char* message;
  };
  // Each file has one defect and the message must name that one. The partial frame row, for
  // example, holds 6 bytes where a stereo 16-bit frame takes 4, so one and a half frames.
  const Case cases[] = {
      {"empty", {}, "not a RIFF/WAVE file"},
      {"garbage", garbage, "not a RIFF/WAVE file"},
      {"no format", Wav({}, four, {}, false), "no format chunk"},
      {"no data", Wav({}, four, {}, true, false), "no data chunk"},
      {"ADPCM", Wav({2, 1, 8000, 4}, four), "unsupported format code 2"},
      {"12-bit", Wav({1, 1, 8000, 12, 2}, four), "unsupported PCM sample size of 12 bits"},
      {"no channels", Wav({1, 0, 8000, 16, 2}, four), "0 channels"},
      {"zero rate", Wav({1, 1, 0, 16}, four), "sample rate 0"},
      {"bad block size", Wav({1, 2, 8000, 16, 2}, four), "block size 2 does not match 2 channels of 16 bits"},
      {"partial frame", Wav({1, 2, 8000, 16}, {1, 0, 2, 0, 3, 0}), "does not hold whole frames"},
      {"data past the end", Wav({}, four, {}, true, true, 400), "chunk 'data' declares 400 bytes but only 4 remain"},
      {"cut short", truncated, "chunk 'data' declares 4 bytes but only 2 remain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      (void)AudioClip::FromWav(c.file, "bad.wav");
      // Reached only when the parser accepts the file without throwing.
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      std::string m = e.what();
      EXPECT_NE(m.find("WAV 'bad.wav': "), std::string::npos) << m;
      EXPECT_NE(m.find(c.message), std::string::npos) << m;
    }
  }
}

}  // namespace
