// `validate` on content that loads but cannot be won or plays wrong: each row is one small change
// to a scratch copy of the project's content, refused with the file, the place and the reason;
// the unchanged copy passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/bootstrap/core_content.h"
#include "engine/content/validate.h"
#include "game/game_content.h"
#include "game/level/level_rules.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The tests run engine::RunValidate on a scratch copy of the content directory, with this function
// and two Brightfold checks passed as callbacks. The helpers look nodes and components up by name
// or type in the parsed JSON, so a case can edit the right spot and build the pointer its error
// must carry. A case changes one file, expects status 1, searches the error text for path, pointer
// and reason, then writes the original bytes back. That last step keeps one case's fault from
// showing up in the next.
void RegisterTypes() {
  Corvo::RegisterCoreContent();
  Brightfold::RegisterGameContent();
}

// Binary mode keeps the bytes as they are, so writing the string back restores the file exactly. A
// file that cannot be opened gives an empty string, which Json::parse then rejects by throwing.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The child of `node` named `name`, and its index.
Json& Child(Json& node, const std::string& name, std::size_t* index = nullptr) {
  // On an object without children this adds a null entry, whose size is 0, so the search ends in
  // the throw below. The returned reference points into this array and must not be used after
  // elements are added or erased.
  Json& children = node["children"];
  for (std::size_t i = 0; i < children.size(); ++i)
    if (children[i].value("name", std::string()) == name) {
      if (index) *index = i;
      return children[i];
    }
  throw std::runtime_error("no child named " + name);
}
// The component of `node` of type `type`.
Json& Component(Json& node, const std::string& type) {
  // Iterates by reference so that the caller edits the document itself and not a copy.
  for (Json& c : node["components"])
    if (c.value("type", std::string()) == type) return c;
  throw std::runtime_error("no component " + type);
}
// The override of an instance for component `type`.
Json& Override(Json& instance, const std::string& type) {
  for (Json& o : instance["overrides"])
    if (o.value("type", std::string()) == type) return o;
  throw std::runtime_error("no override for " + type);
}
// "/components/<index>" of the component of type `type`.
std::string ComponentAt(Json& node, const std::string& type) {
  // The index is looked up instead of written into the cases, so reordering a template's
  // components does not break the expected pointers.
  for (std::size_t i = 0; i < node["components"].size(); ++i)
    if (node["components"][i].value("type", std::string()) == type) return "/components/" + std::to_string(i);
  throw std::runtime_error("no component " + type);
}
// Gives the index as text, ready to be joined into a JSON pointer; a missing child throws in
// Child.
std::string IndexOf(Json& node, const std::string& name) {
  std::size_t i = 0;
  Child(node, name, &i);
  return std::to_string(i);
}

class ValidateRules : public ::testing::Test {
 protected:
  void SetUp() override {
    // A directory per test name keeps tests that run in parallel processes from deleting each
    // other's copy.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(BRIGHTFOLD_BINARY_DIR) / "validate-rules" / info->name() / "content";
    // Clears what a run killed before TearDown left behind; fs::copy without an overwrite option
    // fails on files that already exist.
    fs::remove_all(dir_.parent_path());
    fs::create_directories(dir_.parent_path());
    fs::copy(BRIGHTFOLD_CONTENT_DIR, dir_, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir_.parent_path()); }

  // Returns the exit status and hands back the error text; the normal output is dropped.
  int Validate(std::string& err) {
    std::ostringstream out, errors;
    const int status = engine::RunValidate(dir_.string(), out, errors, &RegisterTypes, &Brightfold::CheckGameContentPresent,
                                           &Brightfold::CheckGameContentRules);
    err = errors.str();
    return status;
  }

  fs::path dir_;
};

// The baseline for the other tests: if the unchanged copy failed, a status of 1 there would prove
// nothing about the change made.
TEST_F(ValidateRules, TheProjectsContentPasses) {
  std::string err;
  EXPECT_EQ(Validate(err), 0) << err;
}

