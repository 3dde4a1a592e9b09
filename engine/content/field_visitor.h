#pragma once
// FieldVisitor: a type lists its content fields once, and the same list serves reading content
// files, instantiating templates and validating content.
//
//   class Spinner : public engine::Behaviour {
//    public:
//     float speed = 90.f;
//     engine::Ref<engine::Transform> pivot;
//     static void Fields(engine::FieldVisitor& v, Spinner& self) {
//       v("speed", self.speed);
//       v("pivot", self.pivot);
//     }
//   };
//
// Field types: bool; int and the other integer types; float, double; std::string; Vector2/3/4;
// Quaternion; Color; enums registered with ContentRegistry::RegisterEnum (Ease is registered by
// the engine); Ref<T> to a SceneObject or a component inside the same template; Ref<T> to an asset
// (Material, Texture, Sprite, Mesh, AudioClip, Font, AnimationClip, Template, a SettingsAsset
// subclass); std::vector and std::array of any of these; plain records, i.e. structs that have
// their own `static void Fields(FieldVisitor&, T&)` member or a free `Fields(FieldVisitor&, T&)`
// found by argument-dependent lookup.
//
// Values kept behind accessors are listed with Property:
//   v.Property("size", self, &BoxCollider2D::size, &BoxCollider2D::SetSize);
// The setter runs only when the content gives the field and the visitor writes (not while a
// template is validated on a scratch instance).
//
// A visitor's Visit* calls return true when they assigned the value. A missing field keeps the
// value the type's constructor gave it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/math/math.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/render/asset.h"

namespace engine {

class SceneObject;
class FieldVisitor;

// A member name inside a record, or an element index inside a list.
struct FieldKey {
  std::string_view name;
  std::size_t index = 0;
  bool isIndex = false;
  static FieldKey Index(std::size_t i) { return FieldKey{{}, i, true}; }
};

// An enumeration known to content by its enumerator names.
struct EnumType {
  std::string name;
  std::type_index type{typeid(void)};
  std::vector<std::pair<std::string, long long>> values;
  [[nodiscard]] const std::string* NameOf(long long value) const;
  [[nodiscard]] bool Parse(std::string_view text, long long& value) const;
  // "A, B, C"
  [[nodiscard]] std::string Names() const;
};
// The registered enum type for a C++ enum, or nullptr (defined by the content registry).
[[nodiscard]] const EnumType* FindEnumType(std::type_index type);

// A Ref<T> field that points at a SceneObject or a component inside the same template.
struct ObjectRefSlot {
  std::type_index declared{typeid(void)};  // T
  bool sceneObject = false;                 // T is SceneObject
  void* ref = nullptr;                     // the Ref<T>
  void (*assign)(void* ref, Object* target) = nullptr;
  bool (*accepts)(const Object* target) = nullptr;  // target is a T
};

// A Ref<T> field that names an asset.
struct AssetRefSlot {
  std::type_index declared{typeid(void)};  // T
  bool settings = false;                   // T derives from SettingsAsset
  void* ref = nullptr;
  void (*assign)(void* ref, Asset* target) = nullptr;
  bool (*accepts)(const Asset* target) = nullptr;
};

class SettingsAsset;

namespace field_detail {
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsStdArray : std::false_type {};
template <class T, std::size_t N> struct IsStdArray<std::array<T, N>> : std::true_type {};

void Fields();  // makes the unqualified call below an argument-dependent lookup
// Exactly `static void Fields(FieldVisitor&, T&)` of T itself, so a base class's Fields is not
// taken for a derived type's own.
template <class T>
concept HasStaticFields = requires { static_cast<void (*)(FieldVisitor&, T&)>(&T::Fields); };
template <class T>
concept HasFreeFields = requires(FieldVisitor& v, T& t) { Fields(v, t); };
template <class T>
void CallFields(FieldVisitor& v, T& t) {
  if constexpr (HasStaticFields<T>) T::Fields(v, t);
  else Fields(v, t);
}
template <class T> inline constexpr bool kAlwaysFalse = false;
}  // namespace field_detail

// Whether T describes its fields (a record, a component or a settings asset with Fields).
template <class T>
inline constexpr bool kHasFields = field_detail::HasStaticFields<T> || field_detail::HasFreeFields<T>;

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  // The entry point for Fields functions: v("name", self.member).
  template <class V>
  bool operator()(std::string_view name, V& value) { return Visit(FieldKey{name}, value); }
  template <class V>
  bool Field(std::string_view name, V& value) { return Visit(FieldKey{name}, value); }

