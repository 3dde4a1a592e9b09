// Save hashes: numbering them (on a live hierarchy and in a template file) and the content rule
// that every saveable of a template has a non-empty hash unique within it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "game/level/flow_world.h"
#include "game/save/save_hashes_setup.h"
#include "game/save/template_saveables.h"

namespace {

using Brightfold::CollectTemplateSaveables;
using Brightfold::SaveHashesSetup;
using flow_test::RecordSaveable;
using flow_test::TempDir;

// Builds the JSON of one child node with a single RecordSaveable, at component index 0, which is
// why the expected error pointers end in /components/0/fields/saveHash. The name and hash are
// pasted in unescaped, so neither may hold a quote or backslash.
std::string Saveable(const std::string& name, const std::string& hash, bool active = true) {
  return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
         R"(, "components": [{"type": "RecordSaveable", "fields": {"saveHash": ")" + hash + R"("}}]})";
}
// The saveable sits at the root with hash "0", so two instances in one template collide unless an
// override gives them other hashes. Label carries no saveable and must not show up among the
// collected ones.
const char* kPlace = R"({"components": [{"type": "RecordSaveable", "fields": {"saveHash": "0"}}],
  "children": [{"name": "Label"}]})";

class SaveHashes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { flow_test::RegisterTestTypes(); }
  // gtest builds a new fixture object for each test, so every test starts with its own directory
  // and database, and a file rewritten by one test cannot reach the next.
  void SetUp() override { dir.Write("props/place.template.json", kPlace); }
  // Can be called again after a file has changed: the errors of an earlier load do not linger,
  // which the numbering test relies on when it expects exactly one error after its second load.
  bool Load() { return db.Load(dir.path().string()); }
  // Keeps the order in which the database recorded the errors, so the tests compare order as well
  // as text. The file is matched as a substring.
  std::vector<std::string> Errors(const std::string& file) const {
    std::vector<std::string> out;
    for (const auto& e : db.errors().list())
      if (e.file.find(file) != std::string::npos) out.push_back(e.pointer + ": " + e.message);
    return out;
  }
  // The template must exist, because the result of GetTemplate is dereferenced unchecked. It also
  // works after a load that returned false. A saveable at the template root has an empty path and
  // reads as "=0".
  std::vector<std::string> Hashes(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& s : CollectTemplateSaveables(*db.GetTemplate(name))) out.push_back(s.path + "=" + s.saveHash);
    return out;
  }

  TempDir dir;
  engine::ContentDatabase db;
};

TEST_F(SaveHashes, ValidateAcceptsUniqueHashesGivenInPlaceAndByOverrides) {
  // P1's override names the concrete type and P2's the interface ISaveable, and both must reach
  // the same component. If either were ignored, the place's own "0" would clash with A.
  dir.Write("good.template.json", R"({"components": [{"type": "SaveHashesSetup"}], "children": [)" + Saveable("A", "0") +
                                    ", " + Saveable("B", "1") + R"(,
    {"name": "P1", "template": "place", "overrides": [{"path": "", "type": "RecordSaveable", "fields": {"saveHash": "2"}}]},
    {"name": "P2", "template": "place", "overrides": [{"path": "", "type": "ISaveable", "fields": {"saveHash": "3"}}]}]})");
  EXPECT_TRUE(Load()) << db.errors().ToString();
  EXPECT_EQ(Hashes("good"), (std::vector<std::string>{"A=0", "B=1", "P1=2", "P2=3"}));
}

// Only the later holder of a repeated hash is reported: C but not B, P2 but not P1. For an
// instance the pointer stops at its node, /children/4, since the hash comes from the place's file
// and not from a field in this one.
TEST_F(SaveHashes, ValidateNamesEveryMissingAndRepeatedHash) {
  dir.Write("bad.template.json", R"({"children": [)" + Saveable("A", "") + ", " + Saveable("B", "1") + ", " +
                                   Saveable("C", "1") + R"(,
    {"name": "P1", "template": "place"}, {"name": "P2", "template": "place"}]})");
  EXPECT_FALSE(Load());
  EXPECT_EQ(Errors("bad.template.json"),
            (std::vector<std::string>{
                "/children/0/components/0/fields/saveHash: saveable RecordSaveable on 'A' has no save hash (saveHash is empty)",
                "/children/2/components/0/fields/saveHash: save hash \"1\" of RecordSaveable on 'C' is already used by "
                "RecordSaveable on 'B'; save hashes must be unique within a template",
                "/children/4: save hash \"0\" of RecordSaveable on 'P2' is already used by RecordSaveable on 'P1'; save "
                "hashes must be unique within a template"}));
  EXPECT_TRUE(Errors("place.template.json").empty());  // alone, the place is fine
}