TEST_F(ValidateRules, ContentThatCannotBeWonOrPlaysWrongIsRefusedNamingFilePlaceAndReason) {
  struct Case {
    const char* what;
    // Relative to the content directory.
    const char* file;
    // Changes the file's JSON; returns the pointer the error must name ("" for the whole file).
    std::function<std::string(Json&)> change;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"a level without a finish", "levels/level1.template.json",
       [](Json& level) {
         // IndexOf returns text, and erase needs a number to remove by position, hence the
         // conversion.
         level["children"].erase(std::stoul(IndexOf(level, "FinishPlot")));
         return std::string();
       },
       "the level has no finish"},
      {"a finish without the plot that unlocks it", "levels/level1.template.json",
       [](Json& level) {
         // Replaces the whole plot with a direct instance of finish_gate, so the level does have a
         // finish and gets past the check of the case above.
         Child(level, "FinishPlot") = Json{{"name", "Finish"}, {"template", "finish_gate"}};
         return std::string();
       },
       "no plot turns into the finish"},
      {"a finish priced 2,000,000,000", "levels/level1.template.json",
       [](Json& level) {
         Json& plot = Child(level, "FinishPlot");
         // 2,000,000,000 still fits a signed 32-bit integer (at most 2,147,483,647), so the price
         // is refused for its size and not for overflowing.
         Override(plot, "PurchasablePlace")["fields"]["price"] = 2000000000;
         // The override is found by type above, but the pointer says index 0, so PurchasablePlace
         // must stay the first override of FinishPlot.
         return "/children/" + IndexOf(level, "FinishPlot") + "/overrides/0/fields/price";
       },
       "more than the level can ever earn"},
      {"a pile of 100,000,000 set from a level", "levels/level1.template.json",
       [](Json& level) {
         Override(Child(level, "CoinStack"), "InstantProductionPlaceSaveable")["fields"]["startAmount"] = 100000000;
         return "/children/" + IndexOf(level, "CoinStack") + "/overrides/0/fields/startAmount";
       },
       "a pile starts with at most 1000 items"},
      {"a plot outside the walls", "levels/level1.template.json",
       [](Json& level) {
         Child(level, "ChargerPlot")["transform"]["position"] = {300, 0, 0};
         return "/children/" + IndexOf(level, "ChargerPlot") + "/transform/position";
       },
       "stands outside the walls"},
      {"a scale of 0 on a place", "levels/level1.template.json",
       [](Json& level) {
         // One axis at 0 is enough to be refused; the other two stay at 1.
         Child(level, "ChargerPlot")["transform"]["scale"] = {0, 1, 1};
         return "/children/" + IndexOf(level, "ChargerPlot") + "/transform/scale";
       },
       "a scale of 0"},
      {"a huge collider over the level", "levels/level1.template.json",
       [](Json& level) {
         // A list of pairs that start with a string becomes a JSON object, and the extra braces
         // after "components" make a list holding one such object.
         level["children"].push_back(
             {{"name", "Lid"},
              {"components", {{{"type", "BoxCollider"}, {"fields", {{"center", {0, 2, 0}}, {"size", {200, 1, 200}}}}}}}});
         // The new node was appended, so its index is the size after the push minus one.
         return "/children/" + std::to_string(level["children"].size() - 1) + "/components/0/fields/size";
       },
       "covers a quarter or more of the play area"},
      {"a charger that pays 0 coins", "vehicles/vehicle_charger_station.template.json",
       [](Json& station) {
         Component(station, "VehicleCharger")["fields"]["softRewardCount"] = 0;
         return ComponentAt(station, "VehicleCharger") + "/fields/softRewardCount";
       },
       "softRewardCount is 0"},
      {"a charger whose belt holds nothing", "vehicles/vehicle_charger_station.template.json",
       [](Json& station) {
         Component(station, "SpendPlace")["fields"]["capacity"] = 0;
         return ComponentAt(station, "SpendPlace") + "/fields/capacity";
       },
       "capacity is 0"},
      {"a producer that holds nothing", "items/solar_producer.template.json",
       [](Json& producer) {
         Component(producer, "ProductionPlaceCapacityUpgrade")["fields"]["settings"][0]["capacity"] = 0;
         return ComponentAt(producer, "ProductionPlaceCapacityUpgrade") + "/fields/settings/0/capacity";
       },
       "capacity is 0"},
      {"a negative upgrade price", "items/solar_producer.template.json",
       [](Json& producer) {
         Component(producer, "ProductionPlacePowerUpgrade")["fields"]["settings"][1]["price"] = -30;
         return ComponentAt(producer, "ProductionPlacePowerUpgrade") + "/fields/settings/1/price";
       },
       "must not be negative"},
      {"a producer whose upgrade model is the producer itself", "items/solar_producer.template.json",
       [](Json& producer) {
         // The template names itself as its own upgrade model, the shortest possible cycle. The
         // pointer stops at the component's fields, and the prefix match below also accepts a
         // deeper place.
         Component(producer, "ProductionPlacePowerUpgrade")["fields"]["settings"][1]["modelTemplate"] = "solar_producer";
         return ComponentAt(producer, "ProductionPlacePowerUpgrade") + "/fields";
       },
       "makes itself again (solar_producer -> solar_producer)"},
      {"an empty carry-capacity table", "settings/game.asset.json",
       [](Json& settings) {
         // Json::array() keeps the value an empty list, so the rule about empty tables is reached
         // and not a complaint about a wrong type.
         settings["fields"]["characterSettings"]["capacitySettings"] = Json::array();
         return std::string("/fields/characterSettings/capacitySettings");
       },
       "the carry-capacity table is empty"},
      {"a character speed of 0", "settings/game.asset.json",
       [](Json& settings) {
         settings["fields"]["characterSettings"]["speed"] = 0;
         return std::string("/fields/characterSettings/speed");
       },
       "speed is 0"},
      {"a negative character speed", "settings/game.asset.json",
       [](Json& settings) {
         settings["fields"]["characterSettings"]["speed"] = -3;
         return std::string("/fields/characterSettings/speed");
       },
       "speed is -3"},
      {"an absurd character speed", "settings/game.asset.json",
       [](Json& settings) {
         // The expected text has 1e+09 because that is how a stream prints this value by default.
         settings["fields"]["characterSettings"]["speed"] = 1e9;
         return std::string("/fields/characterSettings/speed");
       },
       "speed is 1e+09"},
      {"the game's managers missing", "scenes/game.template.json",
       [](Json& scene) {
         Json& components = Child(scene, "Managers")["components"];
         for (std::size_t i = 0; i < components.size(); ++i)
           if (components[i]["type"] == "LevelsManager") components.erase(i);
         // Something that is missing has no place of its own, so the error is expected for the
         // file as a whole.
         return std::string();
       },
       "the game scene has no LevelsManager"},
  };
  for (const Case& c : cases) {
    const fs::path file = dir_ / c.file;
    const std::string original = ReadText(file);
    Json doc = Json::parse(original);
    const std::string pointer = c.change(doc);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Validate reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << doc.dump(2);
    std::string err;
    EXPECT_EQ(Validate(err), 1) << c.what;
    // generic_string uses forward slashes on every platform, and the error text is expected to do
    // the same.
    const std::string named = (dir_ / c.file).generic_string() + ": " + pointer;
    bool found = false;
    std::istringstream lines(err);
    // One single line must both start with the path and pointer and contain the reason. With an
    // empty pointer, any place in that file matches.
    for (std::string line; std::getline(lines, line);)
      found |= line.rfind(named, 0) == 0 && line.find(c.says) != std::string::npos;
    EXPECT_TRUE(found) << c.what << ": no error starting \"" << named << "\" saying \"" << c.says << "\"\n" << err;
    // Restores the saved text, not a dump of the document. The checks above are non-fatal, so this
    // runs even after a failed case.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
  }
}

TEST_F(ValidateRules, AKeyGivenTwiceInAnyContentFileIsRefused) {
  for (const char* file : {"levels/level1.template.json", "settings/game.asset.json", "items/coin.material.json"}) {
    const fs::path path = dir_ / file;
    const std::string original = ReadText(path);
    std::string text = original;
    // The first key of the file's top object, given again with another value.
    const auto brace = text.find('{');
    // The edit is made on the raw text because a parsed document holds just one value per key. For
    // { "name": 1 } the brace is at 0 and the quote at 2, so the key is the 4 characters from 3,
    // and the text becomes {"name": null, "name": 1 }.
    const auto quote = text.find('"', brace);
    const std::string key = text.substr(quote + 1, text.find('"', quote + 1) - quote - 1);
    text.insert(brace + 1, "\"" + key + "\": null,");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    std::string err;
    EXPECT_EQ(Validate(err), 1) << file;
    // The key sits in the top object, so its pointer is a slash and the key.
    EXPECT_NE(err.find(path.generic_string() + ": /" + key + ": the key '" + key + "' is given twice"), std::string::npos)
        << file << "\n" << err;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << original;
  }
}

}  // namespace