  // A value behind a getter and a setter (member function pointers or callables taking `self`).
  // A getter that returns a raw pointer to an asset or a component is read as a Ref<T> field.
  template <class C, class Get, class Set>
  bool Property(std::string_view name, C& self, Get get, Set set) {
    using V = std::remove_cvref_t<std::invoke_result_t<Get, C&>>;
    if constexpr (std::is_pointer_v<V>) {
      using T = std::remove_cv_t<std::remove_pointer_t<V>>;
      Ref<T> tmp(const_cast<T*>(std::invoke(get, self)));
      if (!Visit(FieldKey{name}, tmp)) return false;
      if (writes()) std::invoke(set, self, tmp.Get());
    } else {
      V tmp = std::invoke(get, self);
      if (!Visit(FieldKey{name}, tmp)) return false;
      if (writes()) std::invoke(set, self, std::move(tmp));
    }
    return true;
  }

  template <class V>
  bool Visit(FieldKey key, V& value);

  // False while validating on a scratch instance: setters of properties are not called.
  [[nodiscard]] virtual bool writes() const { return true; }

  // One call per kind of value. The defaults visit nothing, so a visitor overrides what it needs.
  virtual bool VisitBool(FieldKey, bool&) { return false; }
  virtual bool VisitInteger(FieldKey, long long& /*value*/, long long /*min*/, long long /*max*/) { return false; }
  virtual bool VisitFloat(FieldKey, float&) { return false; }
  virtual bool VisitDouble(FieldKey, double&) { return false; }
  virtual bool VisitString(FieldKey, std::string&) { return false; }
  virtual bool VisitVector2(FieldKey, Vector2&) { return false; }
  virtual bool VisitVector3(FieldKey, Vector3&) { return false; }
  virtual bool VisitVector4(FieldKey, Vector4&) { return false; }
  virtual bool VisitQuaternion(FieldKey, Quaternion&) { return false; }
  virtual bool VisitColor(FieldKey, Color&) { return false; }
  // `type` is nullptr when the enum was never registered.
  virtual bool VisitEnum(FieldKey, const EnumType* /*type*/, std::type_index /*cxxType*/, long long& /*value*/) { return false; }
  virtual bool VisitObjectRef(FieldKey, const ObjectRefSlot&) { return false; }
  virtual bool VisitAssetRef(FieldKey, const AssetRefSlot&) { return false; }
  // A nested record; when BeginRecord returns true, its fields are visited, then EndRecord.
  virtual bool BeginRecord(FieldKey) { return false; }
  virtual void EndRecord() {}
  // A list; when BeginList returns true, `count` holds the number of elements to visit (by index),
  // then EndList. `fixedSize` is the length of a std::array, or npos.
  virtual bool BeginList(FieldKey, std::size_t& /*count*/, std::size_t /*fixedSize*/) { return false; }
  virtual void EndList() {}
};

