#pragma once
// GlWindow: an SDL window with an OpenGL 3.3 core context, current on the calling thread.
// Owns SDL's video subsystem for its lifetime.
#include <string>

#include <SDL.h>

#include "engine/math/math.h"

namespace engine::desktop {

struct WindowOptions;

class GlWindow {
 public:
  // Throws std::runtime_error naming what failed (video subsystem, window, context, GL version).
  GlWindow(const WindowOptions& options, bool hidden);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  [[nodiscard]] SDL_Window* window() const { return window_; }
  [[nodiscard]] std::uint32_t windowId() const { return SDL_GetWindowID(window_); }
  // Size in window coordinates (mouse events) and in pixels (drawing); they differ on high-DPI.
  [[nodiscard]] Vector2Int windowSize() const;
  [[nodiscard]] Vector2Int drawableSize() const;
  void Swap() { SDL_GL_SwapWindow(window_); }
  // "OpenGL 3.3 (Mesa llvmpipe ...)" for logs.
  [[nodiscard]] const std::string& description() const { return description_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::string description_;
};

}  // namespace engine::desktop
