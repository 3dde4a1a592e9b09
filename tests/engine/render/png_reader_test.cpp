// Decoding PNG files: pixels as stored, and errors that say what is wrong.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/png_reader.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 2 x 1 RGBA picture (opaque red, then a translucent blue) whose data chunk is preceded by an
// empty IDAT chunk, as some encoders write.
const Bytes kWithEmptyData = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00,
    0x00, 0x49, 0x44, 0x41, 0x54, 0x35, 0xaf, 0x06, 0x1e, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x9f, 0xa1, 0xe1, 0xbf, 0x03, 0x00, 0x10, 0xba, 0x03, 0xbe, 0x47, 0x96,
    0x20, 0xa0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
constexpr std::size_t kEmptyChunkAt = 33, kChunkHeaderAndCrc = 12;
const Bytes kPixels = {255, 0, 0, 255, 0, 128, 255, 64};

Bytes WithoutEmptyData() {
  Bytes b = kWithEmptyData;
  b.erase(b.begin() + kEmptyChunkAt, b.begin() + kEmptyChunkAt + kChunkHeaderAndCrc);
  return b;
}

TEST(PngReader, EmptyDataChunkBeforeThePixelsIsSkipped) {
  for (const Bytes& file : {kWithEmptyData, WithoutEmptyData()}) {
    const engine::PngImage image = engine::ReadPng(file);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.rgba, kPixels);
  }
}

// The picture with another declared size (stb_image does not check the header's checksum).
Bytes Sized(std::uint32_t width, std::uint32_t height) {
  Bytes b = WithoutEmptyData();
  for (int i = 0; i < 4; ++i) {
    b[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    b[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
  }
  return b;
}

// The picture whose data chunk declares another length (stb_image would allocate it first).
Bytes Declaring(std::uint32_t length) {
  Bytes b = WithoutEmptyData();
  for (int i = 0; i < 4; ++i) b[33 + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
  return b;
}

// The same file with Apple's CgBI chunk before its header, as stb_image accepts.
Bytes AppleChunkFirst(Bytes b) {
  const Bytes chunk = {0, 0, 0, 4, 'C', 'g', 'B', 'I', 0x50, 0, 0x20, 0x06, 0, 0, 0, 0};
  b.insert(b.begin() + 8, chunk.begin(), chunk.end());
  return b;
}

TEST(PngReader, ErrorsSayWhatIsWrong) {
  const Bytes cut(kWithEmptyData.begin(), kWithEmptyData.begin() + 50);
  // Ends inside the checksum of the empty data chunk: no pixels, and no undefined behaviour.
  const Bytes endsInEmptyData(kWithEmptyData.begin(), kWithEmptyData.begin() + kEmptyChunkAt + 9);
  const struct {
    Bytes file;
    std::string message;
  } cases[] = {
      {{'G', 'I', 'F', '8', '9', 'a'}, "not a PNG file (the PNG signature is missing)"},
      {{}, "not a PNG file (the PNG signature is missing)"},
      {cut, "cannot decode the PNG: "},
      {endsInEmptyData, "cannot decode the PNG: "},
      {Sized(20000, 1), "picture is 20000 x 1 pixels (at most 16384 per side)"},
      // Refused before decoding: stb_image would first allocate the whole 1 GiB picture.
      {Sized(16384, 16384), "cannot decode the PNG: 16384 x 16384 pixels need more data than its 17 compressed bytes can hold"},
      {Sized(3, 2), "cannot decode the PNG: "},  // fits the data, but the data holds fewer rows
      {Declaring(0x7fffffff), "cannot decode the PNG: chunk 'IDAT' declares 2147483647 bytes but only 33 remain"},
      {AppleChunkFirst(Declaring(0x7fffffff)), "cannot decode the PNG: chunk 'IDAT' declares 2147483647 bytes but only 33 remain"},
  };
  for (const auto& c : cases) {
    try {
      (void)engine::ReadPng(c.file);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

}  // namespace
