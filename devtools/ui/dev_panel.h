#pragma once
// DevPanel: the developer panel's screen. Shows on RequestDebugPanelShow and hides on
// RequestDebugPanelHide (registered in Subscribe, never removed).
//
// At its creation (after the base hook) it makes one DevPanelLevelButton per level of the level
// settings from levelButtonPrefab, under levelButtonScrollView, in rows of buttonsInRow spaced by
// offset (column and row spacing; rows run downwards, so content requires offset.y > 0), each row
// centred on x = 0. The scroll view's height then becomes the rows' extent (half a row above the
// first, and one row more when the last row is not full) and its anchored y that height; the
// buttons' anchored positions are measured from its bottom centre (see LevelButtonLayout).
//
// When it starts showing, the resume button is active and the pause button inactive while the
// game is paused, and the other way round otherwise.
//
// Click operations (bound by DevPanelAction on the panel's buttons): AddCoins(count) increases the
// balance with notification; OnClose hides; OnUnlockAllSkins, OnPauseGame and OnResumeGame run the
// manager's operation, then hide. OnToggleGuide switches the idle player's guide arrow off or on
// and writes "Guide: on" / "Guide: off" into `guideLabel` (also each time the panel shows).
#include <vector>

#include "engine/math/math.h"
#include "engine/canvas/text.h"
#include "engine/object/object.h"
#include "ui/canvas/canvas_element.h"

namespace engine {
class ContentCheck;
class FieldVisitor;
class RectTransform;
class Template;
}  // namespace engine

namespace Corvo::DevPanel::UI {

class DevPanelLevelButton;

// Where the level buttons go: anchored positions in creation order and the scroll view's height.
struct LevelButtonLayout {
  std::vector<engine::Vector2> positions;
  float height = 0.f;

  // The panel's arithmetic for `count` buttons in rows of `buttonsInRow` (1 or more).
  [[nodiscard]] static LevelButtonLayout For(int count, int buttonsInRow, const engine::Vector2& offset);
};

class DevPanel : public Corvo::UI::CanvasElement {
 public:
  engine::Ref<Core::Base> pauseGameButton;
  engine::Ref<Core::Base> resumeGameButton;
  int buttonsInRow = 3;
  engine::Vector2 offset{0, 0};
  engine::Ref<engine::Template> levelButtonPrefab;
  engine::Ref<engine::RectTransform> levelButtonScrollView;
  engine::Ref<engine::Text> guideLabel;

  void Subscribe() override;
  void OnCreate() override;
  void OnStartShowing() override;

  void AddCoins(int count);
  void OnClose();
  void OnUnlockAllSkins();
  void OnPauseGame();
  void OnResumeGame();
  void OnToggleGuide();

  [[nodiscard]] const std::vector<engine::Ref<DevPanelLevelButton>>& LevelButtons() const { return levelButtons; }

  static void Fields(engine::FieldVisitor& v, DevPanel& self);
  static void CheckContent(const DevPanel& self, engine::ContentCheck& check);

 private:
  void SpawnLevelButtons();

  std::vector<engine::Ref<DevPanelLevelButton>> levelButtons;
};

}  // namespace Corvo::DevPanel::UI
