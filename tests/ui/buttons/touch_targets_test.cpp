// Every button and switch of the game's screens is a finger wide: on a phone 390 CSS px wide the
// 1080 units of the canvas's width are 390 px, so 44 px (the least a thumb hits reliably) are
// 44 x 1080 / 390 = 122 units. What takes the pointer is the control's own rectangle (its image),
// which may be larger than its picture. Checked on the game's scene, hidden screens included, with
// the developer panel's level buttons made and the upgrade panels in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/ui/dev_panel_action.h"
#include "devtools/ui/dev_panel_level_button.h"
#include "engine/scene/rect_transform.h"
#include "support/game_fixture.h"
#include "ui/buttons/base_button.h"
#include "ui/buttons/toogle_buttons.h"

namespace {

constexpr float kLeast = 44.f * 1080.f / 390.f;

class TouchTargets : public game_test::GameFixture {};

TEST_F(TouchTargets, EveryButtonAndSwitchIsAtLeast44CssPixelsOnA390PixelPhone) {
  StartRun();
  Step();
  std::vector<engine::Component*> controls;
  auto collect = [&]<class T>(T*) {
    std::vector<T*> found;
    Engine().FindAll<T>(found, true);
    for (T* t : found) controls.push_back(t);
  };
  collect(static_cast<Corvo::UI::BaseButton*>(nullptr));
  collect(static_cast<Corvo::UI::BaseToogleButton*>(nullptr));
  collect(static_cast<Corvo::DevPanel::UI::DevPanelAction*>(nullptr));
  collect(static_cast<Corvo::DevPanel::UI::DevPanelLevelButton*>(nullptr));
  ASSERT_GE(controls.size(), 20u) << "the start, settings, pop-up, upgrade and developer panel controls";
  const float canvasScale = Find("Game/Canvas")->transform()->localScale().x;
  for (engine::Component* c : controls) {
    const engine::RectTransform* r = c->sceneObject()->transform()->AsRect();
    ASSERT_NE(r, nullptr) << c->sceneObject()->name();
    // At full size: the settings menu's entries grow from scale 0 as it unfolds.
    const engine::Vector3 scale = r->parent() ? r->parent()->lossyScale() : engine::Vector3{1, 1, 1};
    const float w = r->rect().size().x * scale.x / canvasScale, h = r->rect().size().y * scale.y / canvasScale;
    std::string path = c->sceneObject()->name();
    for (const engine::Transform* p = r->parent(); p; p = p->parent()) path = p->sceneObject()->name() + "/" + path;
    EXPECT_GE(w, kLeast) << path << " is " << w << " x " << h << " units";
    EXPECT_GE(h, kLeast) << path << " is " << w << " x " << h << " units";
  }
}

}  // namespace
