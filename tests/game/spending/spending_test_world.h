#pragma once
// A small content directory for the spending and bag tests, written to a temporary directory and
// loaded once per test program: the game settings with known item timings, the pooled items
// (battery, coin, video coin) and both vehicle kinds with drive-in / drive-out clips. Scenes are
// then built in code on a fresh engine per test (World), which also opens a store of its own for
// the coin balance.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "support/engine_world.h"
#include "support/test_files.h"
#include "core/bootstrap/core_content.h"
#include "engine/content/content.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "game/economy/coins/coins_content.h"
#include "game/economy/upgrades/upgrades_content.h"
#include "game/items/items_content.h"
#include "game/level/level_content.h"
#include "game/player/bag/bag_content.h"
#include "game/player/player_content.h"
#include "game/production/production_content.h"
#include "game/settings/settings_content.h"
#include "game/spending/spending_content.h"

namespace spending_test {

// The item timings written to the settings.
struct Timing {
  static constexpr float batteryPickUpFlight = 0.1f;  // moveToPickUpPointTime
  static constexpr float batteryBagFlight = 0.1f;     // moveToCharacterBagTime
  static constexpr float batterySpendFlight = 0.2f;   // moveToSpendPointTime
  static constexpr float batteryPickUpDelay = 0.25f;
  static constexpr float batterySpendDelay = 0.5f;
  static constexpr float coinPickUpDelay = 0.1f;
  static constexpr float videoPickUpDelay = 0.3f;
  static constexpr float videoSpendDelay = 0.4f;
  static constexpr int coinValue = 3;
};

using test_files::WriteFile;

inline void RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  Corvo::RegisterCoreContent();
  Brightfold::RegisterSettingsContent();
  Brightfold::RegisterLevelContent();
  Brightfold::RegisterPlayerContent();
  Brightfold::RegisterItemsContent();
  Brightfold::RegisterProductionContent();
  Brightfold::RegisterUpgradesContent();
  Brightfold::RegisterCoinsContent();
  Brightfold::RegisterSpendingContent();
  Brightfold::RegisterBagContent();
}

// A vehicle template: the root carries the vehicle and its animator; "Body" is what the clips move
// (2 units long along z, on the "Vehicle" layer), with its kinematic body, collider and checker.
inline std::string VehicleTemplate(const char* kind, const char* extraFields) {
  return std::string(R"({"layer": "Vehicle", "components": [
      {"type": "Animator", "fields": {"states": [
        {"name": "drive_in", "clip": "test_drive_in", "timeParameter": "animation_progress"},
        {"name": "drive_out", "clip": "test_drive_out", "timeParameter": "animation_progress"}]}},
      {"type": ")") + kind + R"(", "fields": {"animator": {"ref": ""},
        "firstAnimation": {"animationName": "drive_in", "animationTime": 1.0},
        "secondAnimation": {"animationName": "drive_out", "animationTime": 1.0})" + extraFields + R"(}}],
    "children": [{"name": "Body", "layer": "Vehicle", "components": [
        {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
        {"type": "BoxCollider", "fields": {"size": [1, 1, 2]}},
        {"type": "VehicleCollisionChecker", "fields": {"checkCollisionDistance": 1.5,
          "checkCollisionPoint": {"ref": "Body/Front"}, "castHalfSize": [0.4, 0.4, 0.1],
          "checkCollisionLayerMask": ["Vehicle"]}},
        {"type": "VehicleWheelsManager", "fields": {"radius": 0.3, "wheels": [{"ref": "Body/Wheel"}]}}],
      "children": [{"name": "Front", "transform": {"position": [0, 0, 1]}},
                   {"name": "Wheel", "components": [{"type": "MeshFilter", "fields": {"mesh": "cylinder"}}]},
                   {"name": "Roof", "components": [{"type": "MeshFilter", "fields": {"mesh": "cube"}}]}]}]})";
}

class TestContent {
 public:
  static void Load() {
    RegisterTypes();
    const std::filesystem::path dir = Directory();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    WriteFile(dir / "settings/game.asset.json", R"({"type": "GameSettings", "fields": {
      "characterSettings": {"speed": 0, "rotationLerp": 10, "walkToFinishSpeed": 3},
      "consumablesSettings": {"consumables": [
        {"consumableType": "soft_video", "priceValue": 10, "moveToPickUpPointTime": 0.1, "moveToCharacterBagTime": 0.1,
         "moveToSpendPointTime": 0.2, "characterPickUpDelay": 0.3, "characterSpendDelay": 0.4},
        {"consumableType": "soft", "priceValue": 3, "moveToPickUpPointTime": 0.1, "moveToCharacterBagTime": 0.1,
         "moveToSpendPointTime": 0.2, "characterPickUpDelay": 0.1, "characterSpendDelay": 0.1},
        {"consumableType": "battery", "priceValue": 0, "moveToPickUpPointTime": 0.1, "moveToCharacterBagTime": 0.1,
         "moveToSpendPointTime": 0.2, "characterPickUpDelay": 0.25, "characterSpendDelay": 0.5}]},
      "saveSettings": {"saveDelay": 1},
      "levelSettings": {"loopLevelsFromLevel": 1, "levels": ["level1"]}}})");
    WriteFile(dir / "levels/level1.template.json", R"({"components": [{"type": "Level", "fields": {"price": 1}}]})");
    WriteFile(dir / "items/battery.template.json", R"({"components": [{"type": "BatteryConsumable"}]})");
    WriteFile(dir / "items/coin.template.json", R"({"components": [{"type": "SoftCurrencyConsumable"}]})");
    WriteFile(dir / "items/video_coin.template.json", R"({"components": [{"type": "VideoSoftCurrencyConsumable"}]})");
    // Drive in: from 10 units behind the spawn point to it; drive out: from it 10 units on.
    WriteFile(dir / "vehicles/test_drive_in.anim.json", R"({"length": 1, "curves": [{"path": "Body",
      "property": "localPosition", "keys": [{"time": 0, "value": [0, 0, -10]}, {"time": 1, "value": [0, 0, 0]}]}]})");
    WriteFile(dir / "vehicles/test_drive_out.anim.json", R"({"length": 1, "curves": [{"path": "Body",
      "property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 10]}]}]})");
    WriteFile(dir / "vehicles/test_vehicle1.template.json", VehicleTemplate("Vehicle1", ""));
    WriteFile(dir / "vehicles/test_vehicle2.template.json",
              VehicleTemplate("Vehicle2", R"(, "meshes": [
                {"meshFilter": {"ref": "Body/Wheel"}, "meshes": ["cylinder", "sphere", "capsule"]},
                {"meshFilter": {"ref": "Body/Roof"}, "meshes": ["cylinder", "sphere", "capsule"]}])"));
    ASSERT_TRUE(engine::Content::Load(dir.string())) << engine::Content::Database().errors().ToString();
  }

  static void Unload() {
    engine::Content::Unload();
    std::error_code ignored;
    std::filesystem::remove_all(Directory(), ignored);
  }

 private:
  static std::filesystem::path Directory() {
    return std::filesystem::temp_directory_path() / ("brightfold-spending-test-" + test_files::RunId());
  }
};

// A fresh engine with the framework's start-up and a store of its own; one physics step per frame.
class World : public game_test::EngineWorld<50> {
 protected:
  static void SetUpTestSuite() { TestContent::Load(); }
  static void TearDownTestSuite() { TestContent::Unload(); }
};

}  // namespace spending_test
