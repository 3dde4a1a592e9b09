/*
 * Does the part of record reading and writing that needs no templates: parsing and dumping through
 * nlohmann::json, converting numbers and strings, and wording errors. The detail functions throw a
 * problem as a FieldError with an empty path; the header's templates prepend names and indexes as
 * it climbs, and ThrowRecordError turns the result into a JsonError. Parse and Dump stand outside
 * that chain and throw JsonError themselves. The Write functions append to the caller's string, so
 * a failed write can leave partial text in it.
 */
#include "engine/json/json_record.h"

#include <cmath>
#include <cstdio>
#include <system_error>

namespace engine::Json {
namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest says what and where.
// The message can quote the offending token, so it is cut to a readable length.
std::string CleanMessage(std::string_view what) {
  if (what.starts_with("[json.exception.")) {
    if (const size_t end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
  }
  constexpr size_t kMax = 300;
  std::string out(what.substr(0, kMax));
  if (what.size() > kMax) out += "...";
  return out;
}

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not well formed (overlong forms,
// surrogates and code points past U+10FFFF are rejected, as the parser does).
size_t Utf8Length(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  // Answers false past the end as well, so a sequence cut off by the end of the string counts as
  // malformed.
  const auto cont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) {
    return k < s.size() && b(k) >= lo && b(k) <= hi;
  };
  const unsigned c = b(i);
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return cont(i + 1) ? 2 : 0;
  // E0 needs a second byte of at least A0; anything lower encodes a value under U+0800, which has
  // a shorter form.
  if (c == 0xE0) return cont(i + 1, 0xA0) && cont(i + 2) ? 3 : 0;
  // ED followed by A0 or more would encode U+D800 and up, the surrogates.
  if (c == 0xED) return cont(i + 1, 0x80, 0x9F) && cont(i + 2) ? 3 : 0;
  if (c >= 0xE1 && c <= 0xEF) return cont(i + 1) && cont(i + 2) ? 3 : 0;
  if (c == 0xF0) return cont(i + 1, 0x90) && cont(i + 2) && cont(i + 3) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return cont(i + 1) && cont(i + 2) && cont(i + 3) ? 4 : 0;
  // F4 8F BF BF is U+10FFFF, so a second byte of 90 or more would pass the last code point.
  if (c == 0xF4) return cont(i + 1, 0x80, 0x8F) && cont(i + 2) && cont(i + 3) ? 4 : 0;
  return 0;
}

// Shortest round-trip text; a result without '.' or exponent gets ".0" so it reads back as a
// floating-point number (and "-0" keeps its sign).
template <class F>
void WriteShortest(std::string& out, F v) {
  if (!std::isfinite(v)) {
    throw detail::FieldError{{}, std::isnan(v) ? "NaN cannot be written as JSON" : "infinity cannot be written as JSON"};
  }
  char buf[40];
  // The shortest text of a double takes at most 24 characters, so the buffer suffices and only the
  // end pointer is used.
  const auto end = engine::compat::to_chars(buf, buf + sizeof buf, v).ptr;
  const std::string_view text(buf, static_cast<size_t>(end - buf));
  out += text;
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

}  // namespace

nlohmann::json Parse(std::string_view text) {
  struct TooDeep {};
  const auto limitDepth = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    if ((event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start) &&
        depth >= kMaxDepth) {
      // The outermost container arrives with depth 0, so depths 0 to 63 pass and the 65th level
      // throws. Returning false instead would make the parser silently discard the value and carry
      // on.
      throw TooDeep{};
    }
    return true;
  };
  try {
    return nlohmann::json::parse(text.begin(), text.end(), limitDepth);
  } catch (const TooDeep&) {
    throw JsonError("invalid JSON: arrays/objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
  } catch (const nlohmann::json::exception& e) {
    throw JsonError("invalid JSON: " + CleanMessage(e.what()));
  }
}

std::string Dump(const nlohmann::json& value) {
  try {
    return value.dump();
  } catch (const nlohmann::json::exception& e) {
    throw JsonError("cannot write JSON: " + CleanMessage(e.what()));
  }
}

namespace detail {

void PrependField(std::string& path, std::string_view name) {
  // Paths grow from the inside out, and a dot is needed only before a name: "[2]" becomes
  // "ids[2]", then "inner.ids[2]".
  if (path.empty() || path.front() == '[') {
    path.insert(0, name);
  } else {
    path.insert(0, ".");
    path.insert(0, name);
  }
}

void PrependIndex(std::string& path, size_t index) {
  // "count" under index 2 becomes "[2].count", while "[1]" under it becomes "[2][1]".
  if (!path.empty() && path.front() != '[') path.insert(0, ".");
  path.insert(0, "[" + std::to_string(index) + "]");
}

void ThrowRecordError(const FieldError& e) {
  if (e.path.empty()) throw JsonError("record: " + e.message);
  throw JsonError("field \"" + e.path + "\": " + e.message);
}

const char* TypeName(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "integer";
    case nlohmann::json::value_t::number_float: return "floating-point number";
    case nlohmann::json::value_t::string: return "string";
    case nlohmann::json::value_t::array: return "array";
    case nlohmann::json::value_t::object: return "object";
    case nlohmann::json::value_t::binary: return "binary data";
    case nlohmann::json::value_t::discarded: return "nothing";
  }
  return "unknown value";
}

void ThrowMismatch(std::string_view expected, const nlohmann::json& got) {
  std::string message = "expected " + std::string(expected) + ", got " + TypeName(got);
  // These two dump to a short text, while a string or container could be of any length. Reading
  // 1.5 into an int ends in "got floating-point number 1.5".
  if (got.is_number_float() || got.is_boolean()) message += " " + got.dump();
  throw FieldError{{}, std::move(message)};
}

void ThrowOutOfRange(const nlohmann::json& got, std::string_view type) {
  throw FieldError{{}, "number " + got.dump() + " is out of range for " + std::string(type)};
}

void WriteString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (size_t i = 0; i < s.size();) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and miss
    // the UTF-8 check.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      const size_t n = Utf8Length(s, i);
      if (n == 0) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02x", c);
        throw FieldError{{}, "string is not valid UTF-8 (byte " + std::string(byte) + " at offset " +
                                 std::to_string(i) + ")"};
      }
      // Copies the whole sequence unescaped and steps over it, so continuation bytes are never
      // examined as lead bytes.
      out.append(s.substr(i, n));
      i += n;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          const char esc[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
          out.append(esc, sizeof esc);
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

void WriteFloat(std::string& out, float v) { WriteShortest(out, v); }
void WriteDouble(std::string& out, double v) { WriteShortest(out, v); }

void ReadFloat(const nlohmann::json& j, float& out) {
  // Has to come before the is_number_integer test, which is true for unsigned values too: a number
  // above the int64 maximum would then be read as negative.
  if (j.is_number_unsigned()) {
    // Even the largest uint64 is far below the float maximum, so no range check is needed, but
    // precision can be lost: 16777217 reads as 16777216.
    out = static_cast<float>(j.get<std::uint64_t>());
  } else if (j.is_number_integer()) {
    out = static_cast<float>(j.get<std::int64_t>());
  } else if (j.is_number_float()) {
    const double d = j.get<double>();
    // The parser rejects numbers that overflow a double, so this concerns values built in code.
    // Their dump is "null", which is what the message shows.
    if (!std::isfinite(d)) throw FieldError{{}, "expected a finite number, got " + j.dump()};
    // The parser kept only the double. Its shortest text is the number as written (for up to 15
    // significant digits), and reading that as float rounds once, so the float written is the
    // float read; casting the double would round twice.
    char buf[40];
    const auto end = engine::compat::to_chars(buf, buf + sizeof buf, d).ptr;
    float f = 0;
    const auto [ptr, ec] = engine::compat::from_chars(buf, end, f);
    (void)ptr;
    // Overflow and underflow share this error code, and f is left unset by the conversion, so the
    // magnitude decides: 1e39 throws, 1e-60 becomes 0.
    if (ec == std::errc::result_out_of_range) {
      if (std::fabs(d) >= 1.0) ThrowOutOfRange(j, "float");
      f = static_cast<float>(d);  // below the smallest float: rounds to zero or the nearest denormal
    }
    out = f;
  } else {
    ThrowMismatch("number", j);
  }
}

void ReadDouble(const nlohmann::json& j, double& out) {
  // Unsigned comes first for the same reason as in ReadFloat. Integers beyond 2^53 may round:
  // 9007199254740993 reads as 9007199254740992.
  if (j.is_number_unsigned()) {
    out = static_cast<double>(j.get<std::uint64_t>());
  } else if (j.is_number_integer()) {
    out = static_cast<double>(j.get<std::int64_t>());
  } else if (j.is_number_float()) {
    const double d = j.get<double>();
    if (!std::isfinite(d)) throw FieldError{{}, "expected a finite number, got " + j.dump()};
    // Needs no detour through text, as the parser already rounded the number once to double.
    out = d;
  } else {
    ThrowMismatch("number", j);
  }
}

}  // namespace detail
}  // namespace engine::Json
