#pragma once
// GlProgram: a linked vertex + fragment shader pair with its uniform locations looked up once.
//
// Shader sources are written without a #version line; ShaderHeader() supplies it. The sources
// use only what GLSL ES 3.00 also has, so a GLES 3 build swaps the header and nothing else.
#include <string>
#include <string_view>

namespace engine::desktop {

// "#version 330 core" for desktop GL; "#version 300 es" with default precisions for GLES 3.
[[nodiscard]] std::string ShaderHeader(bool gles);

class GlProgram {
 public:
  GlProgram() = default;
  // Compiles and links with the build's header (GLSL ES 3.00 when BRIGHTFOLD_GLES is defined,
  // else GLSL 3.30 core), or the one asked for; throws std::runtime_error with the driver's log
  // and the shader's name.
  GlProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody);
  GlProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody, bool gles);
  ~GlProgram();
  GlProgram(GlProgram&& other) noexcept;
  GlProgram& operator=(GlProgram&& other) noexcept;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  [[nodiscard]] unsigned id() const { return program_; }
  // -1 when the uniform does not exist (or was optimised away); GL ignores -1 on upload.
  [[nodiscard]] int Uniform(const char* name) const;
  void Use() const;

 private:
  unsigned program_ = 0;
};

}  // namespace engine::desktop
