/*
 * Reads the text in two passes. ParseContentJson first streams it through Checker, whose stack of
 * Frame entries tracks the open containers, and builds the document with json::parse only when
 * that pass succeeds. Checker stops at the first problem by returning false from an event, and it
 * writes pointer and message into the caller's error, which it holds by reference. A failure
 * leaves `out` as it was.
 */
#include "engine/content/content_json.h"

#include <unordered_set>
#include <vector>

#include "engine/content/content_error.h"

namespace engine {
namespace {

using nlohmann::json;

std::string CleanParseMessage(const std::string& what) {
  // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." -> from "parse error".
  auto p = what.find("] ");
  return p == std::string::npos ? what : what.substr(p + 2);
}

// Walks the parser's events with an explicit stack of open arrays and objects.
class Checker final : public nlohmann::json_sax<json> {
 public:
  explicit Checker(ContentJsonError& error) : error_(error) {}

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }

  bool start_object(std::size_t) override { return Open(true); }
  bool key(string_t& k) override {
    Frame& top = open_.back();
    if (!top.keys.insert(k).second) {
      // Stored before Fail runs, because Fail builds its pointer from top.key, which still names
      // the previous key here.
      top.key = k;
      return Fail("the key '" + k + "' is given twice in this object (only the last would count)");
    }
    top.key = k;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_array() override { return Close(); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    error_.pointer.clear();
    error_.message = "not valid JSON: " + CleanParseMessage(e.what());
    return false;
  }

 private:
  struct Frame {
    bool object = false;
    std::unordered_set<std::string> keys;
    std::string key;
    // Elements finished so far, hence the index of the one being read. In [[1],[2,{"a":1,"a":2}]]
    // the second "a" is reported at /1/1/a.
    std::size_t index = 0;
  };

  bool Value() {
    if (!open_.empty() && !open_.back().object) ++open_.back().index;
    return true;
  }
  bool Open(bool object) {
    // Checked before the push, so 512 open levels pass and the 513th fails; the pointer then names
    // the container that was about to open.
    if (open_.size() >= static_cast<std::size_t>(kMaxContentDepth))
      return Fail("arrays and objects are nested deeper than " + std::to_string(kMaxContentDepth) + " levels");
    open_.emplace_back().object = object;
    return true;
  }
  bool Close() {
    // The pop comes first so that Value counts the finished container as one element of its parent
    // array.
    open_.pop_back();
    return Value();
  }
  bool Fail(std::string message) {
    std::string pointer;
    for (const Frame& f : open_) {
      if (f.object) AppendPointer(pointer, f.key);
      else AppendPointer(pointer, f.index);
    }
    error_.pointer = std::move(pointer);
    error_.message = std::move(message);
    return false;
  }

  ContentJsonError& error_;
  std::vector<Frame> open_;
};

}  // namespace

bool ParseContentJson(std::string_view text, json& out, ContentJsonError& error) {
  error = {};
  Checker checker(error);
  bool ok = false;
  try {
    ok = json::sax_parse(text.begin(), text.end(), &checker);
  } catch (const json::exception& e) {
    error.message = "not valid JSON: " + CleanParseMessage(e.what());
    return false;
  }
  if (!ok) {
    if (error.message.empty()) error.message = "not valid JSON";
    return false;
  }
  try {
    out = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    error.message = "not valid JSON: " + CleanParseMessage(e.what());
    return false;
  }
  return true;
}

}  // namespace engine
