// stb_image is compiled here (PNG only, no stdio), with static linkage.
#include "engine/render/png_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include "stb_image.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint64_t kMaxPngSide = 16384;  // Texture's limit

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

// stb_image gathers the IDAT chunks into a buffer it allocates at the first non-empty one; an
// empty IDAT before that makes it copy zero bytes to a null pointer (undefined behaviour). Empty
// chunks carry no data, so such files are decoded from a copy without them. Returns false (and
// leaves `out` alone) when the file has none, which is nearly always.
bool DropLeadingEmptyData(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out) {
  std::size_t pos = sizeof(kPngSignature);
  std::vector<std::pair<std::size_t, std::size_t>> drop;  // [begin, end) of dropped chunks
  while (bytes.size() - pos >= 8) {
    const std::uint32_t length = BigEndian32(bytes.data() + pos);
    const bool data = std::memcmp(bytes.data() + pos + 4, "IDAT", 4) == 0;
    if (data && length > 0) break;
    const std::size_t end = pos + 12 + std::size_t{length};
    if (data) {
      drop.emplace_back(pos, std::min(end, bytes.size()));  // its checksum may be cut off
    } else if (end > bytes.size()) {
      break;  // cut short: stb_image reports it
    }
    pos = end;
    if (pos > bytes.size()) break;
  }
  if (drop.empty()) return false;
  out.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(drop.front().first));
  for (std::size_t i = 0; i < drop.size(); ++i) {
    const std::size_t next = i + 1 < drop.size() ? drop[i + 1].first : bytes.size();
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(drop[i].second), bytes.begin() + static_cast<std::ptrdiff_t>(next));
  }
  return true;
}

// The picture's declared size, checked before anything is decoded: a side above the texture
// limit is refused, and so is a size whose pixels could not come out of the file's compressed data
// (deflate expands at most 1032 times), which stb_image would otherwise allocate before finding
// the data short. So is an IDAT chunk that runs past the end of the file: stb_image allocates room
// for its declared length before reading it. Other damage is left to stb_image to report.
void CheckDeclaredSize(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* header = nullptr;  // the IHDR body (Apple's CgBI chunk may come first)
  std::uint64_t compressed = 0;
  for (std::size_t pos = sizeof(kPngSignature); bytes.size() - pos >= 8;) {
    const std::uint64_t length = BigEndian32(bytes.data() + pos);
    const std::uint8_t* type = bytes.data() + pos + 4;
    if (std::memcmp(type, "IEND", 4) == 0) break;
    const std::uint64_t remaining = bytes.size() - pos - 8;
    if (std::memcmp(type, "IDAT", 4) == 0) {
      if (length > remaining)
        throw std::runtime_error("cannot decode the PNG: chunk 'IDAT' declares " + std::to_string(length) +
                                 " bytes but only " + std::to_string(remaining) + " remain");
      compressed += length;
    } else if (std::memcmp(type, "IHDR", 4) == 0 && !header && length >= 13 && remaining >= 13) {
      header = type + 4;
    }
    if (length + 4 > remaining) break;  // cut short inside a chunk stb_image skips: it reports that
    pos += 12 + length;
  }
  if (!header) return;
  const std::uint64_t width = BigEndian32(header), height = BigEndian32(header + 4);
  if (width > kMaxPngSide || height > kMaxPngSide)
    throw std::runtime_error("picture is " + std::to_string(width) + " x " + std::to_string(height) + " pixels (at most " +
                             std::to_string(kMaxPngSide) + " per side)");
  const std::uint64_t depth = header[8];
  int channels = 1;
  switch (header[9]) {
    case 2: channels = 3; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: break;  // grey or palette: one sample per pixel
  }
  const std::uint64_t rowBytes = (width * static_cast<std::uint64_t>(channels) * depth + 7) / 8;
  if (height * rowBytes > compressed * 1032 + 1024)
    throw std::runtime_error("cannot decode the PNG: " + std::to_string(width) + " x " + std::to_string(height) +
                             " pixels need more data than its " + std::to_string(compressed) + " compressed bytes can hold");
}

}  // namespace

PngImage ReadPng(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < sizeof(kPngSignature) || std::memcmp(bytes.data(), kPngSignature, sizeof(kPngSignature)) != 0)
    throw std::runtime_error("not a PNG file (the PNG signature is missing)");
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw std::runtime_error("picture file is too large");
  CheckDeclaredSize(bytes);
  std::vector<std::uint8_t> cleaned;
  if (DropLeadingEmptyData(bytes, cleaned)) bytes = cleaned;
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) throw std::runtime_error(std::string("cannot decode the PNG: ") + stbi_failure_reason());
  PngImage image;
  image.width = w;
  image.height = h;
  image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(pixels);
  return image;
}

}  // namespace engine
