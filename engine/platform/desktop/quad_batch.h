#pragma once
// QuadBatch: generated geometry (canvas graphics, glyphs, particles, debug lines) gathered into
// one stream buffer and drawn with the unlit program. Quads are drawn in the order pushed; a
// change of texture flushes, so draw order is kept exactly while runs of one texture share a
// draw call. Buffers grow to the largest batch seen and are then reused without allocating.
#include <cstdint>
#include <vector>

#include "engine/math/math.h"
#include "engine/platform/desktop/gl_program.h"
#include "engine/platform/desktop/gl_resources.h"

namespace engine::desktop {

// The unlit program and its uniform locations.
struct UnlitProgram {
  GlProgram program;
  int mvp = -1, st = -1, flipV = -1, color = -1, alphaTexture = -1;
  UnlitProgram();
};

class QuadBatch {
 public:
  QuadBatch();
  ~QuadBatch();
  QuadBatch(const QuadBatch&) = delete;
  QuadBatch& operator=(const QuadBatch&) = delete;

  // Starts a batch drawn with `mvp` (flushes what was pending).
  void Begin(const UnlitProgram& program, const Matrix4x4& mvp);
  // A quad with corners bottom-left, top-left, top-right, bottom-right. uvBL / uvTR are the
  // texture coordinates of the bottom-left and top-right corners (v from the texture's top row).
  // `alphaTexture`: the texture's red channel is coverage (glyph atlas).
  void PushQuad(unsigned texture, bool alphaTexture, const Vector3& bl, const Vector3& tl, const Vector3& tr,
                const Vector3& br, const Vector2& uvBL, const Vector2& uvTR, const Color& color);
  // A quad with its own texture coordinate and colour per corner (same corner order).
  void PushQuad(unsigned texture, bool alphaTexture, const Vector3 corners[4], const Vector2 uvs[4], const Color colors[4]);
  void Flush();
  // Lines are kept apart from quads and drawn by FlushLines.
  void PushLine(unsigned texture, const Vector3& a, const Vector3& b, const Color& color);
  void FlushLines();

  [[nodiscard]] int drawCalls() const { return drawCalls_; }
  [[nodiscard]] int quads() const { return quads_; }
  void ResetCounters() { drawCalls_ = 0; quads_ = 0; }

 private:
  void Upload(const std::vector<QuadVertex>& vertices);
  void EnsureIndices(std::size_t quads);

  const UnlitProgram* program_ = nullptr;
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  std::size_t vboCapacity_ = 0, indexQuads_ = 0;
  std::vector<QuadVertex> vertices_;
  std::vector<QuadVertex> lineVertices_;
  std::vector<std::uint32_t> indexScratch_;
  unsigned texture_ = 0, lineTexture_ = 0;
  bool alphaTexture_ = false;
  int drawCalls_ = 0;
  int quads_ = 0;
};

}  // namespace engine::desktop