template <class V>
bool FieldVisitor::Visit(FieldKey key, V& value) {
  using T = std::remove_cv_t<V>;
  if constexpr (std::is_same_v<T, bool>) {
    return VisitBool(key, value);
  } else if constexpr (std::is_enum_v<T>) {
    long long raw = static_cast<long long>(value);
    if (!VisitEnum(key, FindEnumType(std::type_index(typeid(T))), std::type_index(typeid(T)), raw)) return false;
    value = static_cast<T>(raw);
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    static_assert(sizeof(T) < sizeof(long long) || std::is_signed_v<T>, "64-bit unsigned fields are not supported");
    long long raw = static_cast<long long>(value);
    if (!VisitInteger(key, raw, static_cast<long long>(std::numeric_limits<T>::min()),
                      static_cast<long long>(std::numeric_limits<T>::max())))
      return false;
    value = static_cast<T>(raw);
    return true;
  } else if constexpr (std::is_same_v<T, float>) {
    return VisitFloat(key, value);
  } else if constexpr (std::is_same_v<T, double>) {
    return VisitDouble(key, value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return VisitString(key, value);
  } else if constexpr (std::is_same_v<T, Vector2>) {
    return VisitVector2(key, value);
  } else if constexpr (std::is_same_v<T, Vector3>) {
    return VisitVector3(key, value);
  } else if constexpr (std::is_same_v<T, Vector4>) {
    return VisitVector4(key, value);
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    return VisitQuaternion(key, value);
  } else if constexpr (std::is_same_v<T, Color>) {
    return VisitColor(key, value);
  } else if constexpr (field_detail::IsRef<T>::value) {
    using Target = typename field_detail::IsRef<T>::Target;
    if constexpr (std::is_same_v<Target, SceneObject> || std::is_base_of_v<Component, Target>) {
      ObjectRefSlot slot;
      slot.declared = std::type_index(typeid(Target));
      slot.sceneObject = std::is_same_v<Target, SceneObject>;
      slot.ref = &value;
      slot.assign = [](void* r, Object* o) { *static_cast<Ref<Target>*>(r) = Ref<Target>(dynamic_cast<Target*>(o)); };
      slot.accepts = [](const Object* o) { return dynamic_cast<const Target*>(o) != nullptr; };
      return VisitObjectRef(key, slot);
    } else if constexpr (std::is_base_of_v<Asset, Target>) {
      AssetRefSlot slot;
      slot.declared = std::type_index(typeid(Target));
      slot.settings = std::is_base_of_v<SettingsAsset, Target>;
      slot.ref = &value;
      slot.assign = [](void* r, Asset* a) { *static_cast<Ref<Target>*>(r) = Ref<Target>(dynamic_cast<Target*>(a)); };
      slot.accepts = [](const Asset* a) { return dynamic_cast<const Target*>(a) != nullptr; };
      return VisitAssetRef(key, slot);
    } else {
      static_assert(field_detail::kAlwaysFalse<T>, "Ref<T> fields point at a SceneObject, a Component or an Asset");
    }
  } else if constexpr (field_detail::IsVector<T>::value) {
    using E = typename T::value_type;
    std::size_t count = value.size();
    if (!BeginList(key, count, static_cast<std::size_t>(-1))) return false;
    value.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      if constexpr (std::is_same_v<E, bool>) {
        bool b = value[i];
        if (Visit(FieldKey::Index(i), b)) value[i] = b;
      } else {
        Visit(FieldKey::Index(i), value[i]);
      }
    }
    EndList();
    return true;
  } else if constexpr (field_detail::IsStdArray<T>::value) {
    std::size_t count = value.size();
    if (!BeginList(key, count, value.size())) return false;
    for (std::size_t i = 0; i < count && i < value.size(); ++i) Visit(FieldKey::Index(i), value[i]);
    EndList();
    return true;
  } else if constexpr (kHasFields<T>) {
    if (!BeginRecord(key)) return false;
    field_detail::CallFields(*this, value);
    EndRecord();
    return true;
  } else {
    static_assert(field_detail::kAlwaysFalse<T>,
                  "unsupported field type: give the record a static Fields(FieldVisitor&, T&) function");
  }
}

}  // namespace engine
