#pragma once
// Texture: an RGBA8 picture in memory (row 0 is the top row), with sampling flags for the GPU
// renderer. Sprite: a rectangle of a texture with a pivot, as the canvas and 2D renderers use it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/asset.h"

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };

class Texture : public Asset {
 public:
  // A transparent black texture; throws std::invalid_argument for sizes outside 1..16384.
  Texture(std::string name, int width, int height);
  // Takes width * height * 4 bytes of RGBA; throws std::invalid_argument naming the mismatch.
  [[nodiscard]] static std::unique_ptr<Texture> FromRGBA(int width, int height, std::vector<std::uint8_t> pixels,
                                                         std::string name = {});

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Direct access for filling; call Apply() afterwards so the GPU copy is refreshed.
  [[nodiscard]] std::vector<std::uint8_t>& mutablePixels() { return pixels_; }
  // Pixel (x, y) with y counted from the top row; out-of-range reads give clear.
  [[nodiscard]] Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  void Apply() { ++revision_; }
  [[nodiscard]] std::uint64_t revision() const { return revision_; }

  [[nodiscard]] FilterMode filterMode() const { return filterMode_; }
  void SetFilterMode(FilterMode m) { filterMode_ = m; ++revision_; }
  [[nodiscard]] TextureWrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(TextureWrapMode m) { wrapMode_ = m; ++revision_; }
  [[nodiscard]] bool mipmaps() const { return mipmaps_; }
  void SetMipmaps(bool on) { mipmaps_ = on; ++revision_; }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  FilterMode filterMode_ = FilterMode::Bilinear;
  TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
  bool mipmaps_ = false;
  std::uint64_t revision_ = 1;
};

class Sprite : public Asset {
 public:
  // `rect` in texture pixels measured from the texture's top-left corner; `pivot` normalised
  // within the rect (0.5, 0.5 is its centre; y up). Throws std::invalid_argument when the rect
  // does not lie inside the texture or pixelsPerUnit is not positive.
  Sprite(std::string name, Texture* texture, const Rect& rect, const Vector2& pivot = {0.5f, 0.5f},
         float pixelsPerUnit = 100.f);
  // The whole texture.
  [[nodiscard]] static std::unique_ptr<Sprite> Create(Texture* texture, std::string name = {});

  [[nodiscard]] Texture* texture() const { return texture_.Get(); }
  [[nodiscard]] const Rect& rect() const { return rect_; }
  [[nodiscard]] const Vector2& pivot() const { return pivot_; }
  [[nodiscard]] float pixelsPerUnit() const { return pixelsPerUnit_; }
  // Nine-slice borders in pixels: left, bottom, right, top.
  [[nodiscard]] const Vector4& border() const { return border_; }
  void SetBorder(const Vector4& b) { border_ = b; }
  // The rect in texture coordinates 0..1, v measured from the top like the pixel rows.
  [[nodiscard]] Rect uvRect() const;
  // Size in world units (rect size / pixelsPerUnit).
  [[nodiscard]] Vector2 worldSize() const { return rect_.size() / pixelsPerUnit_; }

 private:
  Ref<Texture> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_;
  Vector4 border_{0, 0, 0, 0};
  int textureWidth_;
  int textureHeight_;
};

}  // namespace engine
