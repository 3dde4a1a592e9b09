/*
 * Turns pointer events on a button into a press and release look on its target and a call of
 * onClick, and adds shake, pulse and show animations. The pointer handlers call AnimatePress and
 * AnimateUnpress, which the derived buttons fill in by moving, tinting, scaling or swapping the
 * sprite of the target. Whether the button takes input is held in the raycast flag of its own
 * image, not in a separate field. Enabling the button puts the target back to its rest look
 * through ResetButton.
 */
#include "ui/buttons/base_button.h"

#include "engine/canvas/graphic.h"
#include "engine/content/field_visitor.h"
#include "engine/render/texture.h"

namespace Corvo::UI {

using engine::Ease;

float ShakeCachedValue::CalculateValue() { return button->GetAnchoredPositionX(); }

// The lookup is repeated while nothing is found, and the result can be null, so callers check it;
// a button without an image counts as not interactable.
engine::Image* BaseButton::image() {
  if (!cachedImage) cachedImage = Get<engine::Image>();
  return cachedImage.Get();
}

bool BaseButton::IsInteractable() {
  engine::Image* own = image();
  return own && own->raycastTarget();
}

void BaseButton::SetIsInteractable(bool interactable) {
  if (engine::Image* own = image()) own->SetRaycastTarget(interactable);
}

void BaseButton::OnPointerDown(engine::PointerEvent&) { AnimatePress(); }
void BaseButton::OnPointerUp(engine::PointerEvent&) { AnimateUnpress(); }
void BaseButton::OnPointerClick(engine::PointerEvent&) { onClick.Invoke(); }

void BaseButton::OnCreate() {
  shakeCachedValue = std::make_unique<ShakeCachedValue>(this);
  SetIsInteractable(true);
  // The target's graphic stops taking raycasts so that it cannot catch the pointer in place of the
  // button's own image.
  if (Core::Base* t = target.Get())
    if (auto* graphic = t->Get<engine::Graphic>()) graphic->SetRaycastTarget(false);
}

void BaseButton::OnEnable() { ResetButton(); }

void BaseButton::Shake() {
  const float rest = shakeCachedValue->GetValue();
  KillSequence(ShakeSequenceID, true);
  // From a rest of 50 the button goes to 30, 70, 30 and back to 50 in 0.3; the middle moves cover
  // twice the distance in twice the time, which keeps the pace even.
  Sequence({MoveAnchoredX(rest - 20.f, 0.05f).Ease(Ease::InSine), MoveAnchoredX(rest + 20.f, 0.1f).Ease(Ease::InSine),
            MoveAnchoredX(rest - 20.f, 0.1f).Ease(Ease::InSine), MoveAnchoredX(rest, 0.05f).Ease(Ease::InSine)})
      .Id(ShakeSequenceID);
}

void BaseButton::Pulse(float scale, float scaleTime) {
  KillSequence(PulseSequenceID);
  Core::Base* t = target.Get();
  if (!t) return;
  // The loop has no end of its own and runs until its sequence is killed; finishing at scale 1
  // lets the next round follow without a jump.
  Sequence({t->Scale(scale, scaleTime).Ease(Ease::InOutSine), t->Scale(1.f, scaleTime).Ease(Ease::InOutSine)})
      .Id(PulseSequenceID)
      .Loops(-1, engine::LoopKind::Restart);
}

void BaseButton::AnimateFadeShow(float delay, float showTime) {
  Core::Base* t = target.Get();
  // Without a target a plain delay stands in for the fade, so the button still becomes
  // interactable after delay + showTime.
  ShowAnimationUtil([t] { if (t) t->SetFade(0.f); },
                    t ? t->Fade(1.f, showTime).Ease(Ease::InSine) : Delay(showTime), delay);
}

void BaseButton::AnimateScaleShow(float delay, float showTime, Ease ease) {
  Core::Base* t = target.Get();
  ShowAnimationUtil([t] { if (t) t->SetScale(0.f); },
                    t ? t->Scale(1.f, showTime).Ease(ease) : Delay(showTime), delay);
}

void BaseButton::ShowAnimationUtil(const std::function<void()>& prepare, engine::Tween tween, float delay) {
  // Running sequences are killed before prepare, or they could write over the hidden state it
  // sets. Input then stays off until OnFinish: a delay of 0.2 and a tween of 0.3 give it back
  // after 0.5.
  KillSequences();
  SetIsInteractable(false);
  prepare();
  Sequence({Delay(delay), tween, OnFinish([this] { SetIsInteractable(true); })});
}

void BaseButton::RunPress(engine::Tween tween) {
  // Press and release share one id, so a quick release replaces an unfinished press instead of
  // competing with it for the target.
  KillSequence(PressSequenceID);
  Sequence({tween.Ease(Ease::Linear)}).Id(PressSequenceID);
}

void BaseButton::Fields(engine::FieldVisitor& v, BaseButton& self) { v("target", self.target); }

// ---- ButtonPress ---------------------------------------------------------------------------------

void ButtonPress::ResetButton() {
  if (Core::Base* t = target.Get()) {
    t->SetScale(1.f);
    t->SetAnchoredPosition(offset);
  }
}
void ButtonPress::AnimatePress() {
  // The pressed place is the anchored origin and offset is the rest place: with an offset of (0,
  // 12) the target sinks by 12.
  if (Core::Base* t = target.Get()) RunPress(t->MoveAnchored({0.f, 0.f}, 0.1f));
}
void ButtonPress::AnimateUnpress() {
  if (Core::Base* t = target.Get()) RunPress(t->MoveAnchored(offset, 0.1f));
}
void ButtonPress::Fields(engine::FieldVisitor& v, ButtonPress& self) { v("offset", self.offset); }

// ---- ButtonColor ---------------------------------------------------------------------------------

void ButtonColor::OnCreate() {
  BaseButton::OnCreate();
  // The rest colour is read once, before any press can tint the target; ResetButton and the
  // release both return to it.
  if (Core::Base* t = target.Get()) normalColor = t->GetColor();
}
void ButtonColor::ResetButton() {
  if (Core::Base* t = target.Get()) {
    t->SetScale(1.f);
    t->SetColor(normalColor);
  }
}
void ButtonColor::AnimatePress() {
  if (Core::Base* t = target.Get()) RunPress(t->Color(pressedColor, 0.2f));
}
void ButtonColor::AnimateUnpress() {
  if (Core::Base* t = target.Get()) RunPress(t->Color(normalColor, 0.2f));
}
void ButtonColor::Fields(engine::FieldVisitor& v, ButtonColor& self) { v("pressedColor", self.pressedColor); }

// ---- ButtonImage ---------------------------------------------------------------------------------

void ButtonImage::OnCreate() {
  BaseButton::OnCreate();
  ShowPicture(normalImage.Get());
}
void ButtonImage::ResetButton() { ShowPicture(normalImage.Get()); }
void ButtonImage::AnimatePress() { ShowPicture(pressedImage.Get()); }
void ButtonImage::AnimateUnpress() { ShowPicture(normalImage.Get()); }
void ButtonImage::ShowPicture(engine::Sprite* picture) {
  Core::Base* t = target.Get();
  // The sprite changes at once, with no tween, and a target without an image is left alone.
  if (auto* targetImage = t ? t->Get<engine::Image>() : nullptr) targetImage->SetSprite(picture);
}
void ButtonImage::Fields(engine::FieldVisitor& v, ButtonImage& self) {
  v("normalImage", self.normalImage);
  v("pressedImage", self.pressedImage);
}

// ---- ButtonScale ---------------------------------------------------------------------------------

void ButtonScale::ResetButton() {
  if (Core::Base* t = target.Get()) t->SetScale(1.f);
}
void ButtonScale::AnimatePress() {
  if (Core::Base* t = target.Get()) RunPress(t->Scale(0.8f, 0.1f));
}
void ButtonScale::AnimateUnpress() {
  if (Core::Base* t = target.Get()) RunPress(t->Scale(1.f, 0.1f));
}

}  // namespace Corvo::UI
