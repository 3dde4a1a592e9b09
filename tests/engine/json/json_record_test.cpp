/*
 * Checks that records with a Visit method go to JSON text and back without loss, and that bad text
 * or values raise JsonError. Visit hands names and members to a visitor, which lets ToJson write a
 * record and FromJson fill a default-constructed one from the same declaration. Some tests make
 * the full round trip, others feed hand-written text to FromJson or make ToJson refuse values that
 * JSON cannot hold. Where a writing mistake could cancel out on the way back, the text is also
 * read by nlohmann::json or compared literally. The last tests use Parse and Dump on plain JSON
 * values.
 */
#include "engine/json/json_record.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/compat/std_compat.h"

namespace {

using engine::JsonError;
namespace Json = engine::Json;

// Enums travel as their number, so the negative enumerator checks that the sign is kept.
enum class Color : int { Red = 1, Green = 2, Blue = -3 };
// 200 fits an unsigned 8-bit type but not a signed one, so converting through int8 would lose it.
enum class Tier : std::uint8_t { Low, High = 200 };

struct Item {
  int n = 0;
  // The default is not empty, so a tag missing from the text ("none") can be told from one given
  // as "".
  std::string tag = "none";
  // The one Visit serves both directions: members are passed by reference so that a reader can
  // assign them, and the order of the calls is the order of the fields in the text.
  template <class V>
  void Visit(V& v) {
    v("n", n);
    v("tag", tag);
  }
  bool operator==(const Item&) const = default;
};

struct Inner {
  std::vector<int> ids;
  std::string label = "inner";
  template <class V>
  void Visit(V& v) {
    v("ids", ids);
    v("label", label);
  }
  bool operator==(const Inner&) const = default;
};

// Holds one member of each supported kind, including nested records, vector<bool> with its proxy
// elements, and fixed-size arrays. A member added here must also be added to Visit, or the round
// trip compares a value that was never written.
struct Everything {
  int i = 0;
  std::int64_t big = 0;
  unsigned u = 0;
  std::uint64_t ubig = 0;
  std::int8_t small = 0;
  bool flag = false;
  float f = 0;
  double d = 0;
  std::string s;
  Color color = Color::Red;
  Tier tier = Tier::Low;
  Inner inner;
  std::vector<Item> items;
  std::array<float, 3> pos{};
  std::vector<bool> flags;
  std::vector<std::vector<int>> grid;
  std::vector<std::string> names;
  std::array<Item, 2> pair{};

