/*
 * Drives a toggle from two virtual answers: OnToogle changes the setting and IsToogleOn reports
 * it. The base class keeps no on/off flag, so enabling and clicking both ask anew and then pick
 * one of four animation hooks. The image variant swaps a sprite in all four, while the simple one
 * either sets or tweens two independent parts.
 */
#include "ui/buttons/toogle_buttons.h"

#include "engine/canvas/graphic.h"
#include "engine/content/field_visitor.h"
#include "engine/render/texture.h"

namespace Corvo::UI {

engine::Image* BaseToogleButton::image() {
  if (!cachedImage) cachedImage = Get<engine::Image>();
  return cachedImage.Get();
}

void BaseToogleButton::OnCreate() {
  if (engine::Image* own = image()) own->SetRaycastTarget(true);
}

void BaseToogleButton::OnEnable() {
  // Runs at each enabling, so a setting changed while the toggle was disabled shows correctly
  // without an animation.
  if (IsToogleOn()) AnimateToogleOnForce();
  else AnimateToogleOffForce();
}

void BaseToogleButton::OnPointerClick(engine::PointerEvent&) {
  // The flip must come before the question, or the toggle would animate to the old state. If the
  // flip changes nothing, the unchanged state is animated again.
  OnToogle();
  if (IsToogleOn()) AnimateToogleOn();
  else AnimateToogleOff();
}

void ImageToogleButton::ShowPicture(engine::Sprite* picture) {
  // Here `image` is this class's field, which hides the base method image(); the pointer still
  // goes to the base's own image.
  if (engine::Image* shown = image.Get()) shown->SetSprite(picture);
}

void ImageToogleButton::Fields(engine::FieldVisitor& v, ImageToogleButton& self) {
  v("image", self.image);
  v("turnOnSprite", self.turnOnSprite);
  v("turnOffSprite", self.turnOffSprite);
}

void SimpleToogleButton::AnimateToogleOnForce() { Force(kobToogleOnColor, kobToogleOnPosition, holderToogleOnColor); }
void SimpleToogleButton::AnimateToogleOffForce() { Force(kobToogleOffColor, kobToogleOffPosition, holderToogleOffColor); }
void SimpleToogleButton::AnimateToogleOn() { Animate(kobToogleOnColor, kobToogleOnPosition, holderToogleOnColor); }
void SimpleToogleButton::AnimateToogleOff() { Animate(kobToogleOffColor, kobToogleOffPosition, holderToogleOffColor); }

void SimpleToogleButton::Animate(const engine::Color& kobColor, const engine::Vector2& kobPosition,
                                 const engine::Color& holderColor) {
  if (Core::Base* k = kob.Get()) {
    // Killed once, ahead of both new sequences: a kill between them would stop the colour just
    // started. It ends every sequence on this object, not only the toggle's.
    k->KillSequences();
    k->Sequence({k->Color(kobColor, AnimationTime).Ease(AnimationEase)});
    // A second sequence, so that colour and movement run together; steps listed in one sequence
    // run one after the other.
    k->Sequence({k->MoveAnchored(kobPosition, AnimationTime).Ease(AnimationEase)});
  }
  if (Core::Base* h = holder.Get()) {
    h->KillSequences();
    h->Sequence({h->Color(holderColor, AnimationTime).Ease(AnimationEase)});
  }
}

void SimpleToogleButton::Force(const engine::Color& kobColor, const engine::Vector2& kobPosition,
                               const engine::Color& holderColor) {
  if (Core::Base* k = kob.Get()) {
    // A tween left running would overwrite the values set below on its next step.
    k->KillSequences();
    k->SetColor(kobColor);
    k->SetAnchoredPosition(kobPosition);
  }
  if (Core::Base* h = holder.Get()) {
    h->KillSequences();
    h->SetColor(holderColor);
  }
}

void SimpleToogleButton::Fields(engine::FieldVisitor& v, SimpleToogleButton& self) {
  v("kob", self.kob);
  v("kobToogleOffColor", self.kobToogleOffColor);
  v("kobToogleOnColor", self.kobToogleOnColor);
  v("kobToogleOffPosition", self.kobToogleOffPosition);
  v("kobToogleOnPosition", self.kobToogleOnPosition);
  v("holder", self.holder);
  v("holderToogleOffColor", self.holderToogleOffColor);
  v("holderToogleOnColor", self.holderToogleOnColor);
}

}  // namespace Corvo::UI
