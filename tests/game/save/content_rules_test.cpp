// Authored values of plots, piles and camera hints that the game cannot run with, refused by
// content validation with a message naming the field; and an override that sets one field of a
// nested place is checked on what it sets, not on fields it leaves to the nested template.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "support/game_fixture.h"
#include "support/test_files.h"

namespace {

class SaveContentRules : public game_test::GameFixture {};

void Write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

TEST_F(SaveContentRules, ValidateNamesEveryValueTheGameCannotRunWith) {
  const std::filesystem::path dir = dir_ / "content";
  Write(dir / "pile.template.json", R"({"components": [
      {"type": "ProductionPlace", "fields": {"consumableType": "battery"}},
      {"type": "InstantProductionPlace", "fields": {"amount": 6}},
      {"type": "InstantProductionPlaceSaveable", "fields": {"saveHash": "0", "startAmount": 0}}]})");
  Write(dir / "plot.template.json", R"({"components": [
      {"type": "PurchasablePlace", "fields": {"price": 0, "payBatchAmount": -2, "onPurchasedTemplate": "pile"}},
      {"type": "PurchasablePlaceSaveable", "fields": {"saveHash": "0"}}],
    "children": [{"name": "Hint", "components": [{"type": "CameraFlyRequestOnCoinsCount", "fields": {"saveHash": "1"}}]}]})");
  // A level that prices one plot and leaves the batch to the nested template (whose batch is bad
  // in its own file, and reported there only), and one pile that keeps its amount unset.
  Write(dir / "level.template.json", R"({"children": [
      {"name": "A", "template": "plot", "overrides": [{"path": "", "type": "PurchasablePlace", "fields": {"price": 5}},
                                                    {"path": "", "type": "PurchasablePlaceSaveable", "fields": {"saveHash": "0"}},
                                                    {"path": "Hint", "type": "CameraFlyRequestOnCoinsCount", "fields": {"saveHash": "1"}}]},
      {"name": "B", "components": [
        {"type": "ProductionPlace", "fields": {"consumableType": "battery"}},
        {"type": "InstantProductionPlace", "fields": {"amount": -1}},
        {"type": "InstantProductionPlaceSaveable", "fields": {"saveHash": "2", "startAmount": 3}}]}]})");
  engine::ContentDatabase db;
  EXPECT_FALSE(db.Load(dir.string()));
  const std::vector<std::string> expected = {
      "pile.template.json: /components/1/fields/amount: a pile saved by an InstantProductionPlaceSaveable takes its "
      "amount from the saved record (startAmount); leave amount unset (-1), or the pile is filled twice",
      "pile.template.json: /components/2/fields/startAmount: must be above 0: a pile starts with at least one item",
      "plot.template.json: /components/0/fields/price: must be above 0: a plot costs something",
      "plot.template.json: /components/0/fields/payBatchAmount: must be above 0: each payment takes at least one coin",
      "plot.template.json: /children/0/components/0/fields/neededCoinsCount: must be above 0: the hint waits for earned coins",
  };
  for (const std::string& e : expected) {
    const std::string file = e.substr(0, e.find(": "));
    const std::string rest = e.substr(e.find(": ") + 2);
    EXPECT_TRUE(db.errors().Contains({file, rest})) << "missing: " << e << "\n" << db.errors().ToString();
  }
  EXPECT_EQ(db.errors().size(), expected.size()) << db.errors().ToString();
}

}  // namespace
