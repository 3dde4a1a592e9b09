// Broken content: each mistake gives an error naming the file and the place inside it, and the
// loader keeps going to report every one.
#include <gtest/gtest.h>

#include <map>

#include "content_fixture.h"
#include "engine/content/content.h"
#include "engine/content/template_reader.h"

using namespace engine;
using namespace content_test;

namespace {

// Writes small content trees with deliberate mistakes to a scratch directory, loads them with
// ContentDatabase and searches the collected errors for the expected wording. A BrokenCase holds
// one such tree, and the parameterised BrokenContent test runs each of them through the same
// steps. The separate tests after it cover symbolic links, several mistakes in one load, and
// TemplateReader used without a database. The component and settings types have to be registered
// before a load, because the content refers to them by name.
struct BrokenCase {
  // Also becomes the test's name once the punctuation is replaced, so two labels must still differ
  // after that.
  const char* label;
  // Path relative to the content root, then the file's text. The ending of the name, such as
  // .template.json or .mesh.json, tells the loader what kind of content it is.
  std::map<std::string, std::string> files;
  // Fragments one error must contain: the file, the JSON pointer and the message.
  std::vector<std::string> expected;
};

// A valid template with a Spinner on its root and one child, Hub. The override cases rely on this
// shape: the path "" reaches the root's Spinner, while "Rim" matches nothing. Other templates
// refer to it by the stem of its file name, not by the "name" inside it.
const char* kWheel = R"({"name": "Wheel", "components": [{"type": "Spinner"}], "children": [{"name": "Hub"}]})";

// To add a case, give it a label of its own and at least one expected fragment, since the failure
// message prints the first one. The wording is matched literally, so a changed message in the
// loader has to be changed here as well. Where a message lists what would have been accepted, such
// as the fields of Spinner or the names of Kind, adding a field or a name to the test type alters
// it too.
std::vector<BrokenCase> Cases() {
  // Places are JSON pointers with indices counted from 0. In levels/level1.template.json two empty
  // children come first, so the wrong speed lies under /children/2. In the mesh with three
  // vertices the valid indices are 0 to 2, so the 3 at the end of [0, 1, 3] is reported at
  // /triangles/2. A cycle is reported in the file that closes it: loading a leads to b, and b's
  // reference back to a is the one named. A template without a name goes by its file stem, hence
  // 't/Body'.
  return {
      {"unknown component type",
       {{"t.template.json", R"({"components": [{"type": "Spiner"}]})"}},
       {"t.template.json: /components/0/type: unknown component type 'Spiner'"}},
      {"unknown field",
       {{"t.template.json", R"({"components": [{"type": "Spinner", "fields": {"sped": 3}}]})"}},
       {"t.template.json: /components/0/fields/sped: unknown field 'sped' of Spinner (fields: speed, hub)"}},
      {"value of the wrong kind, deep in the tree",
       {{"levels/level1.template.json",
         R"({"children": [{}, {}, {"components": [{"type": "Spinner", "fields": {"speed": "fast"}}]}]})"}},
       {"levels/level1.template.json: /children/2/components/0/fields/speed: expected number, got string"}},
      {"wrong kind inside a list of records",
       {{"s.asset.json", R"({"type": "SampleSettings", "fields": {"entries": [{"price": 1}, {"price": "x"}]}})"}},
       {"s.asset.json: /fields/entries/1/price: expected integer, got string"}},
      {"integer out of range",
       {{"s.asset.json", R"({"type": "SampleSettings", "fields": {"small": 300}})"}},
       {"s.asset.json: /fields/small: integer 300 is outside 0..255"}},
      {"unknown enum name",
       {{"s.asset.json", R"({"type": "SampleSettings", "fields": {"kind": "Gem", "ease": "OutWobble"}})"}},
       {"s.asset.json: /fields/kind: unknown Kind 'Gem' (expected one of Battery, Coin, Video)"}},
      {"reference to a missing child",
       {{"t.template.json", R"({"components": [{"type": "Spinner", "fields": {"hub": {"ref": "Body/Hub", "type": "Transform"}}}],
                             "children": [{"name": "Body"}]})"}},
       {"t.template.json: /components/0/fields/hub/ref: reference 'Body/Hub' does not resolve: 't/Body' has no child 'Hub'"}},
      {"reference to a component the object lacks",
       {{"t.template.json", R"({"components": [{"type": "Driver", "fields": {"front": {"ref": "Hub"}}}], "children": [{"name": "Hub"}]})"}},
       {"t.template.json: /components/0/fields/front/ref: object 'Hub' has no Spinner component (it has: Transform)"}},
      {"ambiguous reference",
       {{"t.template.json", R"({"components": [{"type": "Spinner", "fields": {"hub": {"ref": "Hub"}}}],
                             "children": [{"name": "Hub"}, {"name": "Hub"}]})"}},
       {"t.template.json: /components/0/fields/hub/ref: reference 'Hub' is ambiguous"}},
      {"asset that does not exist",
       {{"s.asset.json", R"({"type": "SampleSettings", "fields": {"material": "marble"}})"}},
       {"s.asset.json: /fields/material: no material named 'marble'"}},
      {"asset of another settings type",
       {{"s.asset.json", R"({"type": "SampleSettings", "fields": {"other": "s"}})"}},
       {"s.asset.json: /fields/other: 's' is a SampleSettings, not a OtherSettings"}},
      {"asset path escaping the root",
       {{"s.asset.json", R"({"type": "SampleSettings", "fields": {"material": "../secret.material.json"}})"}},
       {"s.asset.json: /fields/material: path '../secret.material.json' leaves the content root"}},
      {"nested template path escaping the root",
       {{"t.template.json", R"({"children": [{"template": "/etc/wheel.template.json"}]})"}},
       {"t.template.json: /children/0/template: path '/etc/wheel.template.json' leaves the content root"}},
      {"duplicate settings asset",
       {{"a.asset.json", R"({"type": "OtherSettings"})"}, {"b.asset.json", R"({"type": "OtherSettings"})"}},
       {"b.asset.json: /type: duplicate settings asset of type 'OtherSettings'", "a.asset.json and", "b.asset.json"}},
      {"unknown settings type",
       {{"a.asset.json", R"({"type": "Spinner"})"}},
       {"a.asset.json: /type: 'Spinner' is a component type, not a settings type"}},
      {"settings rule broken",
       {{"a.asset.json", R"({"type": "OtherSettings", "fields": {"value": -2}})"}},
       {"a.asset.json: /fields/value: value must not be negative"}},
      {"missing nested template",
       {{"t.template.json", R"({"children": [{"template": "wheel"}]})"}},
       {"t.template.json: /children/0/template: no template named 'wheel'"}},
      {"template containing itself",
       {{"a.template.json", R"({"children": [{"template": "b"}]})"}, {"b.template.json", R"({"children": [{"template": "a"}]})"}},
       {"b.template.json: /children/0/template: template 'a' contains itself (a -> b -> a)"}},
      {"override of a path the instance lacks",
       {{"wheel.template.json", kWheel},
        {"t.template.json", R"({"children": [{"template": "wheel", "overrides": [{"path": "Rim", "type": "Spinner", "fields": {}}]}]})"}},
       {"t.template.json: /children/0/overrides/0/path: reference 'Rim' does not resolve"}},
      {"override of an unknown field",
       {{"wheel.template.json", kWheel},
        {"t.template.json", R"({"children": [{"template": "wheel", "overrides": [{"path": "", "type": "Spinner", "fields": {"spin": 1}}]}]})"}},
       {"t.template.json: /children/0/overrides/0/fields/spin: unknown field 'spin' of Spinner"}},
      {"unknown key in a node",
       {{"t.template.json", R"({"children": [{"compnents": []}]})"}},
       {"t.template.json: /children/0/compnents: unknown key 'compnents' in object"}},
      {"unknown layer",
       {{"t.template.json", R"({"layer": "Lava"})"}},
       {"t.template.json: /layer: unknown layer 'Lava'"}},
      {"malformed JSON",
       {{"t.template.json", R"({"name": "x",)"}},
       {"t.template.json: not valid JSON: parse error at line 1"}},
      {"Transform placed as a component",
       {{"t.template.json", R"({"components": [{"type": "Transform"}]})"}},
       {"t.template.json: /components/0/type: every object has its Transform"}},
      {"unknown kind of JSON file",
       {{"notes/thing.json", "{}"}},
       {"notes/thing.json: unknown kind of content file"}},
      {"animation clip length beyond a float",
       {{"anims/walk.anim.json", R"({"length": 1e300, "curves": []})"}},
       {"anims/walk.anim.json: /length: number 1e+300 is out of range"}},
      {"picture that is no PNG",
       {{"sprites/fake.png", "GIF89a"}},
       {"sprites/fake.png: not a PNG file"}},
      {"mesh triangle index beyond the vertices",
       {{"models/tri.mesh.json", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 3]})"}},
       {"models/tri.mesh.json: /triangles/2: vertex index 3 is out of range (3 vertices)"}},
      {"mesh index count not a multiple of three",
       {{"models/tri.mesh.json", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2, 0]})"}},
       {"models/tri.mesh.json: /triangles: 4 indices is not a whole number of triangles"}},
      {"mesh index that is no whole number",
       {{"models/tri.mesh.json", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, -1, 2.5]})"}},
       {"models/tri.mesh.json: /triangles/1: expected a vertex index (an integer from 0), got -1"}},
      {"mesh normals not one per vertex",
       {{"models/tri.mesh.json", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "normals": [[0, 0, 1]], "triangles": [0, 1, 2]})"}},
       {"models/tri.mesh.json: /normals: 1 entries for 3 vertices"}},
      {"mesh colours not one per vertex",
       {{"models/tri.mesh.json", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "colors": ["#FF0000", "#00FF00"], "triangles": [0, 1, 2]})"}},
       {"models/tri.mesh.json: /colors: 2 entries for 3 vertices"}},
      {"mesh vertex with a text in it",
       {{"models/tri.mesh.json", R"({"vertices": [[0, 0, 0], [1, "0", 0], [0, 1, 0]], "triangles": [0, 1, 2]})"}},
       {"models/tri.mesh.json: /vertices/1: expected [x, y, z], got string at index 1"}},
      {"mesh uv of the wrong size",
       {{"models/tri.mesh.json", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "uv": [[0, 0], [1, 0, 0], [0, 1]], "triangles": [0, 1, 2]})"}},
       {"models/tri.mesh.json: /uv/1: expected [x, y], got an array of 3"}},
      {"mesh without triangles",
       {{"models/tri.mesh.json", R"({"vertices": [[0, 0, 0]]})"}},
       {"models/tri.mesh.json: mesh has no \"triangles\""}},
      {"mesh with an unknown key",
       {{"models/tri.mesh.json", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2], "normal": []})"}},
       {"models/tri.mesh.json: /normal: unknown key 'normal' in mesh (known: vertices, normals, uv, colors, triangles)"}},
  };
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenCase. Without it a failing case would be printed as a dump of the struct's bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.label; }

