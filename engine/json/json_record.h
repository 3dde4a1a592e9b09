#pragma once
// JSON text for plain records. A record lists its fields once, in order, through a visitor:
//
//   struct SavedPlace {
//     int count = 0; bool bought = false; std::vector<int> ids; Inner inner;
//     template <class V> void Visit(V& v) { v("count", count); v("bought", bought); v("ids", ids); v("inner", inner); }
//   };
//   std::string text = engine::Json::ToJson(place);          // {"count":3,"bought":true,"ids":[1,2],"inner":{...}}
//   SavedPlace back = engine::Json::FromJson<SavedPlace>(text);
//
// Field types: bool, integers of any width and sign, enums (written as their integer), float,
// double, std::string, records (anything with Visit), std::vector<T> and std::array<T, N> of those.
//
// Writing is compact, in visit order. Floats and doubles use the shortest text that reads back to
// the same value, so every value round-trips bit for bit (-0 keeps its sign). NaN and infinity
// have no JSON form, and strings must be UTF-8; ToJson throws JsonError naming the field otherwise.
//
// Reading is for records that evolve: a field missing from the text keeps the value the record's
// default constructor gives it, and names the record does not know are ignored. Everything else
// that does not fit throws JsonError naming the field path, e.g.
//   field "inner.ids[2]": expected integer, got string
// Integers must be JSON integers within the field's range (no wrap, no truncation of 1.5), floats
// accept any JSON number within range (magnitudes below the smallest denormal read as zero),
// std::array needs exactly N elements. Text nested deeper than
// kMaxDepth arrays/objects, trailing text after the value and invalid UTF-8 are rejected as well.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/compat/std_compat.h"

namespace engine {

class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace Json {

inline constexpr int kMaxDepth = 64;

// Parses any JSON value with the checks above (depth, trailing text, UTF-8, number overflow).
[[nodiscard]] nlohmann::json Parse(std::string_view text);
// Compact text of a value; throws JsonError for strings that are not UTF-8. A non-finite number
// (possible only in a value built in code) is written as null.
[[nodiscard]] std::string Dump(const nlohmann::json& value);

namespace detail {

// A field problem on its way up to the record: each level prepends its part of the path.
struct FieldError {
  std::string path;
  std::string message;
};
void PrependField(std::string& path, std::string_view name);
void PrependIndex(std::string& path, size_t index);
[[noreturn]] void ThrowRecordError(const FieldError& e);

// "string", "integer", "floating-point number", ...
const char* TypeName(const nlohmann::json& j);
[[noreturn]] void ThrowMismatch(std::string_view expected, const nlohmann::json& got);
[[noreturn]] void ThrowOutOfRange(const nlohmann::json& got, std::string_view type);

void WriteString(std::string& out, std::string_view s);  // throws FieldError unless UTF-8
void WriteFloat(std::string& out, float v);              // throws FieldError for NaN/inf
void WriteDouble(std::string& out, double v);
void ReadFloat(const nlohmann::json& j, float& out);
void ReadDouble(const nlohmann::json& j, double& out);

struct Probe {
  template <class T>
  void operator()(std::string_view, T&) {}
};
template <class T>
concept Record = std::is_class_v<T> && requires(T& t, Probe& p) { t.Visit(p); };

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

template <class>
inline constexpr bool kUnsupported = false;

template <class T>
const char* IntegerName() {
  if constexpr (std::is_same_v<T, int>) return "int";
  else if constexpr (std::is_same_v<T, unsigned>) return "unsigned";
  else if constexpr (std::is_signed_v<T>) return sizeof(T) == 8 ? "int64" : sizeof(T) == 2 ? "int16" : "int8";
  else return sizeof(T) == 8 ? "uint64" : sizeof(T) == 2 ? "uint16" : "uint8";
}

template <class T>
void WriteInteger(std::string& out, T v) {
  char buf[24];
  const auto end = engine::compat::to_chars(buf, buf + sizeof buf, v).ptr;
  out.append(buf, end);
}

template <class T>
void ReadInteger(const nlohmann::json& j, T& out) {
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (!std::in_range<T>(v)) ThrowOutOfRange(j, IntegerName<T>());
    out = static_cast<T>(v);
  } else if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (!std::in_range<T>(v)) ThrowOutOfRange(j, IntegerName<T>());
    out = static_cast<T>(v);
  } else if (j.is_number_float()) {
    // A whole number too large for 64 bits arrives as a float: report the range, not the type.
    const double d = j.get<double>();
    const bool whole = std::trunc(d) == d;
    if (whole && (d < static_cast<double>(std::numeric_limits<T>::min()) ||
                  d >= std::ldexp(1.0, std::numeric_limits<T>::digits))) {  // both bounds exact
      ThrowOutOfRange(j, IntegerName<T>());
    }
    ThrowMismatch("integer", j);
  } else {
    ThrowMismatch("integer", j);
  }
}

template <class T>
void WriteValue(std::string& out, const T& v);
template <class T>
void ReadValue(const nlohmann::json& j, T& out);

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}
  template <class T>
  void operator()(std::string_view name, const T& value) {
    if (!first_) out_ += ',';
    first_ = false;
    WriteString(out_, name);
    out_ += ':';
    try {
      WriteValue(out_, value);
    } catch (FieldError& e) {
      PrependField(e.path, name);
      throw;
    }
  }

 private:
  std::string& out_;
  bool first_ = true;
};

