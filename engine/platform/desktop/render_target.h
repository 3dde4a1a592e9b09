#pragma once
// RenderTarget: an offscreen framebuffer (RGBA8 colour, 24-bit depth, 8-bit stencil) to render
// screenshots into, and reading it back as top-row-first RGBA pixels.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::desktop {

class RenderTarget {
 public:
  // Needs a current GL context; throws std::runtime_error when the framebuffer is incomplete.
  RenderTarget(int width, int height);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] unsigned framebuffer() const { return fbo_; }
  // The colour pixels, width * height * 4 bytes, row 0 the top row.
  [[nodiscard]] std::vector<std::uint8_t> ReadPixels() const;

 private:
  int width_, height_;
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
};

// Writes top-row-first RGBA pixels as a PNG; false (with an error logged) when it cannot.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace engine::desktop
