/*
 * Links three HUD screens through global events instead of direct calls. A click on the start
 * screen requests the pop-up; the pop-up announces its showing and its hiding, and the start
 * screen listens to both to step aside and come back. The folding menu stays out of that exchange:
 * its own flag picks the next animation, and showing the menu resets the flag together with the
 * visuals.
 */
#include "ui/hud/screens.h"

#include "core/events/events.h"
#include "engine/content/field_visitor.h"
#include "engine/tween/ease.h"
#include "ui/buttons/base_button.h"

namespace Brightfold::UI {

using Corvo::Events;
using Corvo::Handler;
using Corvo::Core::Base;
using engine::Ease;

// ---- Start ----------------------------------------------------------------------------------

void Start::OnCreate() {
  CanvasElement::OnCreate();
  if (Corvo::UI::BaseButton* button = settingsPopUpButton.Get())
    button->onClick += Handler(this, &Start::OnShowSettingsPopUpClick);
}

void Start::Subscribe() {
  Events::AfterGenerationPreReset += Handler(this, &Start::Show);
  Events::SettingsPopUpHidden += Handler(this, &Start::Show);
  Events::GameStarted += Handler(this, &Start::Hide);
  Events::SettingsPopUpShown += Handler(this, &Start::Hide);
}

void Start::OnShowSettingsPopUpClick() {
  Events::RequestSettingsPopUp.Call();
  Events::RequestClickSound.Call();
  Events::RequestContiniousRigidVibration.Call();
}

void Start::Fields(engine::FieldVisitor& v, Start& self) { v("settingsPopUpButton", self.settingsPopUpButton); }

// ---- Settings -------------------------------------------------------------------------------

void Settings::OnCreate() {
  CanvasElement::OnCreate();
  // The gear is held as a Base because it is also turned, so its button is looked up on the same
  // object; a gear without one takes no clicks.
  if (Base* gear = settingsButton.Get())
    if (auto* button = gear->Get<Corvo::UI::BaseButton>()) button->onClick += Handler(this, &Settings::OnSettingsClick);
}

void Settings::Subscribe() {
  Events::AfterGenerationReset += Handler(this, &Settings::Show);
  Events::GameStarted += Handler(this, &Settings::Hide);
}

// Sets the folded pose at once, without tweens, so that the flag and the visuals agree and the
// first click after showing unfolds.
void Settings::OnStartShowing() {
  isFolded = true;
  if (Base* panel = holder.Get()) panel->SetRectHeight(holderFoldHeight);
  if (Base* gear = settingsButton.Get()) gear->SetLocalRotationZ(0.f);
  for (auto& entry : buttons)
    if (Base* e = entry.Get()) e->SetScale(0.f);
}

void Settings::OnSettingsClick() {
  // Unfold and Fold flip isFolded when their animation starts, not when it ends, so a click
  // halfway through picks the opposite direction.
  if (isFolded)
    Unfold();
  else
    Fold();
  Events::RequestRigidVibration.Call();
  Events::RequestClickSound.Call();
}

void Settings::Unfold() {
  isFolded = false;
  if (Base* panel = holder.Get()) {
    // Ends a fold that may still be running; otherwise two sequences would drive the same height
    // towards opposite ends.
    panel->KillSequences();
    panel->Sequence({panel->DoRectHeight(holderUnfoldHeight, FoldTime).Ease(Ease::InSine)});
  }
  if (Base* gear = settingsButton.Get()) {
    // Only the turn: the gear's button keeps its own press and release animation.
    gear->KillSequence(GearTurnSequenceId);
    gear->Sequence({gear->RotateLocalZ(180.f, FoldTime).Ease(Ease::InSine)}).Id(GearTurnSequenceId);
  }
  // The slots fill FoldTime, so the last entry finishes with the panel: 3 entries scale for 0.05 s
  // each, starting at 0, 0.05 and 0.1 s. A null entry is skipped but keeps its slot as a gap, and
  // an empty list never reaches the division by n.
  const float n = static_cast<float>(buttons.size());
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    Base* e = buttons[i].Get();
    if (!e) continue;
    e->KillSequences();
    e->Sequence({e->Delay(FoldTime / n * static_cast<float>(i)), e->Scale(1.f, FoldTime / n).Ease(Ease::OutBack)});
  }
}

