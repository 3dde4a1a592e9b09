// What the content loader refuses in any content file before a value is copied: values nested far
// too deep (100,000 levels would overflow the stack when copied) and keys given twice in one
// object (the last would win unseen). Each is an error naming the file and the place.
#include <gtest/gtest.h>

#include <string>

#include "content_fixture.h"
#include "engine/content/content.h"
#include "engine/content/content_json.h"

using namespace engine;
using namespace content_test;

namespace {

// Builds JSON text that is nested too deep or repeats a key, and checks that it is refused with
// the right pointer, first through ContentDatabase for several kinds of file and then through
// ParseContentJson directly. DeepArrays and DeepObjects produce the nesting, so that both kinds of
// container are tried. The second test pins the exact limit and shows that legal nesting and equal
// keys in separate objects pass.
std::string DeepArrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }
// A depth of 2 gives {"a":{"a":1}}, so the pointer to the innermost value grows by /a with each
// level.
std::string DeepObjects(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "{\"a\":";
  s += "1";
  s += std::string(depth, '}');
  return s;
}

// A valid template, written beside each case's file so that the override case has a "spinner" to
// instantiate.
constexpr const char* kSpinner = R"({"name": "Spinner", "components": [{"type": "Spinner", "fields": {"speed": 5}}]})";

TEST(ContentJson, DeepNestingAndRepeatedKeysAreRefusedInEveryKindOfContentFile) {
  RegisterTestTypes();
  constexpr int kDeep = 100000;
  // The pointer is compared as a prefix, since the full one for a deep value runs to hundreds of
  // steps.
  struct Case {
    const char* what;
    const char* file;
    std::string text;
    const char* pointer;  // where the error points
    const char* says;
  };
  const Case cases[] = {
      {"template fields", "a.template.json",
       R"({"components": [{"type": "Spinner", "fields": {"speed": )" + DeepArrays(kDeep) + "}}]}",
       "/components/0/fields/speed/0/0", "nested deeper than 512 levels"},
      {"override fields", "a.template.json",
       R"({"children": [{"template": "spinner", "overrides": [{"path": "", "type": "Spinner", "fields": {"speed": )" +
           DeepObjects(kDeep) + "}}]}]}",
       "/children/0/overrides/0/fields/speed/a/a", "nested deeper than 512 levels"},
      {"settings fields", "s.asset.json",
       R"({"type": "OtherSettings", "fields": {"value": )" + DeepArrays(kDeep) + "}}", "/fields/value/0/0",
       "nested deeper than 512 levels"},
      {"material", "m.material.json", R"({"color": )" + DeepArrays(kDeep) + "}", "/color/0/0",
       "nested deeper than 512 levels"},
      {"template key twice", "a.template.json",
       R"({"components": [{"type": "Spinner", "fields": {"speed": 1, "speed": 2}}]})",
       "/components/0/fields/speed", "the key 'speed' is given twice"},
      {"node key twice", "a.template.json", R"({"name": "A", "children": [], "name": "B"})", "/name",
       "the key 'name' is given twice"},
      {"settings key twice", "s.asset.json", R"({"type": "OtherSettings", "fields": {"value": 1, "value": -1}})",
       "/fields/value", "the key 'value' is given twice"},
      {"material key twice", "m.material.json", R"({"color": [1, 1, 1, 1], "color": [0, 0, 0, 1]})", "/color",
       "the key 'color' is given twice"},
  };
  for (const Case& c : cases) {
    ScratchContent content;
    content.Write("spinner.template.json", kSpinner);
    content.Write(c.file, c.text);
    ContentDatabase db;
    EXPECT_FALSE(db.Load(content.dir())) << c.what;
    const std::string file = content.dir() + "/" + c.file;
    // The first 12 characters are enough for a rough match, "/components/" for example, and a
    // shorter pointer such as "/name" is used whole. The loop below makes the stricter check.
    EXPECT_TRUE(db.errors().Contains({file, std::string(c.pointer).substr(0, 12), c.says}))
        << c.what << "\n" << db.errors().ToString();
    bool pointed = false;
    // File and pointer have to match in the same error, and e.file holds the path with the content
    // directory in front.
    for (const auto& e : db.errors().list()) pointed |= e.file == file && e.pointer.rfind(c.pointer, 0) == 0;
    EXPECT_TRUE(pointed) << c.what << ": no error at " << c.pointer << "\n" << db.errors().ToString();
  }
}

TEST(ContentJson, NestingWithinTheLimitAndTheSameKeyInDifferentObjectsAreRead) {
  nlohmann::json out;
  ContentJsonError error;
  // The limit itself is still accepted; one level more is refused.
  EXPECT_TRUE(ParseContentJson(DeepArrays(kMaxContentDepth), out, error)) << error.message;
  EXPECT_FALSE(ParseContentJson(DeepArrays(kMaxContentDepth + 1), out, error));
  // The pointer names the first array beyond the limit. With a limit of 2, [[[]]] would fail at
  // /0/0, so one "/0" is expected for each allowed level.
  EXPECT_EQ(error.pointer, "/" + [] {
    std::string p;
    for (int i = 0; i < kMaxContentDepth; ++i) p += (i ? "/0" : "0");
    return p;
  }());
  EXPECT_TRUE(ParseContentJson(R"({"a": {"x": 1}, "b": {"x": 2}, "c": [{"x": 3}, {"x": 4}]})", out, error))
      << error.message;
  EXPECT_EQ(out["c"][1]["x"], 4);
  // The repeated x is separated by another key and sits in the second element, so neighbouring
  // keys are not the only ones compared.
  EXPECT_FALSE(ParseContentJson(R"({"c": [{"x": 3}, {"x": 4, "y": 0, "x": 5}]})", out, error));
  EXPECT_EQ(error.pointer, "/c/1/x");
  // Nesting just within the limit reaches the loader, which copies it and reads it as usual.
  RegisterTestTypes();
  ScratchContent content;
  // The outer object, the components array, the component and its fields take four levels, so the
  // arrays bring the total to exactly the limit.
  content.Write("a.template.json",
                R"({"components": [{"type": "Spinner", "fields": {"speed": )" + DeepArrays(kMaxContentDepth - 4) + "}}]}");
  ContentDatabase db;
  // The load still fails, but for an ordinary reason: speed does not take an array.
  EXPECT_FALSE(db.Load(content.dir()));
  EXPECT_TRUE(db.errors().Contains({"a.template.json", "/components/0/fields/speed", "expected"})) << db.errors().ToString();
  EXPECT_FALSE(db.errors().Contains({"nested deeper"})) << db.errors().ToString();
  // Text that breaks off is reported through the same error object, with no exception for the
  // caller to catch.
  EXPECT_FALSE(ParseContentJson("{\"a\": [1, 2", out, error));
  EXPECT_NE(error.message.find("not valid JSON"), std::string::npos) << error.message;
}

}  // namespace
