#pragma once
// Material: a named set of shader properties — colours, floats, vectors and textures (each
// texture with its own offset and scale) — addressed by name or by Shader::PropertyToID id.
//
// A new material carries "_Color" (white) and "_MainTex" (no texture, offset 0, scale 1).
// Setting a property that does not exist adds it. Reading one that does not exist returns the
// neutral value (clear colour, 0, no texture, offset 0, scale 1) and logs an error once per
// material and property.
// A copy (copy constructor or Clone) is a new material with the same shader name and properties.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/asset.h"

namespace engine {

class Texture;

class Material : public Asset {
 public:
  explicit Material(std::string name, std::string shaderName = "Standard");
  // A new material with the other's shader and properties; its name is the other's.
  Material(const Material& other);
  Material& operator=(const Material&) = delete;
  [[nodiscard]] std::unique_ptr<Material> Clone() const { return std::make_unique<Material>(*this); }
  // Replaces this material's properties and shader with the other's (the name is kept).
  void CopyPropertiesFrom(const Material& other);

  [[nodiscard]] const std::string& shaderName() const { return shaderName_; }
  void SetShaderName(std::string shader) { shaderName_ = std::move(shader); Touch(); }
  // Draw order bucket: below 2500 opaque, from 2500 transparent (drawn back to front).
  [[nodiscard]] int renderQueue() const { return renderQueue_; }
  void SetRenderQueue(int queue) { renderQueue_ = queue; Touch(); }

  [[nodiscard]] bool HasProperty(int id) const;
  [[nodiscard]] bool HasProperty(std::string_view name) const;

  void SetColor(int id, const Color& c);
  [[nodiscard]] Color GetColor(int id) const;
  void SetColor(std::string_view name, const Color& c);
  [[nodiscard]] Color GetColor(std::string_view name) const;
  // "_Color"
  [[nodiscard]] Color color() const;
  void SetColor(const Color& c);

  void SetFloat(int id, float v);
  [[nodiscard]] float GetFloat(int id) const;
  void SetFloat(std::string_view name, float v);
  [[nodiscard]] float GetFloat(std::string_view name) const;

  void SetVector(int id, const Vector4& v);
  [[nodiscard]] Vector4 GetVector(int id) const;

  void SetTexture(int id, Texture* texture);
  [[nodiscard]] Texture* GetTexture(int id) const;
  void SetTexture(std::string_view name, Texture* texture);
  [[nodiscard]] Texture* GetTexture(std::string_view name) const;
  void SetTextureOffset(int id, const Vector2& offset);
  [[nodiscard]] Vector2 GetTextureOffset(int id) const;
  void SetTextureScale(int id, const Vector2& scale);
  [[nodiscard]] Vector2 GetTextureScale(int id) const;
  // "_MainTex"
  [[nodiscard]] Texture* mainTexture() const;
  void SetMainTexture(Texture* texture);
  [[nodiscard]] Vector2 mainTextureOffset() const;
  void SetMainTextureOffset(const Vector2& offset);
  [[nodiscard]] Vector2 mainTextureScale() const;
  void SetMainTextureScale(const Vector2& scale);

  // Grows on every change, so a renderer can tell when to upload the properties again.
  [[nodiscard]] std::uint64_t revision() const { return revision_; }

  struct ColorProperty { int id; Color value; };
  struct FloatProperty { int id; float value; };
  struct VectorProperty { int id; Vector4 value; };
  struct TextureProperty { int id; Ref<Texture> texture; Vector2 offset{0, 0}; Vector2 scale{1, 1}; };
  [[nodiscard]] const std::vector<ColorProperty>& colors() const { return colors_; }
  [[nodiscard]] const std::vector<FloatProperty>& floats() const { return floats_; }
  [[nodiscard]] const std::vector<VectorProperty>& vectors() const { return vectors_; }
  [[nodiscard]] const std::vector<TextureProperty>& textures() const { return textures_; }

  [[nodiscard]] static int ColorId();        // "_Color"
  [[nodiscard]] static int MainTextureId();  // "_MainTex"

 private:
  void Touch() { ++revision_; }
  void ReportMissing(int id, const char* kind) const;
  TextureProperty& TextureSlot(int id);
  [[nodiscard]] const TextureProperty* FindTexture(int id) const;

  std::string shaderName_;
  int renderQueue_ = 2000;
  std::vector<ColorProperty> colors_;
  std::vector<FloatProperty> floats_;
  std::vector<VectorProperty> vectors_;
  std::vector<TextureProperty> textures_;
  mutable std::vector<int> reportedMissing_;
  std::uint64_t revision_ = 1;
};

}  // namespace engine
