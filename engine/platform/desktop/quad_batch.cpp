/*
 * Collects textured quads and lines on the CPU and draws them in as few calls as it can. Begin
 * sets the program and matrix, pushes append vertices, and a flush uploads and draws what is
 * pending. Quads flush by themselves when the texture or its alpha mode changes, and Begin flushes
 * both kinds. Quads and lines wait in separate lists but share one vertex array and vertex buffer,
 * so each flush uploads its own data just before drawing.
 */
#include "engine/platform/desktop/quad_batch.h"

#include "engine/platform/desktop/gl_api.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/desktop/gl_shaders.h"

namespace engine::desktop {

namespace {

// Clamps, then rounds to nearest: 0.5 becomes 127.5 and so 128, and 1.2 becomes 255.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

QuadVertex Vertex(const Vector3& p, const Vector2& uv, const Color& c) {
  return {{p.x, p.y, p.z}, {uv.x, uv.y}, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
}

}  // namespace

UnlitProgram::UnlitProgram() : program("unlit", shaders::kUnlitVertex, shaders::kUnlitFragment) {
  mvp = program.Uniform("u_mvp");
  st = program.Uniform("u_st");
  flipV = program.Uniform("u_flipV");
  color = program.Uniform("u_color");
  alphaTexture = program.Uniform("u_alphaTexture");
  // glUniform1i writes to the program in use, so it must be bound first. The sampler stays on
  // texture unit 0 from here on.
  program.Use();
  glUniform1i(program.Uniform("u_mainTex"), 0);
  glUseProgram(0);
}

QuadBatch::QuadBatch() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  GlResources::SetQuadLayout();
  // The element buffer binding is part of the vertex array's state, so it is made while vao_ is
  // bound and comes back with it at draw time.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBindVertexArray(0);
  vertices_.reserve(4096);
  lineVertices_.reserve(1024);
  EnsureIndices(1024);
}

QuadBatch::~QuadBatch() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
}

// Grows the shared index buffer to cover at least this many quads. The pattern never depends on
// the vertices, so it is rewritten only on growth, at least doubling: with 1024 in place, asking
// for 1025 builds 2048.
void QuadBatch::EnsureIndices(std::size_t quads) {
  if (quads <= indexQuads_) return;
  std::size_t n = std::max<std::size_t>(quads, indexQuads_ * 2);
  indexScratch_.resize(n * 6);
  for (std::size_t q = 0; q < n; ++q) {
    auto b = static_cast<std::uint32_t>(q * 4);
    std::uint32_t* i = &indexScratch_[q * 6];
    // Two triangles share the diagonal from corner 0 to corner 2; quad 1 has b = 4 and gets 4, 5,
    // 6, 4, 6, 7.
    i[0] = b, i[1] = b + 1, i[2] = b + 2, i[3] = b, i[4] = b + 2, i[5] = b + 3;
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(std::uint32_t)),
               indexScratch_.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  indexQuads_ = n;
}

void QuadBatch::Begin(const UnlitProgram& program, const Matrix4x4& mvp) {
  // Pending geometry belongs to the previous program and matrix, so it is drawn before either
  // changes. That program must still be in use here, since the flushes set its uniforms. The new
  // one is kept by pointer and must outlive the batch's use of it.
  Flush();
  FlushLines();
  program_ = &program;
  program.program.Use();
  glUniformMatrix4fv(program.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
  glUniform4f(program.st, 1.f, 1.f, 0.f, 0.f);
  glUniform1i(program.flipV, 0);
  glUniform4f(program.color, 1.f, 1.f, 1.f, 1.f);
  glUniform1i(program.alphaTexture, 0);
}

void QuadBatch::PushQuad(unsigned texture, bool alphaTexture, const Vector3& bl, const Vector3& tl, const Vector3& tr,
                         const Vector3& br, const Vector2& uvBL, const Vector2& uvTR, const Color& color) {
  // One draw has one texture and one alpha mode, so a change of either draws the pending quads
  // first. With nothing pending the new state is simply taken over.
  if (!vertices_.empty() && (texture != texture_ || alphaTexture != alphaTexture_)) Flush();
  texture_ = texture;
  alphaTexture_ = alphaTexture;
  vertices_.push_back(Vertex(bl, uvBL, color));
  // The two given uvs are opposite corners; this corner takes its u from the left and its v from
  // the top.
  vertices_.push_back(Vertex(tl, {uvBL.x, uvTR.y}, color));
  vertices_.push_back(Vertex(tr, uvTR, color));
  vertices_.push_back(Vertex(br, {uvTR.x, uvBL.y}, color));
}

void QuadBatch::PushQuad(unsigned texture, bool alphaTexture, const Vector3 corners[4], const Vector2 uvs[4],
                         const Color colors[4]) {
  if (!vertices_.empty() && (texture != texture_ || alphaTexture != alphaTexture_)) Flush();
  texture_ = texture;
  alphaTexture_ = alphaTexture;
  // Corners must run around the outline, as in the other overload, because the indices split the
  // quad between corners 0 and 2.
  for (int i = 0; i < 4; ++i) vertices_.push_back(Vertex(corners[i], uvs[i], colors[i]));
}

// Leaves vao_ bound for the caller's draw call, and the caller unbinds it. Capacity is in bytes
// and never shrinks.
void QuadBatch::Upload(const std::vector<QuadVertex>& vertices) {
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  std::size_t bytes = vertices.size() * sizeof(QuadVertex);
  if (bytes > vboCapacity_) {
    vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
  } else {
    // Orphan the old storage so the driver need not wait for draws still reading it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
}

void QuadBatch::Flush() {
  if (vertices_.empty() || !program_) {
    vertices_.clear();
    return;
  }
  std::size_t quads = vertices_.size() / 4;
  // Must come before Upload: growing the indices unbinds the vertex array that the draw needs.
  EnsureIndices(quads);
  Upload(vertices_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glUniform1i(program_->alphaTexture, alphaTexture_ ? 1 : 0);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  ++drawCalls_;
  quads_ += static_cast<int>(quads);
  vertices_.clear();
}

void QuadBatch::PushLine(unsigned texture, const Vector3& a, const Vector3& b, const Color& color) {
  lineTexture_ = texture;
  // Both ends sample the middle of the texture, so a line has one texture colour along its length.
  lineVertices_.push_back(Vertex(a, {0.5f, 0.5f}, color));
  lineVertices_.push_back(Vertex(b, {0.5f, 0.5f}, color));
}

void QuadBatch::FlushLines() {
  // Without a program there is nothing to draw with, so lines pushed before the first Begin are
  // dropped.
  if (lineVertices_.empty() || !program_) {
    lineVertices_.clear();
    return;
  }
  Upload(lineVertices_);
  glBindTexture(GL_TEXTURE_2D, lineTexture_);
  glUniform1i(program_->alphaTexture, 0);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lineVertices_.size()));
  glBindVertexArray(0);
  ++drawCalls_;
  lineVertices_.clear();
}

}  // namespace engine::desktop
