// libFuzzer target: arbitrary bytes into Json::FromJson for a record with nested records,
// vectors, arrays and strings, and into Json::Parse. Besides "no crash, no sanitizer report", it
// checks that whatever reads successfully writes back to text that reads to the same record.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/json_record.h"

namespace {

enum class Mode : std::int16_t { Off, On };

struct Leaf {
  std::string name;
  std::vector<int> ids;
  double weight = 0;
  template <class V>
  void Visit(V& v) {
    v("name", name);
    v("ids", ids);
    v("weight", weight);
  }
  bool operator==(const Leaf&) const = default;
};

struct Node {
  int count = 0;
  std::uint8_t level = 0;
  std::uint64_t id = 0;
  bool flag = false;
  float t = 0;
  Mode mode = Mode::Off;
  std::string title;
  Leaf leaf;
  std::vector<Leaf> leaves;
  std::array<float, 3> pos{};
  std::vector<std::vector<std::string>> tags;
  std::vector<bool> bits;
  template <class V>
  void Visit(V& v) {
    v("count", count);
    v("level", level);
    v("id", id);
    v("flag", flag);
    v("t", t);
    v("mode", mode);
    v("title", title);
    v("leaf", leaf);
    v("leaves", leaves);
    v("pos", pos);
    v("tags", tags);
    v("bits", bits);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  namespace Json = engine::Json;

  try {
    const Node node = Json::FromJson<Node>(text);
    const std::string once = Json::ToJson(node);
    const std::string twice = Json::ToJson(Json::FromJson<Node>(once));
    if (once != twice) std::abort();  // written text must read back to the same record
  } catch (const engine::JsonError&) {
  }

  try {
    const nlohmann::json value = Json::Parse(text);
    if (Json::Parse(Json::Dump(value)) != value) std::abort();
  } catch (const engine::JsonError&) {
  }
  return 0;
}
