// The printf-based floating-point conversions that stand in for std::to_chars / std::from_chars
// where the standard library lacks them: the same text as the standard's for a table of cases
// everywhere, the same as the library's own for many random values where it has them, and every
// shortest text reading back as the value it came from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/compat/std_compat.h"

namespace {

using engine::compat::FixedToChars;
using engine::compat::FloatFromChars;
using engine::compat::ShortestToChars;

// Feeds doubles and floats through ShortestToChars, FixedToChars and FloatFromChars and checks the
// text, the error code and how far the end pointer moved. Shortest is the common path for the
// shortest form: it converts into a local buffer and hands back the text up to the returned
// pointer. Fixed tables pin the exact spellings, while the random loops use constant seeds so that
// a failure comes back on the next run.
template <class F>
std::string Shortest(F v) {
  char buf[64];
  auto r = ShortestToChars(buf, buf + sizeof buf, v);
  // EXPECT rather than ASSERT, because the fatal macros return without a value and do not compile
  // in a function that returns a string.
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

TEST(StdCompat, ShortestTextMatchesTheStandardForms) {
  struct Case {
    double value;
    const char* text;
  };
  // The shorter of plain and scientific notation wins, and a tie goes to plain: 0.001 and 1e-03
  // are both five characters, so "0.001" stays, but 1e-5 would need seven as 0.00001 and becomes
  // "1e-05". A large whole number in plain form shows its exact binary value, hence the ending 168
  // instead of 890.
  const Case doubles[] = {
      {0.0, "0"},          {-0.0, "-0"},        {1.0, "1"},          {0.25, "0.25"},
      {0.1, "0.1"},        {-1.5, "-1.5"},      {100.0, "100"},      {1e22, "1e+22"},
      {1e-7, "1e-07"},     {123456.0, "123456"}, {1.0e21, "1e+21"},  {0.001, "0.001"},
      {1e-5, "1e-05"},     {12345678901234567890.0, "12345678901234567168"},
      {5e-324, "5e-324"},  {1.7976931348623157e308, "1.7976931348623157e+308"},
      {0.30000000000000004, "0.30000000000000004"}, {1500.0, "1500"}, {1e100, "1e+100"},
  };
  for (const Case& c : doubles) EXPECT_EQ(Shortest(c.value), c.text) << c.text;
  // Floats need their own table because the shortest digits depend on the type: 0.1f widened to
  // double would need many more digits than "0.1" to read back.
  const std::pair<float, const char*> floats[] = {
      {0.1f, "0.1"}, {1.f / 3.f, "0.33333334"}, {16777216.f, "16777216"}, {16723402752.f, "16723402752"}, {3.4028235e38f, "3.4028235e+38"},
      {1e-45f, "1e-45"}, {-2.5f, "-2.5"}, {1e10f, "1e+10"},
  };
  for (const auto& [v, text] : floats) EXPECT_EQ(Shortest(v), text) << text;
  EXPECT_EQ(Shortest(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(Shortest(-std::numeric_limits<float>::infinity()), "-inf");
  EXPECT_EQ(Shortest(std::nan("")), "nan");
}

TEST(StdCompat, ShortestTextReadsBackAsTheSameValue) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    // Raw random bits taken as a double reach all exponents, subnormals included, which a uniform
    // range would hardly touch.
    std::uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (!std::isfinite(d)) continue;
    std::string text = Shortest(d);
    double back = 0;
    auto r = FloatFromChars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(r.ec, std::errc()) << text;
    ASSERT_EQ(back, d) << text;
    // The low half of the same draw serves as a float, so both types are tested in one round.
    auto fbits = static_cast<std::uint32_t>(bits);
    float f;
    std::memcpy(&f, &fbits, sizeof f);
    if (!std::isfinite(f)) continue;
    text = Shortest(f);
    float fback = 0;
    ASSERT_EQ(FloatFromChars(text.data(), text.data() + text.size(), fback).ec, std::errc()) << text;
    ASSERT_EQ(fback, f) << text;
  }
}

#if defined(__cpp_lib_to_chars)
TEST(StdCompat, ShortestTextIsTheLibrarysOwnWhereItHasOne) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> exponent(-30, 30);
  // Even rounds give thousandths from -100 to 100: a remainder of 1500 becomes -98500 and then
  // -98.5. The cast to a signed type has to come before the subtraction, since the generator's
  // unsigned result would wrap below zero.
  for (int i = 0; i < 20000; ++i) {
    // Values of every magnitude, and short decimals as content files hold them.
    double d = (i % 2) ? std::pow(10.0, exponent(rng)) * (rng() % 2 ? 1 : -1)
                       : static_cast<double>(static_cast<std::int64_t>(rng() % 200001) - 100000) / 1000.0;
    char want[64];
    auto w = std::to_chars(want, want + sizeof want, d);
    ASSERT_EQ(Shortest(d), std::string(want, w.ptr));
    auto f = static_cast<float>(d);
    w = std::to_chars(want, want + sizeof want, f);
    ASSERT_EQ(Shortest(f), std::string(want, w.ptr));
  }
}
#endif

TEST(StdCompat, FixedTextRoundsAsPrintf) {
  char buf[64];
  // 0.125 and 2.5 are exact in binary, so they are true ties and go to the even digit: 0.12 and 2.
  const std::tuple<double, int, const char*> cases[] = {
      {0.125, 2, "0.12"}, {2.5, 0, "2"}, {-1.0 / 3.0, 3, "-0.333"}, {1e20, 1, "100000000000000000000.0"}, {0.0, 4, "0.0000"}};
  for (const auto& [v, digits, text] : cases) {
    auto r = FixedToChars(buf, buf + sizeof buf, v, digits);
    ASSERT_EQ(r.ec, std::errc());
    EXPECT_EQ(std::string(buf, r.ptr), text);
  }
  // "12345.00" takes eight characters and the range offers three.
  EXPECT_EQ(FixedToChars(buf, buf + 3, 12345.0, 2).ec, std::errc::value_too_large);
}

TEST(StdCompat, ReadingTakesWhatTheStandardTakes) {
  struct Case {
    const char* text;
    std::errc ec;
    std::size_t used;
    double value;
  };
  // Unlike strtod, leading blanks and a plus sign are refused, and "0x10" is read as the 0 before
  // the x, one character used. An overflowing number still counts all its characters as used.
  const Case cases[] = {
      {"1.5", std::errc(), 3, 1.5},
      {"-2e3x", std::errc(), 4, -2000.0},
      {" 1", std::errc::invalid_argument, 0, 0},
      {"+1", std::errc::invalid_argument, 0, 0},
      {"", std::errc::invalid_argument, 0, 0},
      {"abc", std::errc::invalid_argument, 0, 0},
      {"0x10", std::errc(), 1, 0.0},
      {"1e999", std::errc::result_out_of_range, 5, 0},
  };
  for (const Case& c : cases) {
    double v = 0;
    auto r = FloatFromChars(c.text, c.text + std::strlen(c.text), v);
    EXPECT_EQ(r.ec, c.ec) << c.text;
    EXPECT_EQ(static_cast<std::size_t>(r.ptr - c.text), c.used) << c.text;
    if (c.ec == std::errc()) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  // Only the given range is read.
  const char* text = "12345";
  // The characters after the range are digits too, so a reader that ran on to the terminating zero
  // would return 12345 instead of 12.
  float f = 0;
  auto r = FloatFromChars(text, text + 2, f);
  EXPECT_EQ(r.ptr, text + 2);
  EXPECT_EQ(f, 12.f);
}

}  // namespace