void Settings::Fold() {
  isFolded = true;
  if (Base* panel = holder.Get()) {
    panel->KillSequences();
    panel->Sequence({panel->DoRectHeight(holderFoldHeight, FoldTime).Ease(Ease::InSine)});
  }
  if (Base* gear = settingsButton.Get()) {
    // Only the turn: the gear's button keeps its own press and release animation.
    gear->KillSequence(GearTurnSequenceId);
    gear->Sequence({gear->RotateLocalZ(0.f, FoldTime).Ease(Ease::InSine)}).Id(GearTurnSequenceId);
  }
  const std::size_t count = buttons.size();
  const float n = static_cast<float>(count);
  for (std::size_t i = 0; i < count; ++i) {
    Base* e = buttons[i].Get();
    if (!e) continue;
    e->KillSequences();
    // As i stays below count, the unsigned count - 1 - i cannot wrap: of 3 entries, entry 2 starts
    // at once and entry 0 waits 0.1 s.
    e->Sequence({e->Delay(FoldTime / n * static_cast<float>(count - 1 - i)), e->Scale(0.f, FoldTime / n).Ease(Ease::InBack)});
  }
}

// isFolded is left out because OnStartShowing sets it.
void Settings::Fields(engine::FieldVisitor& v, Settings& self) {
  v("settingsButton", self.settingsButton);
  v("holder", self.holder);
  v("holderFoldHeight", self.holderFoldHeight);
  v("holderUnfoldHeight", self.holderUnfoldHeight);
  v("buttons", self.buttons);
}

// ---- SettingsPopUp --------------------------------------------------------------------------

void SettingsPopUp::OnCreate() {
  CanvasElement::OnCreate();
  // Must be read before a showing sets the alpha to 0, since this value is the target of every
  // later fade-in.
  if (Base* dimmer = background.Get()) backgroundFade = dimmer->GetFade();
  if (Corvo::UI::BaseButton* button = closeButton.Get()) button->onClick += Handler(this, &SettingsPopUp::OnCloseClicked);
}

void SettingsPopUp::Subscribe() {
  Events::RequestSettingsPopUp += Handler(this, &SettingsPopUp::Show);
  Events::AfterGenerationReset += Handler(this, &SettingsPopUp::Hide);
}

// Alpha and scale are put at their start values first, so a reopened pop-up plays its whole
// entrance again.
void SettingsPopUp::OnStartShowing() {
  if (Base* dimmer = background.Get()) {
    dimmer->SetFade(0.f);
    dimmer->Sequence({dimmer->Fade(backgroundFade, 0.25f).Ease(Ease::InSine)});
  }
  if (Base* window = holder.Get()) {
    window->SetScale(0.f);
    window->Sequence({window->Scale(1.f, 0.3f).Ease(Ease::OutBack)});
  }
  // Raised once the animations have been started, not when they finish, so listeners react while
  // the window is still growing.
  Events::SettingsPopUpShown.Call();
}

// Raised from the hiding hook and not from OnCloseClicked, so that a hide caused by
// AfterGenerationReset is announced too.
void SettingsPopUp::OnStartHiding() { Events::SettingsPopUpHidden.Call(); }

void SettingsPopUp::OnCloseClicked() {
  Hide();
  Events::RequestRigidVibration.Call();
  Events::RequestClickSound.Call();
}

void SettingsPopUp::Fields(engine::FieldVisitor& v, SettingsPopUp& self) {
  v("background", self.background);
  v("holder", self.holder);
  v("closeButton", self.closeButton);
}

}  // namespace Brightfold::UI
