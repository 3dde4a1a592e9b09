#pragma once
// Typed access to the preference store: booleans, counters, and whole arrays and lists kept as one
// compact JSON text per key: {"array":[...]} and {"list":[...]}, e.g. {"list":["0","3"]}.
//
// Reads of arrays and lists return a new vector (equal to the defaults when the key is absent). A
// stored text that is not such an object throws engine::JsonError naming the key; the stored text
// is left untouched. Nothing here asks the store to flush; it commits each write on its own.
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/json_record.h"
#include "engine/prefs/prefs.h"

namespace Corvo::Utils {

class PrefsX {
 public:
  template <class T>
  struct ArrayWrapper {
    std::vector<T> array;
    template <class V>
    void Visit(V& v) { v("array", array); }
  };
  template <class T>
  struct ListWrapper {
    std::vector<T> list;
    template <class V>
    void Visit(V& v) { v("list", list); }
  };

  // True exactly when the stored integer is 1 (defaultValue as 1 or 0 when absent).
  [[nodiscard]] static bool GetBool(std::string_view key, bool defaultValue);
  static void SetBool(std::string_view key, bool value);
  // Stores (stored value, defaultValue when absent) + 1.
  static void Increment(std::string_view key, int defaultValue);
  // Stores ((stored value, defaultValue when absent) + 1) % modulo; modulo must be positive.
  static void IncrementModulo(std::string_view key, int defaultValue, int modulo);

  template <class T>
  [[nodiscard]] static std::vector<T> GetArray(std::string_view key, const std::vector<T>& defaultValues) {
    return Read<ArrayWrapper<T>>(key, ArrayWrapper<T>{defaultValues}, "array").array;
  }
  template <class T>
  static void SetArray(std::string_view key, const std::vector<T>& values) {
    engine::Prefs::SetString(key, engine::Json::ToJson(ArrayWrapper<T>{values}));
  }
  template <class T>
  [[nodiscard]] static std::vector<T> GetList(std::string_view key, const std::vector<T>& defaultValues) {
    return Read<ListWrapper<T>>(key, ListWrapper<T>{defaultValues}, "list").list;
  }
  template <class T>
  static void SetList(std::string_view key, const std::vector<T>& values) {
    engine::Prefs::SetString(key, engine::Json::ToJson(ListWrapper<T>{values}));
  }
  // The list of the first `count` strings of `values`, the same text as SetList writes, composed in
  // a buffer that is kept: a warm call allocates nothing.
  static void SetList(std::string_view key, const std::vector<std::string>& values, std::size_t count);

 private:
  template <class W>
  static W Read(std::string_view key, const W& defaults, const char* kind) {
    const std::string text = engine::Prefs::GetString(key, engine::Json::ToJson(defaults));
    try {
      return engine::Json::FromJson<W>(text);
    } catch (const engine::JsonError& e) {
      ThrowUnreadable(key, kind, e.what());
    }
  }
  [[noreturn]] static void ThrowUnreadable(std::string_view key, const char* kind, const char* why);
};

}  // namespace Corvo::Utils
