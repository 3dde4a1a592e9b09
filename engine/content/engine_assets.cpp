// Loaders of the engine's asset files: pictures (*.png), sounds (*.wav), fonts (*.ttf), animation
// clips (*.anim.json), materials (*.material.json) and meshes (*.mesh.json). Formats:
// docs/content-format.md.
#include "engine/content/engine_types.h"

#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/canvas/font.h"
#include "engine/content/content_json.h"
#include "engine/content/content_registry.h"
#include "engine/content/json_field_reader.h"
#include "engine/content/template_reader.h"
#include "engine/render/animation_clip.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/png_reader.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"


namespace engine {
namespace {

using nlohmann::json;

// A view, not a copy: the span is valid only while the string lives and stays unchanged.
std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Shared first step of the JSON loaders. False means the error has already gone to ctx, so the
// caller only has to return. The root must be an object because the callers walk it with items()
// and treat the names as keys.
bool ParseJson(const AssetFile& file, AssetLoadContext& ctx, json& out) {
  ContentJsonError error;
  if (!ParseContentJson(file.bytes, out, error)) {
    ctx.Error(error.pointer, error.message);
    return false;
  }
  if (!out.is_object()) {
    ctx.Error("", std::string("expected an object, got ") + TemplateReader::KindName(out));
    return false;
  }
  return true;
}

// JSON has no comment syntax, so a key such as "$note" serves as one: the loaders that call this
// skip the key before they would report it as unknown.
bool IsComment(const std::string& key) { return !key.empty() && key[0] == '$'; }

void LoadPng(const AssetFile& file, AssetLoadContext& ctx) {
  PngImage image;
  try {
    image = ReadPng(Bytes(file.bytes));
  } catch (const std::runtime_error& e) {
    ctx.Error("", e.what());
    return;
  }
  // One picture yields two assets under the same name, told apart by their kind. ctx takes
  // ownership of the texture and hands back the raw pointer that the sprite is built on, so the
  // texture has to be added first.
  Texture* texture = ctx.Add(Texture::FromRGBA(image.width, image.height, std::move(image.rgba), file.name));
  ctx.Add(Sprite::Create(texture, file.name));
}

void LoadWav(const AssetFile& file, AssetLoadContext& ctx) { ctx.Add(AudioClip::FromWav(Bytes(file.bytes), file.name)); }

void LoadFont(const AssetFile& file, AssetLoadContext& ctx) {
  // The file is const, so its bytes cannot be moved out; the font gets a copy of its own to keep.
  std::vector<std::uint8_t> data(file.bytes.begin(), file.bytes.end());
  ctx.Add(Font::FromMemory(std::move(data), file.name));
}

// The match is exact, so "point" is refused. On false `out` is left untouched and the caller must
// not use it.
bool ReadFilterMode(const json& v, FilterMode& out) {
  if (!v.is_string()) return false;
  const std::string& text = v.get_ref<const std::string&>();
  if (text == "Point") out = FilterMode::Point;
  else if (text == "Bilinear") out = FilterMode::Bilinear;
  else if (text == "Trilinear") out = FilterMode::Trilinear;
  else return false;
  return true;
}

// Exact match as well, with `out` unchanged on false. The error text in LoadAnimation lists the
// same three names, so a new property has to be added in both places.
bool ReadProperty(const std::string& text, AnimatedProperty& out) {
  if (text == "localPosition") out = AnimatedProperty::LocalPosition;
  else if (text == "localEulerAngles") out = AnimatedProperty::LocalEulerAngles;
  else if (text == "localScale") out = AnimatedProperty::LocalScale;
  else return false;
  return true;
}

// Reports a problem and carries on, so one load can show several mistakes. A bad length, loop or
// curve is left out while the rest is kept, and the clip is added even after such errors; only a
// failed ParseJson adds nothing.
void LoadAnimation(const AssetFile& file, AssetLoadContext& ctx) {
  json doc;
  if (!ParseJson(file, ctx, doc)) return;
  auto clip = std::make_unique<AnimationClip>(file.name);
  for (const auto& [key, value] : doc.items()) {
    if (IsComment(key)) continue;
    std::string at = JoinPointer("", key);
    if (key == "length") {
      if (!value.is_number()) ctx.Error(at, std::string("expected number, got ") + TemplateReader::KindName(value));
      else if (!(std::fabs(value.get<double>()) <= std::numeric_limits<float>::max()))
        ctx.Error(at, "number " + value.dump() + " is out of range");
      else clip->SetLength(value.get<float>());
    } else if (key == "loop") {
      if (value.is_boolean()) clip->SetLooping(value.get<bool>());
      else ctx.Error(at, std::string("expected true or false, got ") + TemplateReader::KindName(value));
    } else if (key == "curves") {
      if (!value.is_array()) {
        ctx.Error(at, std::string("expected array, got ") + TemplateReader::KindName(value));
        continue;
      }
      for (std::size_t i = 0; i < value.size(); ++i) {
        const json& c = value[i];
        std::string cat = JoinPointer(at, i);
        if (!c.is_object()) {
          ctx.Error(cat, std::string("expected a curve object, got ") + TemplateReader::KindName(c));
          continue;
        }
        std::string path;
        AnimatedProperty property = AnimatedProperty::LocalPosition;
        std::vector<Vector3Key> keys;
        // ok belongs to this one curve. Clearing it drops the curve after its remaining keys have
        // been read and checked; an unknown key is reported without clearing it, so that curve is
        // still stored.
        bool ok = true, hasProperty = false;
        for (const auto& [ck, cv] : c.items()) {
          if (IsComment(ck)) continue;
          std::string kat = JoinPointer(cat, ck);
          if (ck == "path") {
            if (cv.is_string()) path = cv.get<std::string>();
            else {
              ctx.Error(kat, std::string("expected string, got ") + TemplateReader::KindName(cv));
              ok = false;
            }
          } else if (ck == "property") {
            if (!cv.is_string() || !ReadProperty(cv.get<std::string>(), property)) {
              ctx.Error(kat, "expected \"localPosition\", \"localEulerAngles\" or \"localScale\"");
              ok = false;
            }
            // Set for a bad value too, so a wrong property is not also reported as a missing one.
            // The LocalPosition default therefore never reaches SetCurve by itself: ok is false
            // both for a bad property and for an absent one.
            hasProperty = true;
          } else if (ck == "keys") {
            if (!cv.is_array() || cv.empty()) {
              ctx.Error(kat, "expected a non-empty array of keys {\"time\": t, \"value\": [x, y, z]}");
              ok = false;
              continue;
            }
            for (std::size_t k = 0; k < cv.size(); ++k) {
              const json& key = cv[k];
              std::string keyAt = JoinPointer(kat, k);
              // The contains tests must come before key["time"], because operator[] on a const
              // json has undefined behaviour when the key is missing.
              if (!key.is_object() || !key.contains("time") || !key.contains("value") || !key["time"].is_number()) {
                ctx.Error(keyAt, "expected a key {\"time\": t, \"value\": [x, y, z]}");
                ok = false;
                continue;
              }
              Vector3Key vk;
              vk.time = key["time"].get<float>();
              std::string error;
              // ReadVector gets the address of x and a count of 3, which relies on x, y and z
              // being consecutive floats in the vector type. The same holds for the 2 and 4 number
              // reads in LoadMaterial.
              if (!TemplateReader::ReadVector(key["value"], 3, &vk.value.x, error)) {
                ctx.Error(JoinPointer(keyAt, "value"), error);
                ok = false;
                continue;
              }
              keys.push_back(vk);
            }
          } else {
            ctx.Error(kat, "unknown key '" + ck + "' in curve (known: path, property, keys)");
          }
        }
        if (!hasProperty) {
          ctx.Error(cat, "curve has no \"property\"");
          ok = false;
        }
        if (!ok) continue;
        // An exception from SetCurve becomes an error at this curve, for example /curves/2, and
        // the loop goes on with the next one.
        try {
          clip->SetCurve(path, property, std::move(keys));
        } catch (const std::exception& e) {
          ctx.Error(cat, e.what());
        }
      }
    } else {
      ctx.Error(at, "unknown key '" + key + "' in animation clip (known: length, loop, curves)");
    }
  }
  ctx.Add(std::move(clip));
}

// Each property is set as soon as it has been read, so a bad one is reported and skipped while the
// others stay. The material is added even after such errors.
void LoadMaterial(const AssetFile& file, AssetLoadContext& ctx) {
  json doc;
  if (!ParseJson(file, ctx, doc)) return;
  auto material = std::make_unique<Material>(file.name);
  // Shared by the four property groups. It checks that the group is an object and then calls fn
  // once per entry with the name, the value and the entry's pointer, such as /colors/tint; fn
  // reports its own errors.
  auto eachProperty = [&](const json& value, const std::string& at, auto&& fn) {
    if (!value.is_object()) {
      ctx.Error(at, std::string("expected an object of properties, got ") + TemplateReader::KindName(value));
      return;
    }
    for (const auto& [name, v] : value.items()) fn(name, v, JoinPointer(at, name));
  };
  for (const auto& [key, value] : doc.items()) {
    if (IsComment(key)) continue;
    std::string at = JoinPointer("", key);
    if (key == "shader") {
      if (value.is_string()) material->SetShaderName(value.get<std::string>());
      else ctx.Error(at, std::string("expected string, got ") + TemplateReader::KindName(value));
    } else if (key == "renderQueue") {
      // True for signed and unsigned integers but not for floats, so 3000 is accepted while 3000.5
      // and even 3000.0 are refused.
      if (value.is_number_integer()) material->SetRenderQueue(value.get<int>());
      else ctx.Error(at, std::string("expected integer, got ") + TemplateReader::KindName(value));
    } else if (key == "colors") {
      eachProperty(value, at, [&](const std::string& name, const json& v, const std::string& pat) {
        Color c;
        std::string error;
        if (JsonFieldReader::ReadColor(v, c, error)) material->SetColor(name, c);
        else ctx.Error(pat, error);
      });
    } else if (key == "floats") {
      eachProperty(value, at, [&](const std::string& name, const json& v, const std::string& pat) {
        if (v.is_number()) material->SetFloat(name, v.get<float>());
        else ctx.Error(pat, std::string("expected number, got ") + TemplateReader::KindName(v));
      });
    } else if (key == "vectors") {
      eachProperty(value, at, [&](const std::string& name, const json& v, const std::string& pat) {
        Vector4 vec;
        std::string error;
        if (TemplateReader::ReadVector(v, 4, &vec.x, error)) material->SetVector(Shader::PropertyToID(name), vec);
        else ctx.Error(pat, error);
      });
    } else if (key == "textures") {
      eachProperty(value, at, [&](const std::string& name, const json& v, const std::string& pat) {
        // "name" or {"texture": "name" | null, "offset": [u, v], "scale": [u, v], "filter": mode}
        const json* texture = &v;
        int id = Shader::PropertyToID(name);
        const json* filter = nullptr;
        std::string filterAt;
        if (v.is_object()) {
          // Cleared so that an object without a "texture" key can be told from one that has it.
          // The former ends with a null texture, though its offset and scale have been applied by
          // then.
          texture = nullptr;
          for (const auto& [tk, tv] : v.items()) {
            if (IsComment(tk)) continue;
            std::string tat = JoinPointer(pat, tk);
            Vector2 uv;
            std::string error;
            if (tk == "texture") {
              texture = &tv;
            } else if (tk == "filter") {
              // Only remembered here: json keeps object keys sorted, so "filter" is met before
              // "texture", and the mode can be applied only once the texture is found. Both
              // pointers refer to elements inside doc and stay valid after the loop.
              filter = &tv;
              filterAt = tat;
            } else if (tk == "offset" || tk == "scale") {
              if (!TemplateReader::ReadVector(tv, 2, &uv.x, error)) ctx.Error(tat, error);
              else if (tk == "offset") material->SetTextureOffset(id, uv);
              else material->SetTextureScale(id, uv);
            } else {
              ctx.Error(tat, "unknown key '" + tk + "' in texture property (known: texture, offset, scale, filter)");
            }
          }
          if (!texture) {
            material->SetTexture(id, nullptr);
            return;
          }
        }
        if (texture->is_null()) {
          material->SetTexture(id, nullptr);
        } else if (texture->is_string()) {
          std::string error;
          Texture* t = ctx.Find<Texture>(texture->get<std::string>(), error);
          // The error points at what the author wrote: the property itself for the short form, its
          // "texture" member for the object form.
          if (!t) ctx.Error(v.is_object() ? JoinPointer(pat, "texture") : pat, error);
          // The filter belongs to the picture, so every material showing it shares the mode.
          if (filter) {
            FilterMode mode;
            // Checked even when the texture was not found, so a wrong name and a wrong mode are
            // both reported in one load.
            if (!ReadFilterMode(*filter, mode))
              ctx.Error(filterAt, "expected a filter mode (\"Point\", \"Bilinear\" or \"Trilinear\")");
            else if (t)
              t->SetFilterMode(mode);
          }
          // After a failed Find t is null, and the property is set to no texture; the error has
          // already been reported.
          material->SetTexture(id, t);
        } else {
          ctx.Error(v.is_object() ? JoinPointer(pat, "texture") : pat,
                    std::string("expected the name of a texture, got ") + TemplateReader::KindName(*texture));
        }
      });
    } else {
      ctx.Error(at, "unknown key '" + key + "' in material (known: shader, renderQueue, colors, floats, vectors, textures)");
    }
  }
  ctx.Add(std::move(material));
}

// Reads every entry of the array `value` into `out` with `read` (entry, slot, error text);
// every bad entry is reported at its own index. False when anything was wrong.
template <typename T, typename Read>
bool ReadEach(const json& value, const char* what, const std::string& at, AssetLoadContext& ctx, std::vector<T>& out,
              Read read) {
  if (!value.is_array()) {
    ctx.Error(at, std::string("expected an array") + what + ", got " + TemplateReader::KindName(value));
    return false;
  }
  bool ok = true;
  // One slot per entry, kept even if the entry turns out bad, so LoadMesh can compare counts and
  // indices with the real length of the array. Three vertices of which one is malformed still give
  // a size of 3, and no misleading range errors follow.
  out.resize(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    std::string error;
    if (!read(value[i], out[i], error)) {
      ctx.Error(JoinPointer(at, i), error);
      ok = false;
    }
  }
  return ok;
}

// `value` as an array of `n`-number entries ([x, y, z] ...).
template <typename V>
bool ReadVectorArray(const json& value, int n, const std::string& at, AssetLoadContext& ctx, std::vector<V>& out) {
  // n has to fit V, 3 for Vector3 and 2 for Vector2, because the numbers are written from v.x
  // onwards.
  return ReadEach(value, "", at, ctx, out,
                  [n](const json& e, V& v, std::string& error) { return TemplateReader::ReadVector(e, n, &v.x, error); });
}

// "vertices": [[x, y, z], ...], "triangles": [a, b, c, ...] (indices into vertices, three a
// triangle, clockwise seen from the front), optional "normals" ([x, y, z] per vertex; recalculated
// from the triangles when absent), "uv" ([u, v] per vertex), "colors" (a colour per vertex).
void LoadMesh(const AssetFile& file, AssetLoadContext& ctx) {
  json doc;
  if (!ParseJson(file, ctx, doc)) return;
  std::vector<Vector3> vertices, normals;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<std::uint32_t> triangles;
  // Unlike a clip or a material, a mesh is all or nothing: once ok is false, no Mesh is made,
  // though checking goes on to report more errors. The has flags record that a key was present,
  // even with a bad value, so it is not reported as missing too.
  bool ok = true, hasVertices = false, hasTriangles = false, hasNormals = false, hasUV = false, hasColors = false;
  const json* triangleJson = nullptr;
  for (const auto& [key, value] : doc.items()) {
    if (IsComment(key)) continue;
    std::string at = JoinPointer("", key);
    if (key == "vertices") {
      hasVertices = true;
      // The call stands before && ok on purpose: the other way round, an earlier failure would
      // short-circuit it and this array's errors would go unreported.
      ok = ReadVectorArray(value, 3, at, ctx, vertices) && ok;
    } else if (key == "normals") {
      hasNormals = true;
      ok = ReadVectorArray(value, 3, at, ctx, normals) && ok;
    } else if (key == "uv") {
      hasUV = true;
      ok = ReadVectorArray(value, 2, at, ctx, uv) && ok;
    } else if (key == "colors") {
      hasColors = true;
      ok = ReadEach(value, " of colours", at, ctx, colors,
                    [](const json& e, Color& c, std::string& error) { return JsonFieldReader::ReadColor(e, c, error); }) &&
           ok;
    } else if (key == "triangles") {
      hasTriangles = true;
      // json sorts object keys by name, so "triangles" is met before "vertices" whatever order the
      // file uses, and the vertex count is still unknown here. The pointer stays valid because doc
      // is not changed afterwards.
      triangleJson = &value;
    } else {
      ctx.Error(at, "unknown key '" + key + "' in mesh (known: vertices, normals, uv, colors, triangles)");
    }
  }
  if (!hasVertices) {
    ctx.Error("", "mesh has no \"vertices\"");
    ok = false;
  }
  if (!hasTriangles) {
    ctx.Error("", "mesh has no \"triangles\"");
    ok = false;
  }
  // Triangles are read once the vertex count is known, so each index is checked against it.
  if (triangleJson) {
    const json& t = *triangleJson;
    if (!t.is_array()) {
      ctx.Error("/triangles", std::string("expected an array of vertex indices, got ") + TemplateReader::KindName(t));
      ok = false;
    } else {
      // Seven indices leave 7 % 3 = 1 and fail. The entries are still checked one by one below, so
      // bad indices show up in the same load.
      if (t.size() % 3 != 0) {
        ctx.Error("/triangles", std::to_string(t.size()) + " indices is not a whole number of triangles (3 indices each)");
        ok = false;
      }
      triangles.reserve(t.size());
      for (std::size_t i = 0; i < t.size(); ++i) {
        const json& e = t[i];
        std::string iat = JoinPointer("/triangles", i);
        // The parser stores -1 as a signed integer and 1.0 as a float, so both are refused here
        // along with strings and the like. The message quotes a number as written out by dump and
        // names the kind of anything else.
        if (!e.is_number_unsigned()) {
          ctx.Error(iat, std::string("expected a vertex index (an integer from 0), got ") +
                             (e.is_number() ? e.dump() : TemplateReader::KindName(e)));
          ok = false;
          continue;
        }
        std::uint64_t index = e.get<std::uint64_t>();
        // With 4 vertices the valid indices are 0 to 3. Without "vertices" the test is skipped,
        // since it would reject every index; ok is already false then, so the unchecked indices
        // never reach a Mesh.
        if (hasVertices && index >= vertices.size()) {
          ctx.Error(iat, "vertex index " + std::to_string(index) + " is out of range (" + std::to_string(vertices.size()) +
                             " vertices)");
          ok = false;
          continue;
        }
        triangles.push_back(static_cast<std::uint32_t>(index));
      }
    }
  }
  // Compares an optional per-vertex array with the vertex count: 3 normals for 4 vertices is an
  // error. Absent arrays are skipped, and so is everything when "vertices" is missing, which has
  // been reported already.
  auto checkCount = [&](bool present, const char* key, std::size_t n) {
    if (present && hasVertices && n != vertices.size()) {
      ctx.Error(JoinPointer("", key), std::to_string(n) + " entries for " + std::to_string(vertices.size()) +
                                          " vertices (one per vertex)");
      ok = false;
    }
  };
  checkCount(hasNormals, "normals", normals.size());
  checkCount(hasUV, "uv", uv.size());
  checkCount(hasColors, "colors", colors.size());
  // Asked only when nothing else failed, because bad entries are not pushed and could leave the
  // list empty after their own errors. What remains is an empty "triangles" array, which passes
  // the multiple-of-three test as 0 % 3 = 0.
  if (ok && triangles.empty()) {
    ctx.Error("/triangles", "a mesh needs at least one triangle");
    ok = false;
  }
  if (!ok) return;
  auto mesh = std::make_unique<Mesh>(file.name);
  // Vertices and triangles go in before the normals, because RecalculateNormals has to work from
  // both when the file gives none.
  mesh->SetVertices(std::move(vertices));
  mesh->SetTriangles(std::move(triangles));
  if (hasNormals) mesh->SetNormals(std::move(normals));
  else mesh->RecalculateNormals();
  if (hasUV) mesh->SetUV(std::move(uv));
  if (hasColors) mesh->SetColors(std::move(colors));
  ctx.Add(std::move(mesh));
}

}  // namespace

// Pairs the kinds that content can name with the loaders that produce them. Sprite has a kind but
// no suffix of its own, since LoadPng makes one beside each texture.
void RegisterEngineAssets() {
  ContentRegistry::RegisterAssetKind<Texture>("texture");
  ContentRegistry::RegisterAssetKind<Sprite>("sprite");
  ContentRegistry::RegisterAssetKind<Material>("material");
  ContentRegistry::RegisterAssetKind<AudioClip>("audio");
  ContentRegistry::RegisterAssetKind<Font>("font");
  ContentRegistry::RegisterAssetKind<AnimationClip>("animation");
  // Filled in by hand because RegisterAssetKind sets only the name and the type, while meshes also
  // need the two hooks for primitives that exist without a file. hasBuiltin compares the name with
  // PrimitiveNames, and builtin fetches the mesh.
  AssetKind mesh;
  mesh.name = "mesh";
  mesh.type = std::type_index(typeid(Mesh));
  mesh.hasBuiltin = [](std::string_view name) {
    for (auto n : Mesh::PrimitiveNames())
      if (n == name) return true;
    return false;
  };
  mesh.builtin = [](std::string_view name) -> Asset* { return Mesh::Primitive(name); };
  ContentRegistry::AddAssetKind(std::move(mesh));

  ContentRegistry::RegisterFileLoader(".png", 0, LoadPng);
  ContentRegistry::RegisterFileLoader(".wav", 0, LoadWav);
  ContentRegistry::RegisterFileLoader(".ttf", 0, LoadFont);
  ContentRegistry::RegisterFileLoader(".anim.json", 0, LoadAnimation);
  ContentRegistry::RegisterFileLoader(".material.json", 1, LoadMaterial);
  ContentRegistry::RegisterFileLoader(".mesh.json", 0, LoadMesh);
}

}  // namespace engine
