#pragma once
// The one JSON reader of content files (templates, settings assets, materials, meshes, animation
// clips). Besides the JSON grammar it refuses what the plain parser lets through silently or
// cannot survive: a key given twice in one object (the last would win unseen) and arrays or
// objects nested deeper than kMaxContentDepth (values are copied and compared recursively later,
// so a deep enough file would overflow the stack). The check runs as a streaming pass with its
// own explicit stack before the document is built.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Far above any sane template (objects nested 128 deep take about 260 levels), far below what the
// stack holds while a value is copied.
inline constexpr int kMaxContentDepth = 512;

struct ContentJsonError {
  std::string pointer;  // JSON pointer of the place, "" for the whole file
  std::string message;
};

// Parses `text` into `out`; false with `error` set when it is not valid JSON, nests too deep or
// repeats a key.
bool ParseContentJson(std::string_view text, nlohmann::json& out, ContentJsonError& error);

}  // namespace engine
