/*
 * Opens an SDL window with an OpenGL 3.3 core context and makes that context current, so GL calls
 * work once the constructor returns. Construction runs in a fixed order of subsystem, attributes,
 * window, context and version check, and the destructor undoes it in reverse. A failing step
 * throws after releasing what the earlier ones acquired.
 */
#include "engine/platform/desktop/gl_window.h"

#include <epoxy/gl.h>

#include <stdexcept>

#include "engine/platform/desktop/desktop_app.h"
#include "engine/platform/desktop/gl_api.h"

namespace engine::desktop {

GlWindow::GlWindow(const WindowOptions& options, bool hidden) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("cannot start the SDL video subsystem: ") + SDL_GetError());
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  // A zero or negative size falls back to 540 x 960, each dimension on its own.
  int w = options.width > 0 ? options.width : 540;
  int h = options.height > 0 ? options.height : 960;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    // The message is copied first because the cleanup calls may overwrite SDL's error. The
    // destructor does not run when a constructor throws, so each failure path cleans up by hand.
    std::string err = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("cannot create the window: " + err);
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    std::string err = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("cannot create an OpenGL 3.3 core context: " + err);
  }
  SDL_GL_MakeCurrent(window_, context_);
  // epoxy encodes the version as major * 10 + minor: 3.3 gives 33, while 21 is reported below as
  // "2.1".
  if (epoxy_gl_version() < 33) {
    int version = epoxy_gl_version();
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("OpenGL 3.3 is required, the driver offers " + std::to_string(version / 10) + "." +
                             std::to_string(version % 10));
  }
  // Vertical sync where the driver has it; the frame loop paces itself to the target rate anyway.
  SDL_GL_SetSwapInterval(1);
  // glGetString may return null, which must not reach std::string.
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  description_ = std::string("OpenGL ") + (version ? version : "?") + " (" + (renderer ? renderer : "?") + ")";
}

GlWindow::~GlWindow() {
  SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vector2Int GlWindow::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

bool GlContextCurrent() { return SDL_GL_GetCurrentContext() != nullptr; }

Vector2Int GlWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

}  // namespace engine::desktop
