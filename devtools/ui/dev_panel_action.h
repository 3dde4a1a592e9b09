#pragma once
// DevPanelAction: a plain button of the developer panel that runs one of the panel's click
// operations when clicked (pointer released over it). `panel` is the DevPanel above the button
// when not set.
#include "core/base/base.h"
#include "engine/canvas/pointer_dispatch.h"
#include "engine/object/object.h"

namespace engine {
class FieldVisitor;
}

namespace Corvo::DevPanel::UI {

class DevPanel;

enum class DevPanelOperation { AddCoins, Close, UnlockAllSkins, PauseGame, ResumeGame, ToggleGuide };

class DevPanelAction : public Core::Base, public engine::PointerClickListener {
 public:
  DevPanelOperation operation = DevPanelOperation::Close;
  int count = 0;  // AddCoins: the coins added
  engine::Ref<DevPanel> panel;

  void OnPointerClick(engine::PointerEvent& data) override;

  static void Fields(engine::FieldVisitor& v, DevPanelAction& self);
};

}  // namespace Corvo::DevPanel::UI
