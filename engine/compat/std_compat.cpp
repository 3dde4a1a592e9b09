#include "engine/compat/std_compat.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine::compat {
namespace {

std::to_chars_result Copy(char* first, char* last, const char* text, std::size_t n) {
  if (static_cast<std::size_t>(last - first) < n) return {last, std::errc::value_too_large};
  std::memcpy(first, text, n);
  return {first + n, std::errc()};
}

// The shortest text of `value` given its round-trip digits: "%.*e" output with `digits`
// significant digits is split into sign, digit string and exponent, then written in fixed and
// scientific notation; the shorter one wins, fixed on a tie (as std::to_chars does).
template <class F>
std::to_chars_result Shortest(char* first, char* last, F value, int maxDigits) {
  if (std::isnan(value)) return Copy(first, last, std::signbit(value) ? "-nan" : "nan", std::signbit(value) ? 4 : 3);
  if (std::isinf(value)) return Copy(first, last, value < 0 ? "-inf" : "inf", value < 0 ? 4 : 3);
  char sci[48];
  for (int digits = 1; digits <= maxDigits; ++digits) {
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
    F back;
    if constexpr (sizeof(F) == sizeof(float)) back = std::strtof(sci, nullptr);
    else back = std::strtod(sci, nullptr);
    if (back == value || digits == maxDigits) break;
  }
  // sci is "[-]d[.ddd]e±XX".
  const char* p = sci;
  std::string sign, mantissa;
  if (*p == '-') sign = "-", ++p;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') mantissa += *p;
  const int exponent = std::atoi(p + 1);
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  if (mantissa == "0") return Copy(first, last, (sign + "0").c_str(), sign.size() + 1);

  std::string scientific = sign + mantissa.substr(0, 1);
  if (mantissa.size() > 1) scientific += "." + mantissa.substr(1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  scientific += exp;

  std::string fixed = sign;
  const int n = static_cast<int>(mantissa.size());
  if (exponent < 0) {
    fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
  } else if (exponent + 1 >= n) {
    // A whole number: printf's digits are exact, not the shortest ones padded with zeros.
    char whole[320];
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
    fixed += whole;
  } else {
    fixed += mantissa.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
             mantissa.substr(static_cast<std::size_t>(exponent + 1));
  }
  const std::string& best = fixed.size() <= scientific.size() ? fixed : scientific;
  return Copy(first, last, best.c_str(), best.size());
}

template <class F>
std::from_chars_result Parse(const char* first, const char* last, F& value) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last || *p == '+' || *p == ' ' || (*p >= '\t' && *p <= '\r')) return {first, std::errc::invalid_argument};
  // Hex floats are not the general format: "0x1p3" reads as 0, stopping at the 'x'.
  std::size_t n = static_cast<std::size_t>(last - first);
  if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) n = static_cast<std::size_t>(p + 1 - first);
  std::string text(first, n);
  char* end = nullptr;
  errno = 0;
  F parsed;
  if constexpr (sizeof(F) == sizeof(float)) parsed = std::strtof(text.c_str(), &end);
  else parsed = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {stop, std::errc::result_out_of_range};
  value = parsed;
  return {stop, std::errc()};
}

}  // namespace

std::to_chars_result ShortestToChars(char* first, char* last, double value) { return Shortest(first, last, value, 17); }
std::to_chars_result ShortestToChars(char* first, char* last, float value) { return Shortest(first, last, value, 9); }

std::to_chars_result FixedToChars(char* first, char* last, double value, int precision) {
  // The longest double in fixed notation has 309 digits before the point.
  if (precision < 0 || precision > 64) return {last, std::errc::invalid_argument};
  char text[400];
  const int n = std::snprintf(text, sizeof text, "%.*f", precision, value);
  if (n < 0) return {last, std::errc::invalid_argument};
  return Copy(first, last, text, static_cast<std::size_t>(n));
}

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) { return Parse(first, last, value); }
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) { return Parse(first, last, value); }

}  // namespace engine::compat
