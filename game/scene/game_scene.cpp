/*
 * Builds the game scene from its content template and finds the joystick's rectangle in it by
 * object names, so renaming those objects in the template makes JoystickArea return nullptr.
 */
#include "game/scene/game_scene.h"

#include "engine/content/content.h"
#include "engine/content/template.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/object/scene_object.h"
#include "engine/scene/rect_transform.h"

namespace Brightfold {

bool BuildGameScene() {
  engine::Template* scene = engine::Content::IsLoaded() ? engine::Content::GetTemplate(kGameSceneTemplate) : nullptr;
  if (!scene) {
    engine::Log::Error("the game scene template is not in the loaded content", kGameSceneTemplate);
    return false;
  }
  scene->Instantiate();
  return true;
}

bool LoadGameScene() {
  bool built = false;
  // The callback writes to built by reference, so the result depends on LoadScene running it
  // before returning.
  engine::Engine::Current().LoadScene(kGameSceneName, [&] { built = BuildGameScene(); });
  return built;
}

engine::RectTransform* JoystickArea() {
  engine::SceneObject* game = engine::Engine::Current().activeScene().FindRoot("Game");
  engine::Transform* t = game ? game->transform()->Find("Canvas/Joystick") : nullptr;
  return t ? t->AsRect() : nullptr;
}

engine::Vector2 ScreenCentre(const engine::RectTransform& rect) {
  engine::Vector3 c[4];
  rect.GetWorldCorners(c);
  // Averages two opposite corners: (100, 50) and (300, 250) give (200, 150).
  return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

}  // namespace Brightfold