class BrokenContent : public ::testing::TestWithParam<BrokenCase> {
 protected:
  // Runs before each case, so the registration is repeated many times in one process and has to
  // tolerate that.
  void SetUp() override { RegisterTestTypes(); }
};

TEST_P(BrokenContent, NamesTheFileThePlaceAndTheProblem) {
  const BrokenCase& c = GetParam();
  ScratchContent content;
  for (const auto& [path, text] : c.files) content.Write(path, text);
  ContentDatabase db;
  // Load returns false as soon as there is an error to report, but the database stays usable and
  // its error list can be read afterwards.
  EXPECT_FALSE(db.Load(content.dir()));
  // The views point into the parameter's own strings, which outlive the test body.
  std::vector<std::string_view> fragments(c.expected.begin(), c.expected.end());
  bool found = false;
  for (const auto& e : db.errors().list()) {
    std::string text = e.ToString();
    bool all = true;
    // One single error has to hold all the fragments; finding them spread over several errors does
    // not count. The duplicate settings case depends on this: its message must name both
    // a.asset.json and b.asset.json, so that the reader knows which two files clash.
    for (auto f : fragments) all = all && text.find(f) != std::string::npos;
    found = found || all;
  }
  // Prints the whole error list, so that a changed wording can be compared with the expected one
  // straight from the test output.
  EXPECT_TRUE(found) << "wanted an error with: " << c.expected.front() << "\ngot:\n" << db.errors().ToString();
  // Every error names a file inside this content directory.
  for (const auto& e : db.errors().list()) EXPECT_EQ(e.file.rfind(content.dir(), 0), 0u) << e.ToString();
}