class Reader {
 public:
  explicit Reader(const nlohmann::json& object) : object_(object) {}
  template <class T>
  void operator()(std::string_view name, T& field) {
    const auto it = object_.find(name);
    if (it == object_.end()) return;  // absent: keep the default
    try {
      ReadValue(*it, field);
    } catch (FieldError& e) {
      PrependField(e.path, name);
      throw;
    }
  }

 private:
  const nlohmann::json& object_;
};

template <class T>
void WriteValue(std::string& out, const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    out += v ? "true" : "false";
  } else if constexpr (std::is_enum_v<T>) {
    WriteInteger(out, static_cast<std::underlying_type_t<T>>(v));
  } else if constexpr (std::is_integral_v<T>) {
    WriteInteger(out, v);
  } else if constexpr (std::is_same_v<T, float>) {
    WriteFloat(out, v);
  } else if constexpr (std::is_same_v<T, double>) {
    WriteDouble(out, v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    WriteString(out, v);
  } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
    out += '[';
    size_t i = 0;
    for (const auto& e : v) {
      if (i != 0) out += ',';
      try {
        WriteValue(out, static_cast<const typename T::value_type&>(e));
      } catch (FieldError& err) {
        PrependIndex(err.path, i);
        throw;
      }
      ++i;
    }
    out += ']';
  } else if constexpr (Record<T>) {
    out += '{';
    Writer w(out);
    // Visit is not const (the same function serves reading); writing only reads the fields.
    const_cast<T&>(v).Visit(w);
    out += '}';
  } else {
    static_assert(kUnsupported<T>, "engine::Json: field type not supported");
  }
}

template <class T>
void ReadValue(const nlohmann::json& j, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) ThrowMismatch("boolean", j);
    out = j.get<bool>();
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> raw{};
    ReadInteger(j, raw);
    out = static_cast<T>(raw);
  } else if constexpr (std::is_integral_v<T>) {
    ReadInteger(j, out);
  } else if constexpr (std::is_same_v<T, float>) {
    ReadFloat(j, out);
  } else if constexpr (std::is_same_v<T, double>) {
    ReadDouble(j, out);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) ThrowMismatch("string", j);
    out = j.get_ref<const std::string&>();
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) ThrowMismatch("array", j);
    T items;
    items.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      typename T::value_type item{};
      try {
        ReadValue(j[i], item);
      } catch (FieldError& err) {
        PrependIndex(err.path, i);
        throw;
      }
      items.push_back(std::move(item));
    }
    out = std::move(items);
  } else if constexpr (IsArray<T>::value) {
    if (!j.is_array()) ThrowMismatch("array", j);
    if (j.size() != std::tuple_size_v<T>) {
      throw FieldError{{}, "expected an array of " + std::to_string(std::tuple_size_v<T>) + " elements, got " +
                               std::to_string(j.size())};
    }
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        ReadValue(j[i], out[i]);
      } catch (FieldError& err) {
        PrependIndex(err.path, i);
        throw;
      }
    }
  } else if constexpr (Record<T>) {
    if (!j.is_object()) ThrowMismatch("object", j);
    Reader r(j);
    out.Visit(r);
  } else {
    static_assert(kUnsupported<T>, "engine::Json: field type not supported");
  }
}

}  // namespace detail

// Compact JSON text of a record.
template <detail::Record T>
[[nodiscard]] std::string ToJson(const T& record) {
  std::string out;
  try {
    detail::WriteValue(out, record);
  } catch (const detail::FieldError& e) {
    detail::ThrowRecordError(e);
  }
  return out;
}

// The same into `out` (replaced), so a caller that keeps the string allocates nothing once warm.
template <detail::Record T>
void ToJson(const T& record, std::string& out) {
  out.clear();
  try {
    detail::WriteValue(out, record);
  } catch (const detail::FieldError& e) {
    detail::ThrowRecordError(e);
  }
}

// A record read from an already parsed JSON object (e.g. one entry of a content file).
template <detail::Record T>
[[nodiscard]] T FromJsonValue(const nlohmann::json& value) {
  if (!value.is_object()) {
    throw JsonError(std::string("record: expected object, got ") + detail::TypeName(value));
  }
  T record{};
  try {
    detail::ReadValue(value, record);
  } catch (const detail::FieldError& e) {
    detail::ThrowRecordError(e);
  }
  return record;
}

// A new record read from text; throws JsonError when the text is not such a record.
template <detail::Record T>
[[nodiscard]] T FromJson(std::string_view text) {
  return FromJsonValue<T>(Parse(text));
}

}  // namespace Json
}  // namespace engine
