// The fixed-point text of event arguments must be printf's, digit for digit, without printf's
// cost: awkward floats (exact halves, values just off a half, negatives rounding to zero, huge
// values, -0, NaN, infinities) and a sweep of arbitrary bit patterns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/events/event_text.h"

namespace {

std::string Printf(float v, int digits) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", digits, static_cast<double>(v));
  return buf;
}

std::string Ours(float v, int digits) {
  std::string out = "x";  // appends to what is there
  Corvo::detail::AppendFixed(out, v, digits);
  return out.substr(1);
}

float FromBits(std::uint32_t bits) {
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

TEST(EventArgumentText, FixedDigitsArePrintfsForAwkwardFloats) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float values[] = {
      0.f, -0.f, 0.125f, 0.375f, -0.125f, 0.625f, 2.5f, 3.5f, -2.5f,  // exact halves: ties to even
      0.005f, 0.015f, 0.025f, 0.045f, 1.005f, 2.675f, -2.675f, 99.995f, -99.995f, 0.995f, 1.115f,
      0.0049999f, -0.001f, -0.004f, -0.005f, -0.0051f, 1e-9f, -1e-9f, 1.1f, 1.5f, -20.25f,
      16777215.f, 16777216.f, 16777217.f, 123456.785f, 1e6f, 1e9f, 3e9f, 2147483648.f, 1099511627776.f,
      1e15f, 9007199254740992.f, 1e16f, 1e20f, 3.4e38f, -3.4e38f, std::numeric_limits<float>::max(),
      std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
      kInf, -kInf, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
  };
  for (int digits : {2, 3}) {
    for (float v : values) EXPECT_EQ(Ours(v, digits), Printf(v, digits)) << "digits " << digits;
  }
  // Hundredths and thousandths and their neighbours, where rounding is decided.
  for (int i = -100000; i <= 100000; ++i) {
    const float v = static_cast<float>(i) / 1000.f;
    for (float w : {v, std::nextafter(v, kInf), std::nextafter(v, -kInf)}) {
      ASSERT_EQ(Ours(w, 2), Printf(w, 2));
      ASSERT_EQ(Ours(w, 3), Printf(w, 3));
    }
  }
}

TEST(EventArgumentText, FixedDigitsArePrintfsForArbitraryBitPatterns) {
  std::mt19937 rng(20240601);
  for (int i = 0; i < 200000; ++i) {
    const float v = FromBits(static_cast<std::uint32_t>(rng()));
    ASSERT_EQ(Ours(v, 2), Printf(v, 2)) << std::hexfloat << v;
    ASSERT_EQ(Ours(v, 3), Printf(v, 3)) << std::hexfloat << v;
  }
}

}  // namespace
