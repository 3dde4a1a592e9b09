/*
 * Measures the controls of the live scene, grouped by type in a fixed order. ListTouchTargets runs
 * Collect once per type, each run appending to the same vector, and TouchTargetsJson builds a
 * fresh list on each call.
 */
#include "devtools/touch_targets.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "devtools/ui/dev_panel_action.h"
#include "devtools/ui/dev_panel_level_button.h"
#include "engine/loop/engine.h"
#include "engine/object/scene_object.h"
#include "engine/scene/rect_transform.h"
#include "ui/buttons/base_button.h"
#include "ui/buttons/toogle_buttons.h"

namespace Corvo::DevPanel {

namespace {

template <class T>
void Collect(std::vector<TouchTarget>& out) {
  std::vector<T*> found;
  engine::Engine::Current().FindAll<T>(found, true);
  for (T* control : found) {
    const engine::RectTransform* r = control->sceneObject()->transform()->AsRect();
    // A control without a rect transform has no rectangle to measure and is left out.
    if (!r) continue;
    std::string path = control->sceneObject()->name();
    for (const engine::Transform* p = r->parent(); p; p = p->parent()) path = p->sceneObject()->name() + "/" + path;
    // Its corners as drawn, grown about its centre by its own scale (0 while a menu is folded).
    engine::Vector3 c[4];
    r->GetWorldCorners(c);
    // Using the parent's scale leaves out the control's own: 100 x 40 under a parent scale of 2
    // gives 200 x 80, even while the control itself is at scale 0.
    const engine::Vector3 parent = r->parent() ? r->parent()->lossyScale() : engine::Vector3{1, 1, 1};
    const float width = r->rect().size().x * parent.x, height = r->rect().size().y * parent.y;
    // Corners 0 and 2 are diagonally opposite, so their midpoint is the centre.
    const engine::Vector2 centre{(c[0].x + c[2].x) / 2.f, (c[0].y + c[2].y) / 2.f};
    out.push_back({path, {centre.x - width / 2.f, centre.y - height / 2.f, width, height}});
  }
}

}  // namespace

std::vector<TouchTarget> ListTouchTargets() {
  std::vector<TouchTarget> out;
  Collect<Corvo::UI::BaseButton>(out);
  Collect<Corvo::UI::BaseToogleButton>(out);
  Collect<UI::DevPanelAction>(out);
  Collect<UI::DevPanelLevelButton>(out);
  return out;
}

std::string TouchTargetsJson() {
  nlohmann::json list = nlohmann::json::array();
  for (const TouchTarget& t : ListTouchTargets())
    list.push_back({{"path", t.path}, {"x", t.rect.x}, {"y", t.rect.y}, {"width", t.rect.width}, {"height", t.rect.height}});
  return list.dump();
}

}  // namespace Corvo::DevPanel
