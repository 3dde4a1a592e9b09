// The settings assets: per-kind lookups, authoring corrections and operations, the content rules
// `brightfold validate` applies, and the game's layers at every engine start.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/bootstrap/core_content.h"
#include "engine/content/content.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "game/level/flow_world.h"
#include "game/settings/color_settings.h"
#include "game/settings/game_layers.h"
#include "game/settings/game_settings.h"
#include "game/settings/main_camera_settings.h"

namespace {

using Brightfold::ColorSettings;
using Brightfold::ConsumableInfo;
using Brightfold::ConsumableType;
using Brightfold::GameSettings;
using flow_test::TempDir;

// Leaves name unset, so the authoring test can see Validate fill it in.
ConsumableInfo Info(ConsumableType type, int price) {
  ConsumableInfo info;
  info.consumableType = type;
  info.priceValue = price;
  return info;
}

TEST(ConsumablesSettings, GetInfoByTypeGivesTheFirstEntryOfTheKindOrFailsWithItsMessage) {
  Brightfold::ConsumablesSettings s;
  // The two soft entries differ only in price, so an answer of 1 and not 2 shows that the first
  // one wins.
  s.consumables = {Info(ConsumableType::soft, 1), Info(ConsumableType::soft_video, 10), Info(ConsumableType::soft, 2)};
  EXPECT_EQ(s.GetInfoByType(ConsumableType::soft).priceValue, 1);
  EXPECT_EQ(s.GetInfoByType(ConsumableType::soft_video).priceValue, 10);
  try {
    (void)s.GetInfoByType(ConsumableType::battery);
    // FAIL records the failure and returns from the test, so the catch below is reached only by an
    // exception from the lookup itself.
    FAIL() << "no battery entry, yet an answer";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "No consumable with type battery found in GameSettings.");
  }
}

TEST(GameSettingsAuthoring, ValidateRaisesTheLoopStartToOneAndNamesTheConsumables) {
  // Values below 1 are raised to 1 and others are kept. Validate sets no upper limit here: 3 stays
  // although the test adds no levels. The limit by level count belongs to the content rules tested
  // further down.
  for (const auto& [given, kept] : std::vector<std::pair<int, int>>{{0, 1}, {-5, 1}, {1, 1}, {3, 3}}) {
    GameSettings s;
    s.levelSettings.loopLevelsFromLevel = given;
    s.consumablesSettings.consumables = {Info(ConsumableType::battery, 0), Info(ConsumableType::soft_video, 1)};
    s.Validate();
    EXPECT_EQ(s.levelSettings.loopLevelsFromLevel, kept) << "given " << given;
    EXPECT_EQ(s.consumablesSettings.consumables[0].name, "battery");
    EXPECT_EQ(s.consumablesSettings.consumables[1].name, "soft_video");
  }
}

TEST(ColorSettingsAuthoring, TheCursorStaysInsideThePaletteAndEntriesGoToAndFromTheMaterial) {
  engine::Engine engine;
  auto material = std::make_unique<engine::Material>("ground");
  ColorSettings s;
  // The settings hold a plain pointer and the test owns the material, which is declared first and
  // so outlives them.
  s.material = material.get();
  // Each entry is a main and a shadow colour using one channel of its own, 1 for main and 0.5 for
  // shadow, so reading a single channel tells which entry was applied.
  s.colors = {{{1, 0, 0, 1}, {0.5f, 0, 0, 1}}, {{0, 1, 0, 1}, {0, 0.5f, 0, 1}}, {{0, 0, 1, 1}, {0, 0, 0.5f, 1}}};
  s.selectIndex = 2;
  // At the last entry the cursor stays at 2 instead of wrapping round, but the entry is still
  // written to the material, which had not received it before.
  s.SelectNext();
  EXPECT_EQ(s.selectIndex, 2);
  EXPECT_EQ(material->GetColor("_Color").b, 1.f);
  EXPECT_EQ(material->GetColor("_ShadowColor").b, 0.5f);
  s.selectIndex = 0;
  s.SelectPrevious();
  EXPECT_EQ(s.selectIndex, 0);
  EXPECT_EQ(material->GetColor("_Color").r, 1.f);
  s.SelectNext();
  EXPECT_EQ(s.selectIndex, 1);
  EXPECT_EQ(material->GetColor("_Color").g, 1.f);

  material->SetColor("_Color", {0.2f, 0.3f, 0.4f, 1});
  material->SetColor("_ShadowColor", {0.1f, 0.1f, 0.1f, 1});
  // Overwrites the selected entry, index 1, with both colours of the material. SaveColor below
  // appends instead, so the palette grows from three entries to four and the new one is at index
  // 3.
  s.SaveColorAtIndex();
  EXPECT_EQ(s.colors[1].main.b, 0.4f);
  EXPECT_EQ(s.colors[1].shadow.r, 0.1f);
  s.SaveColor();
  ASSERT_EQ(s.colors.size(), 4u);
  EXPECT_EQ(s.colors[3].main.g, 0.3f);

  ColorSettings empty;  // no palette, no material: nothing to do, nothing breaks
  empty.SelectNext();
  empty.SelectPrevious();
  empty.SaveColor();
  EXPECT_EQ(empty.selectIndex, 0);
}

