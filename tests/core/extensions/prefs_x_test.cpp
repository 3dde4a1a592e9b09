// PrefsX against the real preference store: stored texts, round trips, defaults, bad stored text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/extensions/prefs_x.h"
#include "engine/engine.h"

using Corvo::Utils::PrefsX;
using engine::Prefs;

namespace {

class PrefsXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bf-prefsx-XXXXXX").string();
    // mkdtemp fills in the X characters in place, which is why it gets the writable buffer and dir
    // is taken from it afterwards. A directory per test keeps stored keys from leaking between
    // tests.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    Prefs::Open((dir / "prefs.sqlite3").string());
  }
  void TearDown() override {
    // The store is closed first, so its file is not deleted while still open.
    Prefs::Close();
    std::filesystem::remove_all(dir);
  }
  void Reopen() {
    Prefs::Close();
    Prefs::Open((dir / "prefs.sqlite3").string());
  }
  engine::Engine engine;
  std::filesystem::path dir;
};

TEST_F(PrefsXTest, StoredTextsHaveTheirExactForm) {
  struct Case {
    const char* key;
    std::function<void()> write;
    const char* text;
  };
  const Case cases[] = {
      {"strings", [] { PrefsX::SetList<std::string>("strings", {"0", "3"}); }, R"({"list":["0","3"]})"},
      {"empty", [] { PrefsX::SetList<std::string>("empty", {}); }, R"({"list":[]})"},
      {"ints", [] { PrefsX::SetArray<int>("ints", {1, -2}); }, R"({"array":[1,-2]})"},
      {"escaped", [] { PrefsX::SetList<std::string>("escaped", {R"({"p":true})"}); }, R"({"list":["{\"p\":true}"]})"},
  };
  for (const Case& c : cases) {
    c.write();
    // Read through Prefs and not PrefsX, so a writer and a reader with the same mistake could not
    // hide it from each other.
    EXPECT_EQ(Prefs::GetString(c.key), c.text) << c.key;
  }
}

TEST_F(PrefsXTest, ListsAndArraysRoundTripThroughTheStore) {
  const std::vector<std::string> hashes = {".3", ".3.0", ".5", "quote \" and \\ slash", "\xC3\xA9"};
  PrefsX::SetList("sh", hashes);
  PrefsX::SetArray<float>("floats", {0.1f, -2.5f});
  Reopen();
  EXPECT_EQ(PrefsX::GetList<std::string>("sh", {}), hashes);
  // Compared exactly: the stored text must carry enough digits for 0.1f to come back as the same
  // float.
  EXPECT_EQ(PrefsX::GetArray<float>("floats", {}), (std::vector<float>{0.1f, -2.5f}));
}

TEST_F(PrefsXTest, AbsentKeyGivesACopyOfTheDefaults) {
  const std::vector<int> defaults = {4, 5};
  std::vector<int> got = PrefsX::GetList<int>("absent", defaults);
  EXPECT_EQ(got, defaults);
  got.push_back(6);
  EXPECT_EQ(defaults.size(), 2u);
  EXPECT_FALSE(Prefs::Contains("absent"));
  EXPECT_EQ(PrefsX::GetArray<int>("absent", {}), std::vector<int>{});
}

TEST_F(PrefsXTest, BoolsAndCounters) {
  EXPECT_TRUE(PrefsX::GetBool("sound", true));
  EXPECT_FALSE(PrefsX::GetBool("sound", false));
  PrefsX::SetBool("sound", true);
  EXPECT_EQ(Prefs::GetInt("sound"), 1);
  Prefs::SetInt("two", 2);
  // The key exists, so the default true does not count; a stored 2 reads as false.
  EXPECT_FALSE(PrefsX::GetBool("two", true));

  PrefsX::Increment("count", 5);
  // The second argument is the start value for an absent key: 5 + 1 = 6, then 6 + 1 = 7, with the
  // second 5 unused.
  PrefsX::Increment("count", 5);
  EXPECT_EQ(Prefs::GetInt("count"), 7);
  PrefsX::IncrementModulo("cycle", 2, 3);  // (2 + 1) % 3
  EXPECT_EQ(Prefs::GetInt("cycle"), 0);
  // Now 0 is stored, so the start value 2 is ignored: (0 + 1) % 3 = 1.
  PrefsX::IncrementModulo("cycle", 2, 3);
  EXPECT_EQ(Prefs::GetInt("cycle"), 1);
  EXPECT_THROW(PrefsX::IncrementModulo("cycle", 0, 0), std::invalid_argument);
  EXPECT_EQ(Prefs::GetInt("cycle"), 1);
}

TEST_F(PrefsXTest, UnreadableStoredTextIsAnErrorNamingTheKeyAndIsKept) {
  // In order: no JSON, cut short, list not an array, no object at the root, and elements of the
  // wrong type.
  const char* bad[] = {"not json", R"({"list":[1,)", R"({"list":"x"})", R"([1,2])", R"({"list":[1,2]})"};
  for (const char* text : bad) {
    Prefs::SetString("sd", text);
    try {
      (void)PrefsX::GetList<std::string>("sd", {});
      ADD_FAILURE() << "no error for " << text;
    } catch (const engine::JsonError& e) {
      EXPECT_NE(std::string(e.what()).find("\"sd\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(Prefs::GetString("sd"), text);
  }
}

}  // namespace
