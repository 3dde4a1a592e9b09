/*
 * Turns two shader bodies into a linked GL program and owns it. The constructor compiles each body
 * behind the chosen header and links them, and a failure throws with the driver's log after the GL
 * objects made so far are deleted. A program id of 0 means that nothing is owned, which is the
 * state a move leaves behind.
 */
#include "engine/platform/desktop/gl_program.h"

#include "engine/platform/desktop/gl_api.h"

#include <stdexcept>
#include <utility>

namespace engine::desktop {

std::string ShaderHeader(bool gles) {
  if (gles) return "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\nprecision highp sampler2DShadow;\n";
  return "#version 330 core\n";
}

namespace {

// A phone build defines BRIGHTFOLD_GLES; the shader bodies are the same.
#if defined(BRIGHTFOLD_GLES)
constexpr bool kGles = true;
#else
constexpr bool kGles = false;
#endif

GLuint Compile(std::string_view name, GLenum kind, std::string_view body, bool gles) {
  std::string source = ShaderHeader(gles);
  source.append(body);
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL's length includes the closing null and is 0 without a log, so one byte is kept at least;
    // c_str() below ends the text at the first null.
    std::string log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    throw std::runtime_error("shader '" + std::string(name) + "' (" + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                             ") does not compile: " + log.c_str());
  }
  return shader;
}

}  // namespace

GlProgram::GlProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody)
    : GlProgram(name, vertexBody, fragmentBody, kGles) {}

GlProgram::GlProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody, bool gles) {
  GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexBody, gles);
  GLuint fs = 0;
  // The vertex shader has no owner yet, so a failing fragment shader must release it before the
  // error goes on.
  try {
    fs = Compile(name, GL_FRAGMENT_SHADER, fragmentBody, gles);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // A shader that is still attached is only marked here; GL frees it together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    glGetProgramInfoLog(program_, length, nullptr, log.data());
    // No destructor runs for an object whose constructor throws, so the program is deleted by
    // hand.
    glDeleteProgram(program_);
    program_ = 0;
    throw std::runtime_error("shader '" + std::string(name) + "' does not link: " + log.c_str());
  }
}

GlProgram::~GlProgram() {
  if (program_) glDeleteProgram(program_);
}

GlProgram::GlProgram(GlProgram&& other) noexcept : program_(std::exchange(other.program_, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  if (this != &other) {
    if (program_) glDeleteProgram(program_);
    program_ = std::exchange(other.program_, 0);
  }
  return *this;
}

int GlProgram::Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

void GlProgram::Use() const { glUseProgram(program_); }

}  // namespace engine::desktop