  template <class V>
  void Visit(V& v) {
    v("i", i);
    v("big", big);
    v("u", u);
    v("ubig", ubig);
    v("small", small);
    v("flag", flag);
    v("f", f);
    v("d", d);
    v("s", s);
    v("color", color);
    v("tier", tier);
    v("inner", inner);
    v("items", items);
    v("pos", pos);
    v("flags", flags);
    v("grid", grid);
    v("names", names);
    v("pair", pair);
  }
  bool operator==(const Everything&) const = default;
};

TEST(JsonRecord, EveryFieldKindRoundTrips) {
  Everything rec;
  rec.i = std::numeric_limits<int>::min();
  rec.big = std::numeric_limits<std::int64_t>::min();
  rec.u = std::numeric_limits<unsigned>::max();
  rec.ubig = std::numeric_limits<std::uint64_t>::max();
  rec.small = -128;
  rec.flag = true;
  rec.f = 0.3f;
  rec.d = -1e300;
  // Mixes two-byte and four-byte UTF-8 sequences with characters that need escaping: quote,
  // backslash, newline and tab.
  rec.s = "caf\xc3\xa9 \"quoted\" \\ \n\t tab \xf0\x9f\x8e\xb2";
  rec.color = Color::Blue;
  rec.tier = Tier::High;
  rec.inner = {{4, -5, 6}, "deep"};
  // The second tag is empty rather than "none", so a writer that left out empty strings would be
  // caught by the default coming back.
  rec.items = {{1, "a"}, {2, ""}, {-3, "c"}};
  rec.pos = {1.5f, -2.25f, 1e-20f};
  rec.flags = {true, false, true};
  rec.grid = {{}, {1}, {2, 3}};
  rec.names = {"", "x"};
  rec.pair = {Item{7, "seven"}, Item{8, "eight"}};

  const std::string text = Json::ToJson(rec);
  EXPECT_EQ(Json::FromJson<Everything>(text), rec) << text;
  // The text is plain JSON that a generic parser reads back to the same values.
  const nlohmann::json j = nlohmann::json::parse(text);
  // The largest 64-bit value fits neither int64 nor a double exactly, so this shows that its
  // digits are written in full as an unsigned integer.
  EXPECT_EQ(j["ubig"].get<std::uint64_t>(), rec.ubig);
  EXPECT_EQ(j["s"].get<std::string>(), rec.s);
  EXPECT_EQ(j["color"].get<int>(), -3);
  EXPECT_EQ(j["items"][2]["tag"].get<std::string>(), "c");
}

struct Small {
  int count = 3;
  bool bought = true;
  float t = 0.1f;
  std::string name = "say \"hi\"\n\x01";
  std::vector<int> ids{1, -2};
  Inner inner;
  Color c = Color::Blue;
  double ratio = 2.0;
  template <class V>
  void Visit(V& v) {
    v("count", count);
    v("bought", bought);
    v("t", t);
    v("name", name);
    v("ids", ids);
    v("inner", inner);
    v("c", c);
    v("ratio", ratio);
  }
};

TEST(JsonRecord, WritesCompactTextInVisitOrder) {
  EXPECT_EQ(Json::ToJson(Small{}),
            R"({"count":3,"bought":true,"t":0.1,"name":"say \"hi\"\n\u0001","ids":[1,-2],)"
            R"("inner":{"ids":[],"label":"inner"},"c":-3,"ratio":2.0})");
}

struct Floats {
  float f = 0;
  double d = 0;
  std::vector<float> fs;
  template <class V>
  void Visit(V& v) {
    v("f", f);
    v("d", d);
    v("fs", fs);
  }
};

TEST(JsonRecord, FloatsAndDoublesRoundTripBitForBit) {
  // Picks the edges of the type: subnormals, the largest finite values, negative zero, the
  // neighbour of 1, and 16777217 (2^24 + 1), which the compiler already rounds to 16777216.
  const float floats[] = {0.1f,    1e-38f,   3.4e38f, 16777217.f, -0.f,           FLT_MIN,     FLT_MAX,
                          -FLT_MAX, FLT_TRUE_MIN, -FLT_TRUE_MIN, 1.f / 3.f, std::nextafter(1.f, 2.f), 123456.789f,
                          7.f,     1e16f,    2.5e-10f, 0.f};
  const double doubles[] = {0.1, DBL_MAX, DBL_TRUE_MIN, -0.0, 1.0 / 3.0, 9007199254740993.0, 1e23, 5e-324, 0.0};
  for (float f : floats) {
    Floats rec;
    rec.f = f;
    const std::string text = Json::ToJson(rec);
    const Floats back = Json::FromJson<Floats>(text);
    // Bits are compared instead of values because -0.f == 0.f holds, so a lost sign would pass an
    // ordinary comparison.
    EXPECT_EQ(engine::compat::bit_cast<std::uint32_t>(back.f), engine::compat::bit_cast<std::uint32_t>(f)) << text;
  }
  for (double d : doubles) {
    Floats rec;
    rec.d = d;
    const std::string text = Json::ToJson(rec);
    const Floats back = Json::FromJson<Floats>(text);
    EXPECT_EQ(engine::compat::bit_cast<std::uint64_t>(back.d), engine::compat::bit_cast<std::uint64_t>(d)) << text;
  }

  // A sweep over random finite bit patterns: any float, normal or not, survives.
  std::mt19937 rng(1234);
  Floats many;
  // Counts accepted values, not draws: patterns that decode to infinity or NaN are skipped because
  // ToJson refuses them, and the loop goes on until 20000 finite ones are collected. The fixed
  // seed makes each run test the same values.
  while (many.fs.size() < 20000) {
    const float f = engine::compat::bit_cast<float>(static_cast<std::uint32_t>(rng()));
    if (std::isfinite(f)) many.fs.push_back(f);
  }
  const Floats back = Json::FromJson<Floats>(Json::ToJson(many));
  ASSERT_EQ(back.fs.size(), many.fs.size());
  // Mismatches are summed and checked once, so a broken writer gives one failure instead of
  // thousands.
  size_t mismatches = 0;
  for (size_t k = 0; k < many.fs.size(); ++k) {
    mismatches += engine::compat::bit_cast<std::uint32_t>(back.fs[k]) != engine::compat::bit_cast<std::uint32_t>(many.fs[k]);
  }
  EXPECT_EQ(mismatches, 0u);
}