// The camera state machine belongs to the camera room; authoring finds it by its content type.
class StubStateMachineCamera : public Corvo::Core::Base {};

TEST(MainCameraSettingsAuthoring, SaveIfNeededCapturesTheSceneCameraAndClearsTheSwitch) {
  // The lookup depends on the name registered here, not on the name of the C++ class, so the stub
  // can stand in for the real component.
  engine::ContentRegistry::RegisterComponent<StubStateMachineCamera>("StateMachineCamera", "Base");
  engine::Engine engine;
  // Created before the real camera, so a search that simply took the first camera would be caught
  // by the assertion below.
  engine::SceneObject::Create("Decoy")->Add<engine::Camera>();  // a camera, but no state machine
  engine::SceneObject* rig = engine::SceneObject::Create("Rig");
  engine::SceneObject* holder = engine::SceneObject::Create("Main", rig->transform());
  holder->Add<StubStateMachineCamera>();
  auto* camera = holder->Add<engine::Camera>();
  camera->SetFieldOfView(42.f);
  // Position and angles are set relative to Rig, and the settings capture these local values.
  holder->transform()->SetLocalPosition({0, 12, -9});
  holder->transform()->SetLocalEulerAngles({40, 0, 0});
  ASSERT_EQ(Brightfold::MainCameraSettings::FindMainCamera(), camera);

  Brightfold::MainCameraSettings s;
  // Only a state with this switch on is captured. Validate turns it off afterwards, so a later
  // Validate does not overwrite the stored values with wherever the camera then stands.
  s.stateGame.saveState = true;
  s.stateLose.fov = 70.f;  // not marked: untouched
  s.Validate();
  EXPECT_FALSE(s.stateGame.saveState);
  EXPECT_FLOAT_EQ(s.stateGame.fov, 42.f);
  EXPECT_FLOAT_EQ(s.stateGame.localPosition.y, 12.f);
  EXPECT_NEAR(s.stateGame.localRotation.x, 40.f, 1e-3f);
  EXPECT_FLOAT_EQ(s.stateLose.fov, 70.f);
  EXPECT_FLOAT_EQ(s.stateStart.fov, 0.f);
}

