// What `brightfold validate` refuses in the items, production and upgrade components: every authored
// number the running game divides by or indexes with. Each bad file names the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "game/items/items_world.h"

namespace {

class ContentRules : public items_test::ItemsWorld {
 protected:
  // Loads a directory holding one template made of `components` and returns its errors. The
  // directory lies in the test's store directory, which the world removes after the test.
  std::vector<std::string> Errors(const std::string& components) {
    dir_ = storeDir_ / "content";
    std::filesystem::remove_all(dir_);
    items_test::WriteFile(dir_ / "t.template.json", R"({"components": [)" + components + "]}");
    engine::ContentDatabase db;
    db.Load(dir_.string());
    std::vector<std::string> out;
    for (const auto& e : db.errors().list()) out.push_back(e.pointer + ": " + e.message);
    return out;
  }
  std::filesystem::path dir_;
};

TEST_F(ContentRules, ZerosThatWouldBeDividedByAreRefused) {
  struct Row {
    const char* name;
    std::string components;
    std::vector<std::string> errors;
  };
  const std::vector<Row> rows = {
      {"a bag column of 0 items", R"({"type": "CharacterBagIndexablePosition", "fields": {"size": 0}})",
       {"/components/0/fields/size: items per column must be at least 1 (got 0)"}},
      {"a battery grid of 0 by 2", R"({"type": "BatteryProducationIndexablePosition", "fields": {"xSize": 0, "zSize": 2}})",
       {"/components/0/fields/xSize: grid size must be at least 1 (got 0)"}},
      {"a coin grid of 3 by -1", R"({"type": "SoftProductionIndexablePosition", "fields": {"xSize": 3, "zSize": -1}})",
       {"/components/0/fields/zSize: grid size must be at least 1 (got -1)"}},
      {"a wheel without cabins that needs 0 batteries", R"({"type": "FerrisWheel", "fields": {"neededConsumablesCount": 0}})",
       {"/components/0/fields/cabins: needs at least one cabin (the turn per battery divides by their number)",
        "/components/0/fields/neededConsumablesCount: must be at least 1 (the turn per battery divides by it; got 0)"}},
      {"a capacity upgrade without levels", R"({"type": "ProductionPlaceCapacityUpgrade"})",
       {"/components/0/fields/settings: needs at least one level (entry 0 is the starting level)"}},
      {"a power upgrade without levels", R"({"type": "ProductionPlacePowerUpgrade", "fields": {"settings": []}})",
       {"/components/0/fields/settings: needs at least one level (entry 0 is the starting level)"}},
      {"sound values", R"({"type": "BatteryProducationIndexablePosition", "fields": {"xSize": 1, "zSize": 1}},
         {"type": "CharacterBagIndexablePosition", "fields": {"size": 1}},
         {"type": "ProductionPlaceCapacityUpgrade", "fields": {"settings": [{"price": 0, "capacity": 1}]}})",
       {}},
  };
  for (const Row& r : rows) EXPECT_EQ(Errors(r.components), r.errors) << r.name;
}

}  // namespace