TEST(JsonRecord, MissingFieldsKeepDefaultsAndUnknownFieldsAreIgnored) {
  const auto rec = Json::FromJson<Everything>(
      R"({"extra":{"nested":[1,{"x":null}]},"i":5,"inner":{"ids":[9]},"items":[{"n":1},{}],"future":true})");
  // Built from defaults plus the fields present in the text. The second item is {} and must equal
  // a default Item, and "extra" must be skipped whole, including its nested array and null.
  Everything expected;
  expected.i = 5;
  expected.inner.ids = {9};  // label keeps its default
  expected.items = {Item{1, "none"}, Item{}};
  EXPECT_EQ(rec, expected);
  EXPECT_EQ(Json::FromJson<Everything>("{}"), Everything{});
}

TEST(JsonRecord, StringsWithEveryControlCharacterRoundTrip) {
  Inner rec;
  // Starts at 0, so the label also contains a NUL character; std::string keeps it, and code that
  // treated the label as a C string would cut it there.
  for (int c = 0; c < 0x20; ++c) rec.label += static_cast<char>(c);
  // Adds DEL, U+2028 and U+10FFFF, the highest code point, all of which are valid in UTF-8.
  rec.label += "\"\\/\x7f \xe2\x80\xa8 \xf4\x8f\xbf\xbf end";
  const std::string text = Json::ToJson(rec);
  EXPECT_EQ(text.find('\n'), std::string::npos) << "raw control characters must be escaped";
  EXPECT_EQ(nlohmann::json::parse(text)["label"].get<std::string>(), rec.label);
  EXPECT_EQ(Json::FromJson<Inner>(text), rec);
}

// Reading target for hand-written text. Its integer members differ in width and sign, so each
// range limit can be crossed by a number that another member would accept.
struct Target {
  int count = 0;
  bool bought = false;
  float t = 0;
  std::string name;
  unsigned u = 0;
  std::int8_t small = 0;
  std::int64_t big = 0;
  std::uint64_t ubig = 0;
  std::array<int, 3> pos{};
  Inner inner;
  std::vector<Item> items;
  Color color = Color::Red;
  template <class V>
  void Visit(V& v) {
    v("count", count);
    v("bought", bought);
    v("t", t);
    v("name", name);
    v("u", u);
    v("small", small);
    v("big", big);
    v("ubig", ubig);
    v("pos", pos);
    v("inner", inner);
    v("items", items);
    v("color", color);
  }
};

