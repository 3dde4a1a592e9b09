#pragma once
// DevPanelManager: the developer panel's scene singleton. It opens the panel, jumps to a level and
// pauses the game.
//
//   Every frame, while isDebugPanelActive is set and three or more fingers touch the screen or the
//   D key went down this frame, RequestDebugPanelShow is raised (the panel ignores repeats while
//   shown). A cleared isDebugPanelActive never opens it.
//   SelectLevel(k): the level cycle's selection (LevelsManager::SelectLevel): RequestLevelIncrease,
//   "level" = k, "inclevel" = 0, ResetAvailable, RequestReset; the reset that follows plays level
//   k + 1 (template k).
//   PauseGame: time scale 0, then DebugPanelRequestPause; ResumeGame: time scale 1, then
//   DebugPanelRequestResume. IsGamePaused: the time scale is below 0.1.
//   Every BeforeGenerationReset sets the time scale back to 1, so a pause never survives a level
//   change (the hidden objects stay hidden until a resume).
// At its creation every DevPanelHideable of the active scene, inactive ones included, subscribes
// itself; hideables created later (inside level templates) are not subscribed.
#include <string_view>

#include "core/base/base_singleton.h"

namespace engine {
class FieldVisitor;
}

namespace Corvo::DevPanel {

class DevPanelManager : public Utils::BaseSingleton<DevPanelManager> {
 public:
  static constexpr std::string_view LevelKey = "level";

  bool isDebugPanelActive = true;

  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;

  [[nodiscard]] bool IsNeedToRequestDebugPanelShow() const;
  void SelectLevel(int level);
  [[nodiscard]] static bool IsGamePaused();
  void PauseGame();
  void ResumeGame();
  // The game has no skins: nothing to unlock.
  void UnlockAllSkins() {}
  void InitDebugPanelHideables();

  void OnBeforeGenerationReset();

  static void Fields(engine::FieldVisitor& v, DevPanelManager& self);
};

}  // namespace Corvo::DevPanel
