/*
 * Builds the grid of level buttons once, at creation, and afterwards answers events and clicks.
 * SpawnLevelButtons gets all positions from LevelButtonLayout::For before it makes a button, so a
 * button's place in the layout is also its level index. The click methods look up their manager on
 * each call; those for pause, resume and unlocking hide the panel even when there is none.
 */
#include "devtools/ui/dev_panel.h"

#include <string>

#include "core/events/events.h"
#include "devtools/dev_panel_manager.h"
#include "devtools/ui/dev_panel_level_button.h"
#include "engine/content/content_registry.h"
#include "engine/content/field_visitor.h"
#include "engine/content/template.h"
#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "engine/scene/rect_transform.h"
#include "game/economy/coins/coins_manager.h"
#include "game/guide/idle_guide.h"
#include "game/level/levels_manager.h"

namespace Corvo::DevPanel::UI {

// Places the buttons from the top down, then re-measures them from the bottom. Five buttons, three
// a row, offset (100, 50): x runs -100, 0, 100 and the rows start at y -25 and -75. The last row
// is short, so extra is 50, the height 125, and the rows end up at 100 and 50. Six buttons give
// the same rows and height. With count 0 there are no positions and the height is half a row.
LevelButtonLayout LevelButtonLayout::For(int count, int buttonsInRow, const engine::Vector2& offset) {
  LevelButtonLayout layout;
  // A 0 would divide by zero in the remainder below, and with any value under 1 no row would ever
  // end.
  if (buttonsInRow < 1) buttonsInRow = 1;
  const float x0 = -offset.x * static_cast<float>(buttonsInRow - 1) / 2.f;
  float x = x0, y = -offset.y / 2.f;
  int column = 0;
  for (int k = 0; k < count; ++k) {
    layout.positions.emplace_back(x, y);
    if (column + 1 == buttonsInRow) {
      y -= offset.y;
      x = x0;
      column = 0;
    } else {
      ++column;
      x += offset.x;
    }
  }
  // A last row that is not full has not moved y on: it counts one row more.
  const float extra = count % buttonsInRow != 0 ? offset.y : 0.f;
  // The rows run downwards from y = 0 to y - extra: the height is that extent, and the buttons are
  // measured from the bottom of the scroll view.
  layout.height = extra - y;
  // Needs y as the loop left it: the distance from there, plus extra, is the height above the
  // bottom edge.
  for (engine::Vector2& p : layout.positions) p.y = extra + (p.y - y);
  return layout;
}

void DevPanel::Subscribe() {
  Events::RequestDebugPanelShow += Handler(this, &DevPanel::Show);
  Events::RequestDebugPanelHide += Handler(this, &DevPanel::Hide);
}

void DevPanel::OnCreate() {
  CanvasElement::OnCreate();
  SpawnLevelButtons();
}

void DevPanel::SpawnLevelButtons() {
  const engine::Template* prefab = levelButtonPrefab.Get();
  engine::RectTransform* scrollView = levelButtonScrollView.Get();
  if (!prefab || !scrollView) {
    engine::Log::Error("DevPanel: the level buttons need levelButtonPrefab and levelButtonScrollView; no level "
                       "button is made", sceneObject()->name());
    return;
  }
  // Only reported here; LevelButtonLayout::For does the clamping to 1.
  if (buttonsInRow < 1)
    engine::Log::Error("DevPanel: buttonsInRow is " + std::to_string(buttonsInRow) + "; the buttons are laid out one a row",
                       sceneObject()->name());
  const LevelButtonLayout layout =
      LevelButtonLayout::For(Brightfold::LevelsManager::GetLevelsCount(), buttonsInRow, offset);
  for (std::size_t k = 0; k < layout.positions.size(); ++k) {
    engine::SceneObject* made = prefab->Instantiate(scrollView);
    DevPanelLevelButton* button = made ? made->Get<DevPanelLevelButton>() : nullptr;
    if (!button) {
      engine::Log::Error("DevPanel: the level button template '" + prefab->name() + "' has no DevPanelLevelButton",
                         sceneObject()->name());
      // The copy already hangs under the scroll view, so it is removed at once. Every further copy
      // would come from the same template, hence the return, which also leaves the scroll view's
      // size and position as they were.
      if (made) engine::Object::DestroyNow(made);
      return;
    }
    // Comes before SetAnchoredPosition, which has the last word on where the button stands in the
    // grid.
    button->SetLocalPosition({1, 1, 1});
    button->SetLocalRotation(engine::Quat::identity);
    button->SetAnchoredPosition(layout.positions[k]);
    button->SetLevel(static_cast<int>(k));
    levelButtons.emplace_back(button);
  }
  scrollView->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, layout.height);
  scrollView->SetAnchoredPosition({scrollView->anchoredPosition().x, layout.height});
}

