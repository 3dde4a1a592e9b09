#pragma once
// JsonFieldReader: the field visitor that reads a "fields" object of a content file into an
// instance, reporting every value of the wrong kind and every field the type does not have.
// References are handed to a FieldResolver: while validating it checks them against the template's
// shape; while instantiating it finds the objects of the new copy.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content_error.h"
#include "engine/content/content_registry.h"
#include "engine/content/field_visitor.h"

namespace engine {

class FieldResolver {
 public:
  virtual ~FieldResolver() = default;
  // A SceneObject (type == nullptr) or a component of `type` at `path` from the template root
  // ("" is the root). Returns an error message, or "" once resolved (and assigned, if it writes).
  virtual std::string ResolveObject(std::string_view path, const ContentType* type, const ObjectRefSlot& slot) = 0;
  // An asset named `name` (or given by its path inside the content root).
  virtual std::string ResolveAsset(std::string_view name, const AssetRefSlot& slot) = 0;
};

class JsonFieldReader final : public FieldVisitor {
 public:
  // `fields` is the "fields" object (null reads nothing); `pointer` is its place in the file.
  JsonFieldReader(const nlohmann::json& fields, std::string file, std::string pointer, ContentErrors& errors,
                  FieldResolver& resolver, bool writes = true);

  // Reads every field of `type` (its bases' first) that the object gives into `instance`, then
  // reports the members of the fields object that none of them has. Fields it does not give keep
  // their values, so the same call applies an override.
  void Read(const ContentType& type, Object& instance);

  [[nodiscard]] bool writes() const override { return writes_; }
  bool VisitBool(FieldKey key, bool& v) override;
  bool VisitInteger(FieldKey key, long long& v, long long min, long long max) override;
  bool VisitFloat(FieldKey key, float& v) override;
  bool VisitDouble(FieldKey key, double& v) override;
  bool VisitString(FieldKey key, std::string& v) override;
  bool VisitVector2(FieldKey key, Vector2& v) override;
  bool VisitVector3(FieldKey key, Vector3& v) override;
  bool VisitVector4(FieldKey key, Vector4& v) override;
  bool VisitQuaternion(FieldKey key, Quaternion& v) override;
  bool VisitColor(FieldKey key, Color& v) override;
  bool VisitEnum(FieldKey key, const EnumType* type, std::type_index cxxType, long long& v) override;
  bool VisitObjectRef(FieldKey key, const ObjectRefSlot& slot) override;
  bool VisitAssetRef(FieldKey key, const AssetRefSlot& slot) override;
  bool BeginRecord(FieldKey key) override;
  void EndRecord() override;
  bool BeginList(FieldKey key, std::size_t& count, std::size_t fixedSize) override;
  void EndList() override;

  // Reads a colour given as [r, g, b], [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA".
  [[nodiscard]] static bool ReadColor(const nlohmann::json& j, Color& out, std::string& error);

 private:
  struct Frame {
    const nlohmann::json* value;
    std::string pointer;
    std::vector<std::string> known;  // member names the type visited
  };
  const nlohmann::json* Find(FieldKey key, std::string& pointer);
  // Reads an N-component vector field into `v` (whose components are contiguous floats).
  template <int N, class V>
  bool VisitVectorN(FieldKey key, V& v);
  void Error(const std::string& pointer, std::string message);
  void Expected(const std::string& pointer, const std::string& what, const nlohmann::json& got);
  void ReportUnknown(const Frame& frame, const std::string& typeName);

  std::string file_;
  ContentErrors& errors_;
  FieldResolver& resolver_;
  bool writes_;
  std::vector<Frame> frames_;
  static const nlohmann::json kNull;
};

}  // namespace engine