// GoogleTest accepts only letters, digits and underscores in these names and refuses duplicates.
// "value of the wrong kind, deep in the tree" becomes value_of_the_wrong_kind__deep_in_the_tree,
// with two underscores for the comma and the blank.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenContent, ::testing::ValuesIn(Cases()), [](const auto& info) {
  std::string name;
  // The cast matters because isalnum is undefined for a negative char.
  for (char ch : std::string(info.param.label)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

TEST(ContentPaths, LinksLeavingTheRootAreRejectedAndLinksInsideFollowed) {
  RegisterTestTypes();
  ScratchContent c;
  // An output stream creates no directories, so without this step the file below would not be
  // written and the link to it would dangle.
  std::filesystem::create_directories(c.outside());
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // anything is loaded.
  std::ofstream(c.outside() / "secret.template.json") << R"({"name": "Secret"})";
  c.Write("real/inside.template.json", R"({"name": "Inside"})");
  std::filesystem::create_symlink(c.outside() / "secret.template.json", c.path() / "secret.template.json");
  // A link to a whole directory. The error is expected on the link itself, and the template behind
  // it adds none of its own, as the total of three below confirms.
  std::filesystem::create_directory_symlink(c.outside(), c.path() / "elsewhere");
  // The target lies inside the root, so this one is followed and loaded under the link's own name,
  // alias.
  std::filesystem::create_symlink(c.path() / "real/inside.template.json", c.path() / "alias.template.json");
  // A relative target is resolved from the link's directory, so this link points to itself and
  // following it never arrives at a file.
  std::filesystem::create_symlink("loop.template.json", c.path() / "loop.template.json");
  ContentDatabase db;
  EXPECT_FALSE(db.Load(c.dir()));
  EXPECT_TRUE(db.errors().Contains({"secret.template.json: path leaves the content root"})) << db.errors().ToString();
  EXPECT_TRUE(db.errors().Contains({"elsewhere: path leaves the content root"})) << db.errors().ToString();
  // A link that cannot be followed says so instead of claiming it leads outside.
  EXPECT_TRUE(db.errors().Contains({"loop.template.json: cannot follow the link"})) << db.errors().ToString();
  // One error each for secret, elsewhere and loop. A fourth would mean that alias was refused or
  // that one link was reported twice.
  EXPECT_EQ(db.errors().size(), 3u) << db.errors().ToString();
  EXPECT_EQ(db.GetTemplate("secret"), nullptr);
  EXPECT_NE(db.GetTemplate("alias"), nullptr);

  std::filesystem::path resolved;
  std::string error;
  // Resolving also works after a failed load. The path is given relative to the content root.
  EXPECT_TRUE(db.ResolvePath("real/inside.template.json", resolved, error)) << error;
  // Nothing in this path looks wrong as text; it leaves the root only once the directory link is
  // followed.
  EXPECT_FALSE(db.ResolvePath("elsewhere/secret.template.json", resolved, error));
  EXPECT_NE(error.find("leaves the content root"), std::string::npos) << error;
  // Here the text itself climbs out: real, back to the root, then one level above it.
  EXPECT_FALSE(db.ResolvePath("real/../../outside/secret.template.json", resolved, error));
}

TEST(ContentErrorsAll, EveryErrorIsReportedAndGoodContentStillLoads) {
  RegisterTestTypes();
  ScratchContent c;
  c.Write("good.template.json", kWheel);
  // Five mistakes at different depths: three in the fields of one component, one unknown component
  // type beside it and one in a child. Reading has to carry on after each, both among siblings and
  // further down.
  c.Write("bad.template.json", R"({"components": [{"type": "Spinner", "fields": {"speed": "x", "hub": 4, "rpm": 1}},
                                                {"type": "Ghost"}],
                                 "children": [{"name": "A", "active": "yes"}]})");
  // Three near misses that must not be converted: 1 is not true, two numbers are not a vector of
  // three, and a colour name is not a colour.
  c.Write("s.asset.json", R"({"type": "SampleSettings", "fields": {"flag": 1, "spot": [1, 2], "tint": "red"}})");
  ContentDatabase db;
  EXPECT_FALSE(db.Load(c.dir()));
  const auto& e = db.errors();
  EXPECT_TRUE(e.Contains({"bad.template.json: /components/0/fields/speed: expected number"}));
  EXPECT_TRUE(e.Contains({"bad.template.json: /components/0/fields/hub: expected a reference"}));
  EXPECT_TRUE(e.Contains({"bad.template.json: /components/0/fields/rpm: unknown field"}));
  EXPECT_TRUE(e.Contains({"bad.template.json: /components/1/type: unknown component type 'Ghost'"}));
  EXPECT_TRUE(e.Contains({"bad.template.json: /children/0/active: expected true or false, got string"}));
  EXPECT_TRUE(e.Contains({"s.asset.json: /fields/flag: expected true or false, got number"}));
  EXPECT_TRUE(e.Contains({"s.asset.json: /fields/spot: expected [x, y, z], got an array of 2"}));
  EXPECT_TRUE(e.Contains({"s.asset.json: /fields/tint: expected a colour"}));
  // Five errors from bad.template.json and three from s.asset.json. The exact count also shows
  // that no mistake is reported twice or causes a follow-on error.
  EXPECT_EQ(e.size(), 8u) << e.ToString();
  // What could be read is there: the good template, the bad one without its unknown component,
  // and the settings asset with its defaults where values were wrong.
  ASSERT_NE(db.GetTemplate("good"), nullptr);
  // ASSERT, because the next line dereferences the result.
  ASSERT_NE(db.GetTemplate("bad"), nullptr);
  // The Spinner stays although all three of its fields were refused; Ghost is dropped, and the
  // Transform is there without being listed in the file.
  EXPECT_EQ(db.GetTemplate("bad")->rootComponentTypes().size(), 2u);  // Transform, Spinner
  // The file said 1 for this flag, so false shows that the refused value was not written into the
  // asset.
  EXPECT_FALSE(db.GetSettings<SampleSettings>().flag);
}

