#pragma once
// Default text forms of event arguments, as they appear in a raise's log line.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/compat/std_compat.h"
#include "engine/math/math.h"
#include "engine/object/component.h"
#include "engine/object/object.h"

namespace Corvo::detail {

inline void AppendText(std::string& out, bool v) { out += v ? "True" : "False"; }
inline void AppendText(std::string& out, std::string_view v) { out += v; }
inline void AppendText(std::string& out, const std::string& v) { out += v; }
inline void AppendText(std::string& out, const char* v) { out += v ? v : "null"; }
// The general formatter, for what the exact path below does not take.
inline void AppendFixedGeneral(std::string& out, float v, int digits) {
  char buf[64];
  const auto end = engine::compat::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::fixed, digits).ptr;
  out.append(buf, end);
}

// Fixed-point digits as printf's "%.Nf" gives them (N from 0 to 6), written straight into `out`
// (no allocation). A float is exactly m * 2^e with a 24-bit m, so v * 10^N rounded to the nearest
// integer, ties to even as printf rounds, comes out of integer arithmetic exactly whenever
// m * 10^N * 2^e fits 63 bits (|v| below 2^53 for N = 3); larger values, infinities and NaN take
// the general formatter. Negative values, -0 included, keep their sign even when they round to
// zero ("-0.00"), as printf writes them.
inline void AppendFixed(std::string& out, float v, int digits) {
  static constexpr std::uint64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const int biased = static_cast<int>(bits >> 23 & 0xffu);
  if (digits < 0 || digits > 6 || biased == 0xff) return AppendFixedGeneral(out, v, digits);
  std::uint64_t mantissa = bits & 0x7fffffu;
  int exponent = -149;  // subnormal: m * 2^-149
  if (biased != 0) {
    mantissa |= 0x800000u;
    exponent = biased - 150;
  }
  const std::uint64_t scale = kPowers[digits];
  const std::uint64_t scaled = mantissa * scale;  // below 2^44
  std::uint64_t n;
  if (exponent >= 0) {
    if (exponent > 40 || (scaled >> (63 - exponent)) != 0) return AppendFixedGeneral(out, v, digits);
    n = scaled << exponent;
  } else if (exponent < -62) {
    n = 0;  // below half of the last digit: scaled < 2^44 <= 2^(-exponent - 1)
  } else {
    const int shift = -exponent;
    const std::uint64_t whole = scaled >> shift, rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    n = whole + ((rest > half || (rest == half && (whole & 1))) ? 1 : 0);
  }
  char buf[32];
  char* p = buf;
  if (bits >> 31) *p++ = '-';
  p = engine::compat::to_chars(p, buf + sizeof buf, n / scale).ptr;
  if (digits > 0) {
    *p++ = '.';
    std::uint64_t fraction = n % scale;
    for (int i = digits; i-- > 0;) {
      p[i] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    p += digits;
  }
  out.append(buf, p);
}

// Vectors and colours in the engine's text forms: "(1.00, 2.00, 3.00)", "RGBA(1.000, 0.000, ...)".
inline void AppendText(std::string& out, const engine::Vector2& v) {
  out += '(';
  AppendFixed(out, v.x, 2);
  out += ", ";
  AppendFixed(out, v.y, 2);
  out += ')';
}
inline void AppendText(std::string& out, const engine::Vector3& v) {
  out += '(';
  AppendFixed(out, v.x, 2);
  out += ", ";
  AppendFixed(out, v.y, 2);
  out += ", ";
  AppendFixed(out, v.z, 2);
  out += ')';
}
inline void AppendText(std::string& out, const engine::Color& c) {
  out += "RGBA(";
  AppendFixed(out, c.r, 3);
  out += ", ";
  AppendFixed(out, c.g, 3);
  out += ", ";
  AppendFixed(out, c.b, 3);
  out += ", ";
  AppendFixed(out, c.a, 3);
  out += ')';
}

// Numbers in their shortest exact decimal form ("3", "0.25").
template <class T>
  requires std::is_arithmetic_v<T> && (!std::is_same_v<T, bool>)
void AppendText(std::string& out, T v) {
  char buf[32];
  const auto end = engine::compat::to_chars(buf, buf + sizeof buf, v).ptr;
  out.append(buf, end);
}

template <class T>
  requires std::is_enum_v<T>
void AppendText(std::string& out, T v) {
  AppendText(out, static_cast<std::underlying_type_t<T>>(v));
}

// Engine objects by their name; other objects by address; none as "null".
template <class T>
  requires std::is_class_v<T>
void AppendText(std::string& out, const T* v) {
  if (v == nullptr) {
    out += "null";
  } else if constexpr (std::is_base_of_v<engine::Component, T>) {
    out += static_cast<const engine::Component*>(v)->name();  // its object's name
  } else if constexpr (std::is_base_of_v<engine::Object, T>) {
    out += static_cast<const engine::Object*>(v)->name();
  } else {
    char buf[24];
    buf[0] = '0';
    buf[1] = 'x';
    const auto end = engine::compat::to_chars(buf + 2, buf + sizeof buf, reinterpret_cast<std::uintptr_t>(v), 16).ptr;
    out.append(buf, end);
  }
}

inline void AppendCallText(std::string& out) { out += " invoked."; }

template <class A>
void AppendCallText(std::string& out, const A& a) {
  out += " with parameter ";
  AppendText(out, a);
  out += " invoked.";
}

template <class A, class B>
void AppendCallText(std::string& out, const A& a, const B& b) {
  out += " with parameter1 ";
  AppendText(out, a);
  out += ", parameter2 ";
  AppendText(out, b);
  out += " invoked.";
}

// Two blanks before "parameter3": the established form of the line.
template <class A, class B, class C>
void AppendCallText(std::string& out, const A& a, const B& b, const C& c) {
  out += " with parameter1 ";
  AppendText(out, a);
  out += ", parameter2 ";
  AppendText(out, b);
  out += ",  parameter3 ";
  AppendText(out, c);
  out += " invoked.";
}

}  // namespace Corvo::detail