TEST(JsonRecord, MalformedTextRaisesJsonErrorNamingTheProblem) {
  // Unclosed as well as deep: the depth error must be raised on the way down, before the end of
  // the text is reached and without recursing 100000 levels.
  const std::string deep(100000, '[');
  struct Case {
    std::string text;
    // Only a part of the expected message, since the check below searches for it inside what().
    std::string message;
  };
  // Errors in a field carry a path built from names and indexes, such as inner.ids[2], while a
  // wrong top level is reported as "record". Integers too large for 64 bits are parsed as doubles,
  // which is why 2^64 appears as 1.8446744073709552e+19. The 80-level case sits in a field Target
  // does not have, so the depth limit also covers fields that would be ignored.
  const Case cases[] = {
      {"", "unexpected end of input"},
      {"   ", "unexpected end of input"},
      {R"({"count":3)", "unexpected end of input"},
      {R"({"count":3,"name":"abc)", "missing closing quote"},
      {R"({"count":1} x)", "expected end of input"},
      {R"({"count":1}{})", "expected end of input"},
      {"[1,2]", "record: expected object, got array"},
      {"null", "record: expected object, got null"},
      {R"({"count":"3"})", R"(field "count": expected integer, got string)"},
      {R"({"count":1.5})", R"(field "count": expected integer, got floating-point number 1.5)"},
      {R"({"count":2147483648})", R"(field "count": number 2147483648 is out of range for int)"},
      {R"({"count":-2147483649})", "out of range for int"},
      {R"({"count":99999999999999999999999})", "is out of range for int"},
      {R"({"big":9223372036854775808})", R"(field "big": number 9223372036854775808 is out of range for int64)"},
      {R"({"ubig":18446744073709551616})", R"(field "ubig": number 1.8446744073709552e+19 is out of range)"},
      {R"({"u":-1})", R"(field "u": number -1 is out of range for unsigned)"},
      {R"({"small":128})", R"(field "small": number 128 is out of range for int8)"},
      {R"({"color":1e10})", R"(field "color": number 10000000000.0 is out of range for int)"},
      {R"({"count":1e400})", "number overflow"},
      {R"({"t":NaN})", "invalid literal"},
      {R"({"t":1e39})", R"(field "t": number 1e+39 is out of range for float)"},
      {R"({"t":"0.5"})", R"(field "t": expected number, got string)"},
      {R"({"bought":1})", R"(field "bought": expected boolean, got integer)"},
      {R"({"name":null})", R"(field "name": expected string, got null)"},
      {R"({"name":7})", R"(field "name": expected string, got integer)"},
      {"{\"name\":\"\xff\"}", "ill-formed UTF-8"},
      {"{\"name\":\"a\x01\"}", "control character"},
      {R"({"pos":[1,2]})", R"(field "pos": expected an array of 3 elements, got 2)"},
      {R"({"pos":{"0":1}})", R"(field "pos": expected array, got object)"},
      {R"({"inner":[]})", R"(field "inner": expected object, got array)"},
      {R"({"inner":{"ids":[1,2,"x"]}})", R"(field "inner.ids[2]": expected integer, got string)"},
      {R"({"items":[{"n":1},{"n":true}]})", R"(field "items[1].n": expected integer, got boolean true)"},
      {R"({"items":[{"n":1},7]})", R"(field "items[1]": expected object, got integer)"},
      {R"({"count":01})", "syntax error"},
      {R"({count:1})", "syntax error"},
      {R"({"count":1,})", "syntax error"},
      {"{\"a\":" + std::string(80, '[') + std::string(80, ']') + "}", "nested deeper than 64 levels"},
      {deep, "nested deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    try {
      (void)Json::FromJson<Target>(c.text);
      // The text is cut to 80 characters so that the 100000-bracket case does not flood the
      // report.
      ADD_FAILURE() << "no error for: " << c.text.substr(0, 80);
    } catch (const JsonError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << "text: " << c.text.substr(0, 80) << "\nmessage: " << e.what();
    }
  }
}