void DevPanel::OnToggleGuide() {
  Brightfold::IdleGuide::SetGuideEnabled(!Brightfold::IdleGuide::IsGuideEnabled());
  // Reads the state back after the switch, so the label shows what the guide now reports.
  if (engine::Text* t = guideLabel.Get()) t->SetText(Brightfold::IdleGuide::IsGuideEnabled() ? "Guide: on" : "Guide: off");
}

void DevPanel::OnStartShowing() {
  if (engine::Text* t = guideLabel.Get()) t->SetText(Brightfold::IdleGuide::IsGuideEnabled() ? "Guide: on" : "Guide: off");
  // Asked anew at each showing, because a generation reset can end a pause without the panel being
  // told.
  const bool paused = DevPanelManager::IsGamePaused();
  if (Core::Base* resume = resumeGameButton.Get()) paused ? resume->Activate() : resume->Deactivate();
  if (Core::Base* pause = pauseGameButton.Get()) paused ? pause->Deactivate() : pause->Activate();
}

void DevPanel::AddCoins(int count) {
  // Does not hide the panel, unlike the operations below, so coins can be added several times in a
  // row.
  if (Brightfold::CoinsManager* coins = Brightfold::CoinsManager::GetInstance()) coins->IncreaseCoinsUtil(count);
}

void DevPanel::OnClose() { Hide(); }

void DevPanel::OnUnlockAllSkins() {
  if (DevPanelManager* manager = DevPanelManager::GetInstance()) manager->UnlockAllSkins();
  Hide();
}

void DevPanel::OnPauseGame() {
  if (DevPanelManager* manager = DevPanelManager::GetInstance()) manager->PauseGame();
  Hide();
}

void DevPanel::OnResumeGame() {
  if (DevPanelManager* manager = DevPanelManager::GetInstance()) manager->ResumeGame();
  Hide();
}

void DevPanel::Fields(engine::FieldVisitor& v, DevPanel& self) {
  v("pauseGameButton", self.pauseGameButton);
  v("resumeGameButton", self.resumeGameButton);
  v("buttonsInRow", self.buttonsInRow);
  v("offset", self.offset);
  v("levelButtonPrefab", self.levelButtonPrefab);
  v("levelButtonScrollView", self.levelButtonScrollView);
  v("guideLabel", self.guideLabel);
}

void DevPanel::CheckContent(const DevPanel& self, engine::ContentCheck& check) {
  if (self.buttonsInRow < 1) check.Error("buttonsInRow", "must be at least 1");
  // Written as a negation so that a NaN spacing is reported too; a test for offset.y <= 0 would
  // let it through.
  if (!(self.offset.y > 0.f)) check.Error("offset", "the row spacing (y) must be above 0: rows run downwards");
  // References are resolved only in a made copy; a template that is already loaded is checked here.
  const engine::Template* prefab = self.levelButtonPrefab.Get();
  if (prefab && !prefab->RootComponentOf<DevPanelLevelButton>())
    check.Error("levelButtonPrefab", "the template '" + prefab->name() + "' has no DevPanelLevelButton on its root");
}

}  // namespace Corvo::DevPanel::UI
