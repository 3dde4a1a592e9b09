#pragma once
#include "engine/math/math.h"

namespace engine {
class RectTransform;
}

// The game's one scene: the content template that holds the managers, the character with its
// rigid body and capsule, the camera rig and the canvas. Levels are instantiated into it by the
// level cycle; the scene itself is loaded once.
namespace Brightfold {

inline constexpr const char* kGameSceneTemplate = "scenes/game.template.json";
inline constexpr const char* kGameSceneName = "Game";

// Instantiates the scene template into the active scene. Logs an error and returns false when the
// loaded content has no such template.
bool BuildGameScene();

// Loads the scene "Game" with the template as its content; the engine reports the scene loaded
// right after, which starts the first reset. False when the template is missing.
bool LoadGameScene();

// The joystick's steering area of the loaded scene ("Game/Canvas/Joystick"), or nullptr.
[[nodiscard]] engine::RectTransform* JoystickArea();
// The centre of a rectangle of a screen-space overlay canvas, in screen pixels.
[[nodiscard]] engine::Vector2 ScreenCentre(const engine::RectTransform& rect);

}  // namespace Brightfold