TEST(JsonRecord, IntegerFieldsAcceptTheirWholeRange) {
  // These are the last accepted values; the neighbours just outside several of them are rejected
  // in the malformed cases above.
  const auto rec = Json::FromJson<Target>(
      R"({"count":-2147483648,"u":4294967295,"small":-128,"big":-9223372036854775808,)"
      R"("ubig":18446744073709551615,"t":16777216,"color":2})");
  EXPECT_EQ(rec.count, std::numeric_limits<int>::min());
  EXPECT_EQ(rec.u, std::numeric_limits<unsigned>::max());
  EXPECT_EQ(rec.small, -128);
  EXPECT_EQ(rec.big, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(rec.ubig, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(rec.t, 16777216.f);  // a JSON integer is accepted for a float field
  EXPECT_EQ(rec.color, Color::Green);
}

// Every member can hold something JSON has no form for: a non-finite number, or a string that is
// not UTF-8, directly or inside a nested record.
struct Unwritable {
  std::vector<float> values;
  std::string name;
  Inner inner;
  template <class V>
  void Visit(V& v) {
    v("values", values);
    v("name", name);
    v("inner", inner);
  }
};

TEST(JsonRecord, ValuesWithoutJsonFormAreRefusedWhenWriting) {
  struct Case {
    Unwritable rec;
    std::string message;
  };
  // The path must point at the offending element: in {1, NaN} that is values[1]. For "ok\xff" the
  // offset is 2, because "ok" takes bytes 0 and 1.
  const Case cases[] = {
      {{{1.f, std::numeric_limits<float>::quiet_NaN()}, "", {}}, R"(field "values[1]": NaN cannot be written)"},
      {{{std::numeric_limits<float>::infinity()}, "", {}}, R"(field "values[0]": infinity cannot be written)"},
      {{{}, "ok\xff", {}}, R"(field "name": string is not valid UTF-8 (byte 0xff at offset 2))"},
      {{{}, "\xc0\xaf", {}}, "not valid UTF-8"},          // overlong '/'
      {{{}, "\xed\xa0\x80", {}}, "not valid UTF-8"},      // UTF-16 surrogate
      {{{}, "\xe2\x82", {}}, "not valid UTF-8"},          // cut sequence
      {{{}, "", {{}, "\xf4\x90\x80\x80"}}, R"(field "inner.label": string is not valid UTF-8)"},  // > U+10FFFF
  };
  for (const Case& c : cases) {
    try {
      (void)Json::ToJson(c.rec);
      ADD_FAILURE() << "no error, expected: " << c.message;
    } catch (const JsonError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(JsonParse, EnforcesDepthAndStrictSyntax) {
  // nested(2) gives "[[]]", so the argument is exactly the depth reached.
  const auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
  // The limit is inclusive: kMaxDepth levels parse and one more is refused.
  EXPECT_NO_THROW((void)Json::Parse(nested(Json::kMaxDepth)));
  EXPECT_THROW((void)Json::Parse(nested(Json::kMaxDepth + 1)), JsonError);
  EXPECT_THROW((void)Json::Parse(std::string(1 << 20, '{')), JsonError);
  EXPECT_THROW((void)Json::Parse("[1] [2]"), JsonError);
  EXPECT_THROW((void)Json::Parse("[1e999]"), JsonError);
  EXPECT_THROW((void)Json::Parse("\"\xed\xa0\x80\""), JsonError);

  const nlohmann::json value = Json::Parse(" { \"b\" : [1, 2.5, \"x\"], \"a\" : null } ");
  // Keys come out sorted, "a" before "b", since nlohmann::json keeps objects ordered by key;
  // ToJson on a record keeps Visit order instead.
  EXPECT_EQ(Json::Dump(value), R"({"a":null,"b":[1,2.5,"x"]})");
  EXPECT_EQ(Json::Parse(Json::Dump(value)), value);
}

TEST(JsonParse, DumpRefusesInvalidUtf8) {
  // The value can be built from a bad byte, and the error must surface as JsonError when it is
  // turned into text.
  EXPECT_THROW((void)Json::Dump(nlohmann::json("\xff")), JsonError);
}

}  // namespace
