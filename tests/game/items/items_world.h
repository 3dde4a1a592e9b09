#pragma once
// A small headless world for the items, production and upgrade tests: a content directory written
// by the test (the game settings, one level, the project's pooled item and particle templates
// from content/items with their materials, and small place templates of the tests), a temporary
// preference store, a fresh engine with the framework's start-up (settings registry, pools), and
// helpers to spawn templates and step frames. Time advances only by Step.
//
//   class Piles : public items_test::ItemsWorld {};
//   TEST_F(Piles, ...) { ProductionPlace* place = Spawn("test_producer")->Get<ProductionPlace>(); Step(); }
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "support/engine_world.h"
#include "support/test_files.h"
#include "core/bootstrap/core_content.h"
#include "core/events/events.h"
#include "engine/content/content.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "game/economy/coins/coins_content.h"
#include "game/economy/coins/coins_manager.h"
#include "game/economy/upgrades/upgrades_content.h"
#include "game/items/items_content.h"
#include "game/player/bag/bag_content.h"
#include "game/player/player_content.h"
#include "game/production/production_content.h"
#include "game/settings/game_layers.h"
#include "game/settings/settings_content.h"
#include "game/spending/spending_content.h"

namespace items_test {

using test_files::WriteFile;

// Flight times of the test settings (seconds).
struct Times {
  static constexpr float batteryToPile = 0.5f;
  static constexpr float coinToPile = 0.25f;
  static constexpr float toSpendPoint = 0.3f;
};

// The place templates of the tests.
//  test_producer: a 2 x 2 battery pile with 3 slots and a 1 s producer.
//  test_upgraded_producer: the same with a capacity upgrade (3, 5, 8 slots for 0, 10, 20 coins) and
//    a power upgrade (1 s, 0.5 s for 0, 10 coins; models test_model_a, test_model_b).
//  test_pile: a pre-filled pile of 4 batteries.
//  test_wheel: a ride wanting 2 batteries per payout of 5 coins 0.2 s apart into a 3-slot coin pile,
//    a belt step of 0.5 s, four cabins.
inline const char* kProducer = R"({
  "components": [
    {"type": "BatteryProducationIndexablePosition", "fields": {"xSize": 2, "zSize": 2, "offsetX": 1, "offsetZ": 1, "startOffsetY": 0.1, "offsetY": 0.5}},
    {"type": "ProductionPlace", "fields": {"consumableType": "battery", "spawnPoint": {"ref": "Spawn"}}},
    {"type": "DelayProductionPlace", "fields": {"startCapacity": 3, "produceDelay": 1}}],
  "children": [{"name": "Spawn", "transform": {"position": [0, 2, 0]}}]})";

inline const char* kUpgradedProducer = R"({
  "components": [
    {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 2]}},
    {"type": "BatteryProducationIndexablePosition", "fields": {"xSize": 2, "zSize": 2, "offsetX": 1, "offsetZ": 1}},
    {"type": "ProductionPlace", "fields": {"consumableType": "battery", "spawnPoint": {"ref": "Spawn"}}},
    {"type": "DelayProductionPlace", "fields": {"startCapacity": 3, "produceDelay": 1}},
    {"type": "ProductionPlaceCapacityUpgrade", "fields": {"upgradeName": "Capacity",
      "settings": [{"price": 0, "capacity": 3}, {"price": 10, "capacity": 5}, {"price": 20, "capacity": 8}]}},
    {"type": "ProductionPlacePowerUpgrade", "fields": {"upgradeName": "Speed", "modelParent": {"ref": "Model"},
      "settings": [{"price": 0, "productionDelay": 1, "modelTemplate": "test_model_a"},
                   {"price": 10, "productionDelay": 0.5, "modelTemplate": "test_model_b"}]}}],
  "children": [{"name": "Spawn", "transform": {"position": [0, 2, 0]}},
               {"name": "Model", "children": [{"name": "StartModel"}]}]})";

inline const char* kPile = R"({
  "components": [
    {"type": "BatteryProducationIndexablePosition", "fields": {"xSize": 2, "zSize": 2, "offsetX": 1, "offsetZ": 1}},
    {"type": "ProductionPlace", "fields": {"consumableType": "battery"}},
    {"type": "InstantProductionPlace", "fields": {"amount": 4}}]})";

inline const char* kWheel = R"({
  "components": [
    {"type": "BatteryConveyorIndexablePosition", "fields": {"replayBelt": {"ref": "Replay"}, "parentBelt": {"ref": "Carrier"},
      "batteryOffset": 0.5, "moveTime": 0.5}},
    {"type": "SpendPlace", "fields": {"consumableType": "battery", "availableDelay": 0, "capacity": 10}},
    {"type": "ConveyorConsumeSpentHelper"},
    {"type": "FerrisWheel", "fields": {"neededConsumablesCount": 2, "wheel": {"ref": "Wheel"},
      "cabins": [{"ref": "Wheel/C0"}, {"ref": "Wheel/C1"}, {"ref": "Wheel/C2"}, {"ref": "Wheel/C3"}],
      "softRewardCapacity": 3, "softRewardCount": 5, "softRewardDelay": 0.2, "softRewardAfterDelay": 0.5,
      "softProduction": {"ref": "CoinPile"}}}],
  "children": [
    {"name": "Replay", "components": [{"type": "Base"}]},
    {"name": "Carrier", "components": [{"type": "Base"}]},
    {"name": "Wheel", "transform": {"position": [0, 3, 2]}, "children": [
      {"name": "C0", "transform": {"position": [0, 2, 0]}}, {"name": "C1", "transform": {"position": [2, 0, 0]}},
      {"name": "C2", "transform": {"position": [0, -2, 0]}}, {"name": "C3", "transform": {"position": [-2, 0, 0]}}]},
    {"name": "CoinPile", "transform": {"position": [3, 0, 0]}, "components": [
      {"type": "SoftProductionIndexablePosition", "fields": {"xSize": 3, "zSize": 1, "offsetX": 0.5, "offsetZ": 0.5}},
      {"type": "ProductionPlace", "fields": {"consumableType": "soft", "spawnPoint": {"ref": "Wheel"}}}]}]})";

