#pragma once
// The start screen, the foldable settings menu and the settings pop-up.
//
//   Start          shows on AfterGenerationPreReset and SettingsPopUpHidden, hides on GameStarted
//                  and SettingsPopUpShown. Its button opens the pop-up: RequestSettingsPopUp,
//                  RequestClickSound, RequestContiniousRigidVibration, in that order.
//   Settings       shows (folded) on AfterGenerationReset, hides on GameStarted. Its gear unfolds
//                  or folds it, then asks for a rigid vibration and a click sound. Unfold: the
//                  panel grows to holderUnfoldHeight and the gear turns to 180 in 0.15 s (in-sine);
//                  with n entries, entry i waits 0.15 / n * i and scales to 1 in 0.15 / n
//                  (out-back). Fold runs back to holderFoldHeight and 0, the last entry first,
//                  each scaling to 0 (in-back).
//   SettingsPopUp  shows on RequestSettingsPopUp, hides on AfterGenerationReset and its close
//                  button. Showing: the dimmer fades from 0 to its own alpha in 0.25 s (in-sine)
//                  and the window scales from 0 to 1 in 0.3 s (out-back), then SettingsPopUpShown;
//                  hiding raises SettingsPopUpHidden at its start and has no animation of its own.
// The buttons are bound at creation: each screen adds its click operation to the onClick list of
// the button named in its fields.
#include <vector>

#include "ui/canvas/canvas_element.h"

namespace engine {
class FieldVisitor;
}

namespace Corvo::UI {
class BaseButton;
}

namespace Brightfold::UI {

class Start : public Corvo::UI::CanvasElement {
 public:
  engine::Ref<Corvo::UI::BaseButton> settingsPopUpButton;  // bound to OnShowSettingsPopUpClick

  void OnCreate() override;
  void Subscribe() override;
  void OnShowSettingsPopUpClick();

  static void Fields(engine::FieldVisitor& v, Start& self);
};

class Settings : public Corvo::UI::CanvasElement {
 public:
  static constexpr float FoldTime = 0.15f;
  static constexpr std::string_view GearTurnSequenceId = "gt";

  engine::Ref<Corvo::Core::Base> settingsButton;  // the gear that turns; its button is bound to OnSettingsClick
  engine::Ref<Corvo::Core::Base> holder;          // the panel that grows
  float holderFoldHeight = 0.f;
  float holderUnfoldHeight = 0.f;
  std::vector<engine::Ref<Corvo::Core::Base>> buttons;  // the entries inside the panel, in order
  bool isFolded = true;

  void OnCreate() override;
  void Subscribe() override;
  void OnStartShowing() override;
  void OnSettingsClick();
  void Unfold();
  void Fold();

  static void Fields(engine::FieldVisitor& v, Settings& self);
};

class SettingsPopUp : public Corvo::UI::CanvasElement {
 public:
  engine::Ref<Corvo::Core::Base> background;  // the dimmer
  engine::Ref<Corvo::Core::Base> holder;      // the window
  engine::Ref<Corvo::UI::BaseButton> closeButton;  // bound to OnCloseClicked
  float backgroundFade = 1.f;  // the dimmer's own alpha, read at creation

  void OnCreate() override;
  void Subscribe() override;
  void OnStartShowing() override;
  void OnStartHiding() override;
  void OnCloseClicked();

  static void Fields(engine::FieldVisitor& v, SettingsPopUp& self);
};

}  // namespace Brightfold::UI
