// libFuzzer target: arbitrary bytes into TemplateReader::Parse, the reader of object template
// files. Besides "no crash, no sanitizer report", it checks that every error names the file, that
// node pointers describe where each node sits, that nesting stays within the reader's limit, and
// that the parsed tree can be copied and written out (values nested 100,000 deep must be refused
// before that overflows the stack).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/content/template_reader.h"

namespace {

constexpr const char* kFile = "fuzz.template.json";

void Check(bool ok) {
  if (!ok) std::abort();
}

void Walk(const engine::TemplateNode& node, const std::string& pointer, int depth) {
  Check(node.pointer == pointer);
  Check(depth <= engine::TemplateReader::kMaxDepth);
  for (const auto& c : node.components) Check(!c.type.empty() && c.pointer.rfind(pointer + "/components/", 0) == 0);
  for (const auto& o : node.overrides) Check(!node.templateName.empty() && o.pointer.rfind(pointer + "/overrides/", 0) == 0);
  for (const auto& child : node.children) {
    Check(child.pointer.rfind(pointer + "/children/", 0) == 0);
    Walk(child, child.pointer, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::TemplateParseResult result = engine::TemplateReader::Parse(text, kFile);
  for (const auto& e : result.errors.list()) {
    Check(e.file == kFile);
    Check(!e.message.empty());
  }
  if (result.ok) {
    Walk(result.root, "", 0);
    // The loader copies the tree, fields and overrides included, and writes values back out.
    const engine::TemplateNode copy = result.root;
    for (const auto& c : copy.components) (void)c.fields.dump();
  }
  else Check(!result.errors.empty());
  return 0;
}
