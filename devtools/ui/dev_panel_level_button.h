#pragma once
// DevPanelLevelButton: one level of the developer panel. SetLevel(k) keeps the template index k
// and labels the button "Level {k + 1}", the level number that choosing it plays. A click selects
// the level on the manager (SelectLevel(k)) and then raises RequestDebugPanelHide.
#include "core/base/base.h"
#include "engine/canvas/pointer_dispatch.h"
#include "engine/object/object.h"

namespace engine {
class FieldVisitor;
class Text;
}  // namespace engine

namespace Corvo::DevPanel::UI {

class DevPanelLevelButton : public Core::Base, public engine::PointerClickListener {
 public:
  engine::Ref<engine::Text> infoText;
  int level = 0;  // the level's template index, from 0

  void SetLevel(int levelIndex);
  void OnPointerClick(engine::PointerEvent& data) override;

  static void Fields(engine::FieldVisitor& v, DevPanelLevelButton& self);
};

}  // namespace Corvo::DevPanel::UI
