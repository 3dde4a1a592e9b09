#pragma once
// A small content directory for the player and camera tests: the game settings (one level
// template), the camera settings and the registrations they need, written to a temporary
// directory and loaded once per test program. Tests change the loaded settings in place where a
// case needs other values and call Restore() to put the written values back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

#include "support/test_files.h"
#include "camera/camera_content.h"
#include "core/bootstrap/core_content.h"
#include "core/bootstrap/scriptable_manager.h"
#include "engine/content/content.h"
#include "engine/log/log.h"
#include "game/player/player_content.h"
#include "game/settings/game_settings.h"
#include "game/settings/main_camera_settings.h"
#include "game/settings/settings_content.h"

namespace player_test {

// The values written to the settings assets.
struct Written {
  static constexpr float speed = 4.f;
  static constexpr float rotationLerp = 10.f;
  static constexpr float walkToFinishSpeed = 3.f;
  static constexpr float flyInSpeed = 10.f;
  static constexpr float flyOutSpeed = 20.f;
  static constexpr float flyDelay = 1.f;
};

using test_files::WriteFile;

class TestContent {
 public:
  static void Load() {
    Corvo::RegisterCoreContent();
    Brightfold::RegisterSettingsContent();
    Brightfold::RegisterCameraContent();
    Brightfold::RegisterPlayerContent();
    const std::filesystem::path dir = Directory();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    WriteFile(dir / "settings/game.asset.json", R"({"type": "GameSettings", "fields": {
      "characterSettings": {"speed": 4, "rotationLerp": 10, "additionalForwardRotation": 0, "walkToFinishSpeed": 3},
      "saveSettings": {"saveDelay": 1},
      "levelSettings": {"loopLevelsFromLevel": 1, "levels": ["level1"]}}})");
    WriteFile(dir / "settings/camera.asset.json", R"({"type": "MainCameraSettings", "fields": {
      "cameraFlyInSpeed": 10, "cameraFlyOutSpeed": 20, "cameraFlyDelay": 1}})");
    WriteFile(dir / "levels/level1.template.json", R"({"components": [{"type": "Level", "fields": {"price": 1}}],
      "children": [{"name": "Spawn", "transform": {"position": [2, 0, 4], "rotation": [0, 90, 0]},
                    "components": [{"type": "PlayerSpawnPoint"}]}]})");
    // The character, its manager and the camera rig as a scene template builds them.
    WriteFile(dir / "scene/player_and_camera.template.json", R"({"children": [
      {"name": "Character", "components": [
        {"type": "CapsuleCollider", "fields": {"center": [0, 1, 0]}},
        {"type": "Rigidbody", "fields": {"useGravity": false, "constraints": ["FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"]}},
        {"type": "Animator"},
        {"type": "Character", "fields": {"animator": {"ref": "Character"}}}]},
      {"name": "PlayerManager", "components": [{"type": "PlayerManager", "fields": {"character": {"ref": "Character"}}}]},
      {"name": "CameraRig", "components": [
        {"type": "CameraFollower", "fields": {"target": {"ref": "Character"}, "updateType": "Late", "useLerp": true, "lerp": [5, 5, 5]}}],
       "children": [{"name": "CameraFly", "components": [{"type": "CameraFly"}], "children": [
         {"name": "MainCamera", "transform": {"position": [0, 12, -10], "rotation": [45, 0, 0]},
          "components": [{"type": "Camera"}, {"type": "MainCamera", "fields": {"updateType": "Fixed"}}]}]}]}]})");
    ASSERT_TRUE(engine::Content::Load(dir.string())) << engine::Content::Database().errors().ToString();
  }

  static void Unload() {
    engine::Content::Unload();
    std::error_code ignored;
    std::filesystem::remove_all(Directory(), ignored);
  }

  // The loaded assets (the registry of settings assets hands out these same objects).
  static Brightfold::GameSettings& Game() { return engine::Content::GetSettings<Brightfold::GameSettings>(); }
  static Brightfold::MainCameraSettings& Camera() {
    return engine::Content::GetSettings<Brightfold::MainCameraSettings>();
  }

  // Puts back the written values a test may have changed.
  static void Restore() {
    auto& c = Game().characterSettings;
    c.speed = Written::speed;
    c.rotationLerp = Written::rotationLerp;
    c.additionalForwardRotation = 0.f;
    c.walkToFinishSpeed = Written::walkToFinishSpeed;
    auto& cam = Camera();
    cam.cameraFlyInSpeed = Written::flyInSpeed;
    cam.cameraFlyOutSpeed = Written::flyOutSpeed;
    cam.cameraFlyDelay = Written::flyDelay;
    cam.cameraFlyInEase = engine::Ease::Linear;
    cam.cameraFlyOutEase = engine::Ease::Linear;
  }

 private:
  static std::filesystem::path Directory() {
    return std::filesystem::temp_directory_path() / ("brightfold-player-test-" + test_files::RunId());
  }
};

// A fixture on this content, loaded once per suite.
class ContentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TestContent::Load(); }
  static void TearDownTestSuite() { TestContent::Unload(); }
};

// The same, each case starting on an empty log and the written settings.
class RestoredContentTest : public ContentTest {
 protected:
  void SetUp() override {
    engine::Log::Clear();
    TestContent::Restore();
  }
};

}  // namespace player_test