TEST(TemplateReaderParse, ReportsStructureWithoutKnowingTypes) {
  // Parse takes the text and a file name for its messages, so neither a directory nor registered
  // types are needed.
  auto r = TemplateReader::Parse(R"({"name": 3, "transform": {"position": [1, 2], "spin": 1},
                                     "children": [{"overrides": []}, 7], "rect": {"pivot": [0.5, 0.5]}})",
                                 "x.template.json");
  // ok stays true although five errors are listed, so a caller has to look at the errors as well.
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.errors.Contains({"x.template.json: /name: expected string, got number"}));
  EXPECT_TRUE(r.errors.Contains({"/transform/position: expected [x, y, z], got an array of 2"}));
  EXPECT_TRUE(r.errors.Contains({"/transform/spin: unknown key 'spin' in transform"}));
  EXPECT_TRUE(r.errors.Contains({"/children/0/overrides: overrides apply to an instance of a template"}));
  EXPECT_TRUE(r.errors.Contains({"/children/1: expected a node object, got number"}));
  EXPECT_EQ(r.errors.size(), 5u) << r.errors.ToString();
  EXPECT_TRUE(r.root.rect);
  // The text has two children. The node with the stray overrides is kept, while the number 7 is no
  // node and is left out.
  EXPECT_EQ(r.root.children.size(), 1u);

  // Each round opens an object and an array, so one level of nodes costs two levels of JSON. The
  // second loop closes as many as the first opened, which keeps the text valid JSON and leaves its
  // depth as the thing to refuse.
  std::string deep;
  for (int i = 0; i < TemplateReader::kMaxDepth + 5; ++i) deep += R"({"children": [)";
  deep += "{}";
  for (int i = 0; i < TemplateReader::kMaxDepth + 5; ++i) deep += "]}";
  auto d = TemplateReader::Parse(deep, "deep.template.json");
  EXPECT_TRUE(d.errors.Contains({"nested deeper than"})) << d.errors.ToString();
}

}  // namespace
