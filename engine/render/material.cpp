/*
 * Stores material properties in four separate lists, one per kind, each searched by integer id.
 * The overloads taking a name turn it into an id through Shader and forward to the id versions,
 * and the colour and main texture shortcuts do the same with two cached ids. Setters update or
 * append an entry and then raise the revision, while getters leave the lists alone and report a
 * missing id once.
 */
#include "engine/render/material.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {
namespace {
// Linear search that returns a pointer into the vector, or null. The pointer is const when the
// vector is, and it is valid only until the next push_back on that list.
template <class Vec>
auto FindId(Vec& v, int id) -> decltype(&v[0]) {
  for (auto& p : v)
    if (p.id == id) return &p;
  return nullptr;
}
}  // namespace

int Material::ColorId() {
  // Looked up on the first call and reused afterwards, which spares a name lookup on each access.
  static const int id = Shader::PropertyToID("_Color");
  return id;
}
int Material::MainTextureId() {
  static const int id = Shader::PropertyToID("_MainTex");
  return id;
}

// Both default entries exist from the start, so reading the colour or main texture of a new
// material logs no error.
Material::Material(std::string name, std::string shaderName) : Asset(std::move(name)), shaderName_(std::move(shaderName)) {
  colors_.push_back({ColorId(), Color::white()});
  textures_.push_back({MainTextureId(), {}, {0, 0}, {1, 1}});
}

// Only the name goes to the base; the copy keeps its own revision and its own record of reported
// ids.
Material::Material(const Material& other) : Asset(other.name()) { CopyPropertiesFrom(other); }

void Material::CopyPropertiesFrom(const Material& other) {
  // Copying onto itself would change nothing, so the revision stays as it is.
  if (&other == this) return;
  shaderName_ = other.shaderName_;
  renderQueue_ = other.renderQueue_;
  colors_ = other.colors_;
  floats_ = other.floats_;
  vectors_ = other.vectors_;
  textures_ = other.textures_;
  // The revision is raised rather than copied, because the other's number could equal one a
  // renderer has already seen here.
  Touch();
}

void Material::ReportMissing(int id, const char* kind) const {
  // The record is keyed by id alone, so an id reported as a missing float is not reported again as
  // a missing colour. It is mutable because the const getters write to it.
  if (std::find(reportedMissing_.begin(), reportedMissing_.end(), id) != reportedMissing_.end()) return;
  reportedMissing_.push_back(id);
  Log::Error("Material '" + name() + "' has no " + kind + " property '" + Shader::PropertyName(id) + "'", name());
}

// True when the id exists under any kind, so GetColor can still report an id that is stored only
// as a float.
bool Material::HasProperty(int id) const {
  auto has = [id](const auto& v) { return std::any_of(v.begin(), v.end(), [id](const auto& p) { return p.id == id; }); };
  return has(colors_) || has(floats_) || has(vectors_) || has(textures_);
}
bool Material::HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

// Raises the revision even when the value is unchanged. Only the colour list is touched, so the
// same id may also hold a float or a vector.
void Material::SetColor(int id, const Color& c) {
  if (auto* p = FindId(colors_, id)) p->value = c;
  else colors_.push_back({id, c});
  Touch();
}
Color Material::GetColor(int id) const {
  if (auto* p = FindId(colors_, id)) return p->value;
  ReportMissing(id, "colour");
  return Color::clear();
}
void Material::SetColor(std::string_view name, const Color& c) { SetColor(Shader::PropertyToID(name), c); }
Color Material::GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
Color Material::color() const { return GetColor(ColorId()); }
void Material::SetColor(const Color& c) { SetColor(ColorId(), c); }

void Material::SetFloat(int id, float v) {
  if (auto* p = FindId(floats_, id)) p->value = v;
  else floats_.push_back({id, v});
  Touch();
}
float Material::GetFloat(int id) const {
  if (auto* p = FindId(floats_, id)) return p->value;
  ReportMissing(id, "float");
  return 0.f;
}
void Material::SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
float Material::GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }

void Material::SetVector(int id, const Vector4& v) {
  if (auto* p = FindId(vectors_, id)) p->value = v;
  else vectors_.push_back({id, v});
  Touch();
}
Vector4 Material::GetVector(int id) const {
  if (auto* p = FindId(vectors_, id)) return p->value;
  ReportMissing(id, "vector");
  return {0, 0, 0, 0};
}

// Finds or adds the entry, so setting just an offset on an unknown id creates a property with no
// texture and scale 1. The reference lasts until the next entry is added, and callers must call
// Touch themselves.
Material::TextureProperty& Material::TextureSlot(int id) {
  if (auto* p = FindId(textures_, id)) return *p;
  textures_.push_back({id, {}, {0, 0}, {1, 1}});
  return textures_.back();
}
// Never adds an entry, unlike TextureSlot; a miss is reported here, so the getters only have to
// supply the neutral value.
const Material::TextureProperty* Material::FindTexture(int id) const {
  for (const auto& p : textures_)
    if (p.id == id) return &p;
  ReportMissing(id, "texture");
  return nullptr;
}

void Material::SetTexture(int id, Texture* texture) {
  TextureSlot(id).texture = texture;
  Touch();
}
Texture* Material::GetTexture(int id) const {
  const TextureProperty* p = FindTexture(id);
  // Null can mean a missing property, which has been reported, or an existing one whose texture is
  // unset or already freed, which is silent.
  return p ? p->texture.Get() : nullptr;
}
void Material::SetTexture(std::string_view name, Texture* texture) { SetTexture(Shader::PropertyToID(name), texture); }
Texture* Material::GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
void Material::SetTextureOffset(int id, const Vector2& offset) {
  TextureSlot(id).offset = offset;
  Touch();
}
Vector2 Material::GetTextureOffset(int id) const {
  const TextureProperty* p = FindTexture(id);
  return p ? p->offset : Vector2(0, 0);
}
void Material::SetTextureScale(int id, const Vector2& scale) {
  TextureSlot(id).scale = scale;
  Touch();
}
Vector2 Material::GetTextureScale(int id) const {
  const TextureProperty* p = FindTexture(id);
  // The neutral scale is 1, matching what TextureSlot gives a new entry.
  return p ? p->scale : Vector2(1, 1);
}

Texture* Material::mainTexture() const { return GetTexture(MainTextureId()); }
void Material::SetMainTexture(Texture* texture) { SetTexture(MainTextureId(), texture); }
Vector2 Material::mainTextureOffset() const { return GetTextureOffset(MainTextureId()); }
void Material::SetMainTextureOffset(const Vector2& offset) { SetTextureOffset(MainTextureId(), offset); }
Vector2 Material::mainTextureScale() const { return GetTextureScale(MainTextureId()); }
void Material::SetMainTextureScale(const Vector2& scale) { SetTextureScale(MainTextureId(), scale); }

}  // namespace engine
