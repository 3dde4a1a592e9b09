// libFuzzer target: arbitrary bytes into ReadPng, the decoder behind the content loader of *.png
// files. Besides "no crash, no sanitizer report", a picture that decodes must have a size the
// texture accepts and exactly its pixels, and one that does not must say why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>

#include "engine/render/png_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const engine::PngImage image = engine::ReadPng(std::span<const std::uint8_t>(data, size));
    if (image.width < 1 || image.height < 1) std::abort();
    if (image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) std::abort();
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).empty()) std::abort();
  }
  return 0;
}
