// The renderer's shader bodies stay within what OpenGL ES 3 offers: with the GLSL ES 3.00 header
// they compile and link in an OpenGL ES 3 context (where the driver can make one).
#include <gtest/gtest.h>

#include <SDL.h>

#include <stdexcept>

#include "engine/platform/desktop/gl_program.h"
#include "engine/platform/desktop/gl_shaders.h"
#include "platform/desktop/display.h"

namespace {

using namespace engine::desktop;

TEST(DisplayShaders, BodiesBuildAsGlslEs300) {
  REQUIRE_DISPLAY();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* window = SDL_CreateWindow("es", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GTEST_SKIP() << "no OpenGL ES 3 context here: " << SDL_GetError();
  }
  struct Pair {
    const char* name;
    const char* vertex;
    const char* fragment;
  };
  const Pair programs[] = {
      {"lit", shaders::kLitVertex, shaders::kLitFragment},
      {"unlit", shaders::kUnlitVertex, shaders::kUnlitFragment},
      {"depth", shaders::kDepthVertex, shaders::kDepthFragment},
      {"sky", shaders::kSkyVertex, shaders::kSkyFragment},
  };
  for (const Pair& p : programs) {
    try {
      GlProgram program(p.name, p.vertex, p.fragment, /*gles=*/true);
      EXPECT_NE(program.id(), 0u) << p.name;
    } catch (const std::runtime_error& e) {
      ADD_FAILURE() << e.what();
    }
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  // Later windows ask for the desktop core profile again.
  SDL_GL_ResetAttributes();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
