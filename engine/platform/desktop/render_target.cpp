/*
 * Builds an offscreen framebuffer from two renderbuffers, copies its colour back to memory and
 * saves such pixels as a PNG. A caller binds framebuffer(), draws, then passes the result of
 * ReadPixels to WritePng, which expects the same tightly packed layout. The GL context must be
 * current for construction, reading and destruction. Both the constructor and ReadPixels leave
 * framebuffer 0 bound, so further offscreen drawing has to bind the target again.
 */
#include "engine/platform/desktop/render_target.h"

#include <epoxy/gl.h>

#include <cstring>
#include <stdexcept>

// Static, so another module of the program may compile its own copy of the writer.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/log/log.h"

namespace engine::desktop {

RenderTarget::RenderTarget(int width, int height) : width_(width), height_(height) {
  // Checked before any GL object exists, so this throw has nothing to release.
  if (width <= 0 || height <= 0)
    throw std::runtime_error("screenshot size must be positive, got " + std::to_string(width) + "x" + std::to_string(height));
  glGenFramebuffers(1, &fbo_);
  glGenRenderbuffers(1, &color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // A constructor that throws never runs its destructor, so the three objects are deleted here.
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
    throw std::runtime_error("the offscreen framebuffer is incomplete (status " + std::to_string(status) + ")");
  }
}

RenderTarget::~RenderTarget() {
  glDeleteFramebuffers(1, &fbo_);
  glDeleteRenderbuffers(1, &color_);
  glDeleteRenderbuffers(1, &depth_);
}

std::vector<std::uint8_t> RenderTarget::ReadPixels() const {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  // Rows are packed without padding, matching the stride used below. This is context state and
  // stays at 1 after the call.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL returns the bottom row first.
  std::size_t stride = static_cast<std::size_t>(width_) * 4;
  std::vector<std::uint8_t> row(stride);
  // Swaps rows in place from the outside in. With height 5, rows 0 and 4 then 1 and 3 trade
  // places, and the middle row stays.
  for (int y = 0; y < height_ / 2; ++y) {
    std::uint8_t* a = pixels.data() + static_cast<std::size_t>(y) * stride;
    std::uint8_t* b = pixels.data() + static_cast<std::size_t>(height_ - 1 - y) * stride;
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
  return pixels;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  // The PNG writer trusts the dimensions and would read past a short buffer. A 2x3 image must have
  // exactly 24 bytes.
  if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    Log::Error("screenshot pixels do not match " + std::to_string(width) + "x" + std::to_string(height), path);
    return false;
  }
  // Four channels per pixel, and width * 4 bytes from one row to the next; a zero result means
  // failure.
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    Log::Error("cannot write the screenshot PNG (is the folder there and writable?)", path);
    return false;
  }
  return true;
}

}  // namespace engine::desktop