class ItemsWorld : public game_test::EngineWorld<60> {
 protected:
  static std::filesystem::path ContentDirectory() {
    return std::filesystem::temp_directory_path() / ("brightfold-items-test-" + test_files::RunId());
  }

  // Registers the content types and loads the test content once per test program.
  static void SetUpTestSuite() {
    static bool registered = false;
    if (!registered) {
      Corvo::RegisterCoreContent();
      Brightfold::RegisterSettingsContent();
      Brightfold::RegisterPlayerContent();
      Brightfold::RegisterCoinsContent();
      Brightfold::RegisterUpgradesContent();
      Brightfold::RegisterItemsContent();
      Brightfold::RegisterProductionContent();
      Brightfold::RegisterSpendingContent();
      Brightfold::RegisterBagContent();
      registered = true;
    }
    const std::filesystem::path dir = ContentDirectory();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    WriteFile(dir / "settings/game.asset.json", R"({"type": "GameSettings", "fields": {
      "characterSettings": {"speed": 4, "rotationLerp": 10, "walkToFinishSpeed": 3},
      "consumablesSettings": {"consumables": [
        {"consumableType": "soft_video", "priceValue": 10, "moveToPickUpPointTime": 0.5, "moveToCharacterBagTime": 0.25, "moveToSpendPointTime": 0.3},
        {"consumableType": "soft", "priceValue": 1, "moveToPickUpPointTime": 0.25, "moveToCharacterBagTime": 0.25, "moveToSpendPointTime": 0.3},
        {"consumableType": "battery", "priceValue": 0, "moveToPickUpPointTime": 0.5, "moveToCharacterBagTime": 0.25, "moveToSpendPointTime": 0.3}]},
      "saveSettings": {"saveDelay": 1},
      "levelSettings": {"loopLevelsFromLevel": 1, "levels": ["level1"]}}})");
    WriteFile(dir / "levels/level1.template.json", R"({"components": [{"type": "Level", "fields": {"price": 1}}]})");
    // The project's own pooled templates and their materials.
    std::filesystem::create_directories(dir / "items");
    const std::filesystem::path items = std::filesystem::path(BRIGHTFOLD_CONTENT_DIR) / "items";
    for (const char* pooled : {"battery", "soft_currency", "video_soft_currency", "capacity_upgrade_particle",
                               "power_upgrade_particle"})
      std::filesystem::copy_file(items / (std::string(pooled) + ".template.json"),
                                 dir / "items" / (std::string(pooled) + ".template.json"));
    for (const auto& entry : std::filesystem::directory_iterator(items))
      if (entry.path().filename().string().ends_with(".material.json"))
        std::filesystem::copy_file(entry.path(), dir / "items" / entry.path().filename());
    // The generated meshes and materials the pooled items are drawn with.
    std::filesystem::copy(std::filesystem::path(BRIGHTFOLD_CONTENT_DIR) / "models", dir / "models");
    WriteFile(dir / "test/test_producer.template.json", kProducer);
    WriteFile(dir / "test/test_upgraded_producer.template.json", kUpgradedProducer);
    WriteFile(dir / "test/test_pile.template.json", kPile);
    WriteFile(dir / "test/test_wheel.template.json", kWheel);
    WriteFile(dir / "test/test_model_a.template.json", R"({"name": "ModelA"})");
    WriteFile(dir / "test/test_model_b.template.json", R"({"name": "ModelB"})");
    Brightfold::ApplyGameLayers();
    ASSERT_TRUE(engine::Content::Load(dir.string())) << engine::Content::Database().errors().ToString();
  }

  static void TearDownTestSuite() {
    engine::Content::Unload();
    std::error_code ignored;
    std::filesystem::remove_all(ContentDirectory(), ignored);
  }

  // An instance of a loaded template at the scene root.
  engine::SceneObject* Spawn(const std::string& name) {
    const engine::Template* t = engine::Content::Database().GetTemplate(name);
    if (!t) {
      ADD_FAILURE() << "no template " << name;
      return nullptr;
    }
    return t->Instantiate();
  }

  // A scene object carrying the coin balance.
  Brightfold::CoinsManager* AddCoinsManager() {
    return engine::SceneObject::Create("Coins")->Add<Brightfold::CoinsManager>();
  }

  // Error lines of the engine log that contain `part`.
  static std::vector<std::string> LoggedErrors(const std::string& part) {
    std::vector<std::string> out;
    for (const auto& e : engine::Log::Entries())
      if (e.level == engine::LogLevel::Error && e.message.find(part) != std::string::npos) out.push_back(e.message);
    return out;
  }
};

}  // namespace items_test
