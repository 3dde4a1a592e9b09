/*
 * Stores pictures as packed rows of four-byte pixels and describes sprites as rectangles within
 * them. Sizes and rectangles are validated on construction, which is what lets the later index and
 * UV arithmetic go without further checks of them. A sprite copies its texture's dimensions at
 * that point and uses the copies from then on.
 */
#include "engine/render/texture.h"

#include <cmath>
#include <stdexcept>

namespace engine {
namespace {
// At this limit one texture takes 16384 * 16384 * 4 bytes, which is 1 GiB.
constexpr int kMaxTextureSize = 16384;
// Clamping keeps the result within a byte, and rounding instead of truncating lets a byte survive
// GetPixel followed by SetPixel. For example, 0.5 gives 127.5, stored as 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(engine::Clamp01(v) * 255.f)); }
}  // namespace

Texture::Texture(std::string name, int width, int height) : Asset(std::move(name)), width_(width), height_(height) {
  // Checked before the pixel buffer is allocated. The message uses this->name() because the
  // parameter has been moved from.
  if (width < 1 || height < 1 || width > kMaxTextureSize || height > kMaxTextureSize)
    throw std::invalid_argument("Texture '" + this->name() + "': size " + std::to_string(width) + "x" +
                                std::to_string(height) + " is outside 1.." + std::to_string(kMaxTextureSize));
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}

std::unique_ptr<Texture> Texture::FromRGBA(int width, int height, std::vector<std::uint8_t> pixels, std::string name) {
  // The constructor checks the dimensions and allocates a buffer whose size is then the expected
  // byte count: 2x2 needs 16.
  auto tex = std::make_unique<Texture>(std::move(name), width, height);
  if (pixels.size() != tex->pixels_.size())
    throw std::invalid_argument("Texture '" + tex->name() + "': " + std::to_string(width) + "x" + std::to_string(height) +
                                " RGBA needs " + std::to_string(tex->pixels_.size()) + " bytes, got " +
                                std::to_string(pixels.size()));
  tex->pixels_ = std::move(pixels);
  return tex;
}

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  // Rows follow each other without padding: with width 4, pixel (1, 2) starts at byte (2 * 4 + 1)
  // * 4 = 36.
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

// Writes outside the picture are ignored. The revision does not change here, so call Apply() once
// after a batch of writes.
void Texture::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

Sprite::Sprite(std::string name, Texture* texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit)
    : Asset(std::move(name)), texture_(texture), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit),
      textureWidth_(texture ? texture->width() : 0), textureHeight_(texture ? texture->height() : 0) {
  // The initialisers above tolerate a null texture by using size 0, so that this check is reached
  // and can throw.
  if (!texture) throw std::invalid_argument("Sprite '" + this->name() + "': no texture");
  // Written as a negated comparison so that NaN is rejected too; infinity needs the separate test.
  if (!(pixelsPerUnit > 0.f) || !std::isfinite(pixelsPerUnit))
    throw std::invalid_argument("Sprite '" + this->name() + "': pixelsPerUnit must be positive");
  // The negation again catches NaN. Touching the far edge is allowed: in a texture 128 wide, x 96
  // with width 32 fits, x 97 does not.
  if (!(rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 && rect.x + rect.width <= textureWidth_ &&
        rect.y + rect.height <= textureHeight_))
    throw std::invalid_argument("Sprite '" + this->name() + "': rect " + ToString(rect) + " is not inside texture '" +
                                texture->name() + "' (" + std::to_string(textureWidth_) + "x" +
                                std::to_string(textureHeight_) + ")");
}

std::unique_ptr<Sprite> Sprite::Create(Texture* texture, std::string name) {
  if (!texture) throw std::invalid_argument("Sprite '" + name + "': no texture");
  if (name.empty()) name = texture->name();
  Rect r{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return std::make_unique<Sprite>(std::move(name), texture, r);
}

// The divisors cannot be zero, since the constructor requires a non-empty rect inside the texture.
// In a 128x64 texture, the rect (32, 16, 64, 32) becomes (0.25, 0.25, 0.5, 0.5).
Rect Sprite::uvRect() const {
  float w = static_cast<float>(textureWidth_), h = static_cast<float>(textureHeight_);
  return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

}  // namespace engine
