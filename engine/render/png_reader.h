#pragma once
// ReadPng: decodes a PNG file into RGBA8 pixels (row 0 at the top) with stb_image. Throws
// std::runtime_error whose message says what is wrong ("not a PNG file (...)", "picture is W x H
// pixels (at most 16384 per side)", "cannot decode the PNG: ..."); the content loader reports it
// against the file. A declared size is checked before decoding, so a small file cannot make it
// allocate gigabytes. It only reads the bytes, so the loader and the fuzz target share it.
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

[[nodiscard]] PngImage ReadPng(std::span<const std::uint8_t> bytes);

}  // namespace engine