// Content rules: each bad value is rejected with a message naming its field.
TEST(SettingsContentRules, ValidateNamesTheFieldOfEveryValueTheGameCannotRunWith) {
  flow_test::RegisterTestTypes();
  TempDir dir;
  dir.Write("levels/good.template.json", R"({"components": [{"type": "Level", "fields": {"price": 10}}]})");
  // The price is valid and only the place of the Level component is wrong, so this file causes one
  // error, reported against the settings asset that lists it.
  dir.Write("levels/rootless.template.json", R"({"children": [{"components": [{"type": "Level", "fields": {"price": 10}}]}]})");
  // Several bad values share one asset to show that checking goes on after the first. The loop
  // start of 3 is too high because two levels are listed; rootless counts towards that limit even
  // though it is rejected itself.
  dir.Write("settings/game.asset.json", R"({"type": "GameSettings", "fields": {
    "characterSettings": {"walkToFinishSpeed": 0}, "saveSettings": {"saveDelay": -1},
    "levelSettings": {"loopLevelsFromLevel": 3, "levels": ["good", "rootless"]}}})");
  // Zero and a negative number are both refused as speeds, while the delay of 1 is valid and must
  // cause no error.
  dir.Write("settings/camera.asset.json", R"({"type": "MainCameraSettings", "fields": {
    "cameraFlyInSpeed": 0, "cameraFlyOutSpeed": -2, "cameraFlyDelay": 1}})");
  dir.Write("settings/colors.asset.json", R"({"type": "ColorSettings", "fields": {"colors": []}})");
  // The settings do not list this level, yet its missing price is reported, so the price rule
  // covers templates that no settings asset refers to.
  dir.Write("levels/free.template.json", R"({"components": [{"type": "Level"}]})");
  engine::ContentDatabase db;
  EXPECT_FALSE(db.Load(dir.path().string()));
  const std::vector<std::string> expected = {
      "game.asset.json: /fields/levelSettings/loopLevelsFromLevel: loopLevelsFromLevel is 3: it must be a level number "
      "from 1 to 2",
      "game.asset.json: /fields/levelSettings/levels/1: level template 'rootless' has no Level component at its root",
      "game.asset.json: /fields/characterSettings/walkToFinishSpeed: walkToFinishSpeed must be above 0",
      "game.asset.json: /fields/saveSettings/saveDelay: saveDelay must not be negative",
      "camera.asset.json: /fields/cameraFlyInSpeed: cameraFlyInSpeed must be above 0",
      "camera.asset.json: /fields/cameraFlyOutSpeed: cameraFlyOutSpeed must be above 0",
      "colors.asset.json: /fields/colors: the ground palette is empty",
      "free.template.json: /components/0/fields/price: must be above 0",
  };
  for (const std::string& e : expected) {
    // The first colon ends the file name, and skipping two characters drops the colon and the
    // space. "colors.asset.json: /fields/colors: the ground palette is empty" splits into
    // "colors.asset.json" and "/fields/colors: the ground palette is empty"; later colons stay in
    // the second part.
    const std::string file = e.substr(0, e.find(':'));
    const std::string rest = e.substr(e.find(':') + 2);
    EXPECT_TRUE(db.errors().Contains({file, rest})) << "missing: " << e << "\n" << db.errors().ToString();
  }
  // The loop above only finds missing errors. Comparing the counts also catches extra ones, such
  // as a complaint about the good level.
  EXPECT_EQ(db.errors().size(), expected.size()) << db.errors().ToString();
}

TEST(GameLayers, NamedAndSetAtEveryEngineStartAndBeforeContentResolvesThem) {
  flow_test::RegisterTestTypes();  // installs the layers
  EXPECT_EQ(Brightfold::GameLayers::Vehicle.GetLayer(), 8);
  // The mask is the bit at the layer's index, 1 << 8 = 256, and must not be confused with the
  // index 8 itself.
  EXPECT_EQ(Brightfold::GameLayers::Vehicle.GetLayerMask(), 1 << 8);
  EXPECT_EQ(Brightfold::GameLayers::Vehicle.GetLayerName(), "Vehicle");
  // The second round shows that the layers are set again after a reset, and not just once per
  // process.
  for (int run = 0; run < 2; ++run) {
    engine::Engine engine;  // resets layer names and physics settings, then the hooks run
    EXPECT_EQ(engine::Layers::NameToLayer("Vehicle"), 8) << "run " << run;
    EXPECT_EQ(engine::Layers::NameToLayer("Player"), 9) << "run " << run;
    EXPECT_EQ(engine::Layers::NameToLayer("UI"), 5);
    // Only the pair of Vehicle and Player ignores each other. Two vehicles still collide, and so
    // do layer 0 and the player.
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(8, 9)) << "run " << run;
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(8, 8));
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(0, 9));
  }
  // Content loaded after ApplyGameLayers resolves the names.
  Brightfold::ApplyGameLayers();
  TempDir dir;
  dir.Write("car.template.json", R"({"layer": "Vehicle", "children": [{"name": "Driver", "layer": "Player"}]})");
  engine::ContentDatabase db;
  EXPECT_TRUE(db.Load(dir.path().string())) << db.errors().ToString();
  // A loaded node holds the layer as a number, so the names must be defined before Load runs. The
  // child's own layer is resolved separately from its parent's.
  EXPECT_EQ(db.GetTemplate("car")->root().layer, 8);
  EXPECT_EQ(db.GetTemplate("car")->root().children[0].layer, 9);
}

}  // namespace