TEST_F(SaveHashes, SetupHashesNumbersTheActiveSaveablesOfALiveHierarchy) {
  engine::Engine engine;
  engine::SceneObject* root = engine::SceneObject::Create("Root");
  auto* setup = root->Add<SaveHashesSetup>();
  auto* first = root->Add<RecordSaveable>();
  engine::SceneObject* child = engine::SceneObject::Create("Child", root->transform());
  auto* second = child->Add<RecordSaveable>();
  engine::SceneObject* off = engine::SceneObject::Create("Off", root->transform());
  auto* inactive = off->Add<RecordSaveable>();
  // Four saveables could be numbered "3" at most, so a surviving "9" proves that this one was
  // passed over.
  inactive->saveHash = "9";
  off->SetActive(false);
  auto* third = engine::SceneObject::Create("Grandchild", child->transform())->Add<RecordSaveable>();
  // Off must already be inactive here. It uses up no number, so Grandchild gets "2".
  setup->SetupHashes();
  EXPECT_EQ(first->saveHash, "0");
  EXPECT_EQ(second->saveHash, "1");
  EXPECT_EQ(third->saveHash, "2");
  EXPECT_EQ(inactive->saveHash, "9");
}

// Of the five saveables, the root, X, P and Y get 0 to 3. Off is skipped without leaving a gap, so
// P is 2, and Y's earlier "7" is replaced by 3.
TEST_F(SaveHashes, SetupOnAFileWritesFieldsAndOverridesInHierarchyOrder) {
  dir.Write("numbered.template.json",
            R"({"name": "Numbered", "components": [{"type": "SaveHashesSetup"}, {"type": "RecordSaveable"}], "children": [)" +
                Saveable("X", "") + ", " + Saveable("Off", "", false) + R"(, {"name": "P", "template": "place"}, )" +
                Saveable("Y", "7") + "]}");
  // The result is ignored on purpose: X has an empty hash, so this load reports errors, yet the
  // numbering must still work on the loaded template.
  Load();
  const Brightfold::SetupHashesResult result = Brightfold::SetupSaveHashesInFile(db, "numbered");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(result.changed);
  EXPECT_EQ(result.numbered, 4);
  EXPECT_EQ(result.skipped, (std::vector<std::string>{"Off (RecordSaveable)"}));

  EXPECT_FALSE(Load());  // the inactive one still has none, and validate says so
  EXPECT_EQ(Hashes("numbered"), (std::vector<std::string>{"=0", "X=1", "Off=", "P=2", "Y=3"}));
  EXPECT_EQ(Errors("numbered.template.json"),
            (std::vector<std::string>{
                "/children/1/components/0/fields/saveHash: saveable RecordSaveable on 'Off' has no save hash (saveHash is empty)"}));
  // The raw text is read because parsing it could hide a change in key order. A match at position
  // 0 also fixes the two-space indent.
  std::ifstream in(dir.path() / "numbered.template.json");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().find("{\n  \"name\": \"Numbered\""), 0u) << text.str().substr(0, 80);  // keys keep their order

  // A second run finds the numbers already in place and changes nothing. Off is still without a
  // hash, but a skipped saveable does not make the result a failure.
  const Brightfold::SetupHashesResult again = Brightfold::SetupSaveHashesInFile(db, "numbered");
  EXPECT_TRUE(again.ok);
  EXPECT_FALSE(again.changed);
}

TEST_F(SaveHashes, TheCommandReportsWhatItDidAndRefusesAnUnknownTemplate) {
  dir.Write("plot.template.json", R"({"children": [)" + Saveable("A", "") + ", " + Saveable("B", "") + "]}");
  std::ostringstream out, err;
  // The command gets a directory instead of a database, so the test does not load anything first.
  // The return value is 0 on success and 1 for an unknown template.
  EXPECT_EQ(Brightfold::RunSetupSaveHashes(dir.path().string(), "plot", out, err), 0);
  EXPECT_EQ(out.str(), "setup-hashes: plot: 2 saveables numbered, file rewritten\n");
  EXPECT_EQ(err.str(), "");  // the missing hashes it mends are not listed
  // Passes only if both hashes reached the disk, since an empty one would be rejected.
  EXPECT_TRUE(Load()) << db.errors().ToString();

  std::ostringstream out2, err2;
  EXPECT_EQ(Brightfold::RunSetupSaveHashes(dir.path().string(), "nowhere", out2, err2), 1);
  EXPECT_NE(err2.str().find("no template 'nowhere'"), std::string::npos) << err2.str();
}

}  // namespace
