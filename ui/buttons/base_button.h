#pragma once
// The press-animated buttons. A button's own image takes the pointer; `target`, a different
// graphic, is what animates. Pointer down: AnimatePress; pointer up after a press on the button:
// AnimateUnpress; a click (press and release on the button): `onClick`. All timings are seconds
// of real time when the button is on the "UI" layer.
//
//   Shake             a refusal wiggle of the button's own anchored x about its rest x (taken at
//                     the first shake and kept): -20 in 0.05, +20 in 0.1, -20 in 0.1, rest in 0.05,
//                     in-sine, as sequence "shake"; a running shake first jumps to its end.
//   Pulse             the target's scale to `scale` and back to 1 in `scaleTime` each (in-out-sine),
//                     repeated without end, as sequence "pulse".
//   AnimateFadeShow   the target's alpha from 0 to 1 in `showTime` (in-sine) after `delay`.
//   AnimateScaleShow  the target's scale from 0 to 1 in `showTime` with `ease` after `delay`.
// Both shows first stop every sequence of the button and take the pointer away from it until the
// show has ended.
//
//   ButtonPress   the target's anchored position to (0, 0) in 0.1 on press, back to `offset` on
//                 release (linear, sequence "press").
//   ButtonColor   the target's colour to `pressedColor` in 0.2 and back to the colour it had at
//                 creation (linear, sequence "press").
//   ButtonImage   the target image's picture swapped to `pressedImage` and back at once.
//   ButtonScale   the target's scale to 0.8 in 0.1 and back to 1 (linear, sequence "press").
// Each new press or release animation kills the running one where it stands and starts from there.
// When enabled, a button resets its target at once. A button without a target animates nothing.
#include <functional>
#include <memory>
#include <string_view>

#include "core/base/base.h"
#include "core/events/callback_list.h"
#include "core/extensions/cached_value.h"
#include "engine/canvas/pointer_dispatch.h"
#include "engine/math/math.h"
#include "engine/object/object.h"
#include "engine/tween/ease.h"

namespace engine {
class FieldVisitor;
class Image;
class Sprite;
}  // namespace engine

namespace Corvo::UI {

class BaseButton;

// The button's anchored x at the first shake: the rest position of every shake after it.
class ShakeCachedValue final : public Utils::OnceCachedValue<float> {
 public:
  explicit ShakeCachedValue(BaseButton* owner) : button(owner) {}
  BaseButton* button;

 protected:
  float CalculateValue() override;
};

class BaseButton : public Core::Base,
                   public engine::PointerDownListener,
                   public engine::PointerUpListener,
                   public engine::PointerClickListener {
 public:
  // The press animations' sequence (ButtonPress, ButtonColor, ButtonScale).
  static constexpr std::string_view PressSequenceID = "press";
  static constexpr std::string_view ShakeSequenceID = "shake";
  static constexpr std::string_view PulseSequenceID = "pulse";

  engine::Ref<Core::Base> target;
  CallbackList<> onClick;

  // The image on the button's own object (fetched again once destroyed); it takes the pointer.
  [[nodiscard]] engine::Image* image();
  [[nodiscard]] bool IsInteractable();
  void SetIsInteractable(bool interactable);

  void OnPointerDown(engine::PointerEvent& data) override;
  void OnPointerUp(engine::PointerEvent& data) override;
  void OnPointerClick(engine::PointerEvent& data) override;

  void OnCreate() override;
  void OnEnable() override;

  virtual void Shake();
  virtual void Pulse(float scale = 1.1f, float scaleTime = 0.4f);
  virtual void AnimateFadeShow(float delay = 0.f, float showTime = 0.6f);
  virtual void AnimateScaleShow(float delay = 0.f, float showTime = 0.3f, engine::Ease ease = engine::Ease::OutBack);
  virtual void ResetButton() = 0;
  virtual void AnimatePress() = 0;
  virtual void AnimateUnpress() = 0;

  static void Fields(engine::FieldVisitor& v, BaseButton& self);

 protected:
  BaseButton() = default;
  // Stops the button's sequences, takes the pointer away, runs `prepare`, and after `delay` plays
  // `tween`, then gives the pointer back.
  void ShowAnimationUtil(const std::function<void()>& prepare, engine::Tween tween, float delay);
  // Kills "press" where it stands and runs `tween` as the new "press".
  void RunPress(engine::Tween tween);

  engine::Ref<engine::Image> cachedImage;
  std::unique_ptr<ShakeCachedValue> shakeCachedValue;
};

class ButtonPress : public BaseButton {
 public:
  engine::Vector2 offset{0, 0};  // the target's anchored position at rest

  void ResetButton() override;
  void AnimatePress() override;
  void AnimateUnpress() override;
  static void Fields(engine::FieldVisitor& v, ButtonPress& self);
};

class ButtonColor : public BaseButton {
 public:
  engine::Color pressedColor = engine::Color::white();
  engine::Color normalColor = engine::Color::white();  // the target's colour at creation

  void OnCreate() override;
  void ResetButton() override;
  void AnimatePress() override;
  void AnimateUnpress() override;
  static void Fields(engine::FieldVisitor& v, ButtonColor& self);
};

class ButtonImage : public BaseButton {
 public:
  engine::Ref<engine::Sprite> normalImage;
  engine::Ref<engine::Sprite> pressedImage;

  void OnCreate() override;
  void ResetButton() override;
  void AnimatePress() override;
  void AnimateUnpress() override;
  static void Fields(engine::FieldVisitor& v, ButtonImage& self);

 private:
  void ShowPicture(engine::Sprite* picture);
};

class ButtonScale : public BaseButton {
 public:
  void ResetButton() override;
  void AnimatePress() override;
  void AnimateUnpress() override;
};

}  // namespace Corvo::UI
