#pragma once
// The standard-library pieces that the WebAssembly toolchain's libc++ (version 13) lacks or keeps
// elsewhere, under one name for every build, so no other file needs to know the difference:
//
//   compat::coroutine_handle, compat::suspend_always, compat::suspend_never
//       <coroutine>'s types (libc++ 13 has them only in <experimental/coroutine>);
//   compat::bit_cast
//       std::bit_cast (libc++ 13 has <bit> without it);
//   compat::to_chars, compat::from_chars
//       std::to_chars / std::from_chars for every type, floating point included (libc++ 13 has
//       only the integer ones). Where the library has them, these are the library's own.
//
// The floating-point fallbacks are compiled in every build (and tested against the library's
// own where it has them), so they do not rot unseen.
#include <bit>
#include <charconv>
#include <cstring>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::compat {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::compat
#else
#include <experimental/coroutine>
namespace engine::compat {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::compat
#endif

namespace engine::compat {

// printf-based conversions with std::to_chars / std::from_chars results: the shortest text that
// reads back as the same value (fixed or scientific, whichever is shorter, fixed on a tie), fixed
// notation with `precision` digits, and reading without leading spaces, '+' or hex prefixes.
std::to_chars_result ShortestToChars(char* first, char* last, double value);
std::to_chars_result ShortestToChars(char* first, char* last, float value);
std::to_chars_result FixedToChars(char* first, char* last, double value, int precision);
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
To bit_cast(const From& from) noexcept {
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}
#endif

using std::from_chars;
using std::to_chars;

#if !defined(__cpp_lib_to_chars)
inline std::to_chars_result to_chars(char* first, char* last, double value) { return ShortestToChars(first, last, value); }
inline std::to_chars_result to_chars(char* first, char* last, float value) { return ShortestToChars(first, last, value); }
inline std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format, int precision) {
  // Only the fixed format is used in this code base.
  if (format != std::chars_format::fixed) return {last, std::errc::invalid_argument};
  return FixedToChars(first, last, value, precision);
}
inline std::from_chars_result from_chars(const char* first, const char* last, double& value) {
  return FloatFromChars(first, last, value);
}
inline std::from_chars_result from_chars(const char* first, const char* last, float& value) {
  return FloatFromChars(first, last, value);
}
#endif

}  // namespace engine::compat
