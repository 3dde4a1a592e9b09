#pragma once
// The OpenGL entry points of the renderer (gl_renderer, gl_resources, gl_program, quad_batch,
// canvas_painter), which the desktop and the web backend share: libepoxy's loader on the
// desktop, Emscripten's OpenGL ES 3.0 (WebGL 2) header in the browser. The renderer keeps to what
// both offer.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::desktop {

// Whether a GL context is current on this thread (each backend defines it for its window).
[[nodiscard]] bool GlContextCurrent();

}  // namespace engine::desktop
