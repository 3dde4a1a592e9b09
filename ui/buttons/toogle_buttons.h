#pragma once
// The two-state toggles. The toggle's own image takes the pointer. When enabled it shows its
// current state at once (AnimateToogleOnForce / Off); on click it calls OnToogle, asks IsToogleOn
// anew and animates to that state.
//
//   ImageToogleButton   the picture of `image` becomes `turnOnSprite` or `turnOffSprite` at once.
//   SimpleToogleButton  a knob sliding on a track: the knob's colour and anchored position and the
//                       track's colour go to the state's values in 0.125 s, in-sine (at once when
//                       forced). Each animation first kills the running one of the same part.
#include "core/base/base.h"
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

class BaseToogleButton : public Core::Base, public engine::PointerClickListener {
 public:
  // The image on the toggle's own object (fetched again once destroyed); it takes the pointer.
  [[nodiscard]] engine::Image* image();

  void OnCreate() override;
  void OnEnable() override;
  void OnPointerClick(engine::PointerEvent& data) override;

  virtual void OnToogle() = 0;
  [[nodiscard]] virtual bool IsToogleOn() = 0;
  virtual void AnimateToogleOnForce() = 0;
  virtual void AnimateToogleOffForce() = 0;
  virtual void AnimateToogleOn() = 0;
  virtual void AnimateToogleOff() = 0;

 protected:
  BaseToogleButton() = default;
  engine::Ref<engine::Image> cachedImage;
};

class ImageToogleButton : public BaseToogleButton {
 public:
  engine::Ref<engine::Image> image;  // the picture that shows the state (may be another object's)
  engine::Ref<engine::Sprite> turnOnSprite;
  engine::Ref<engine::Sprite> turnOffSprite;

  void AnimateToogleOnForce() override { ShowPicture(turnOnSprite.Get()); }
  void AnimateToogleOffForce() override { ShowPicture(turnOffSprite.Get()); }
  void AnimateToogleOn() override { ShowPicture(turnOnSprite.Get()); }
  void AnimateToogleOff() override { ShowPicture(turnOffSprite.Get()); }

  static void Fields(engine::FieldVisitor& v, ImageToogleButton& self);

 protected:
  ImageToogleButton() = default;

 private:
  void ShowPicture(engine::Sprite* picture);
};

class SimpleToogleButton : public BaseToogleButton {
 public:
  static constexpr float AnimationTime = 0.125f;
  static constexpr engine::Ease AnimationEase = engine::Ease::InSine;

  engine::Ref<Core::Base> kob;  // the knob
  engine::Color kobToogleOffColor{0.3019608f, 0.3058824f, 0.3372549f, 1.f};
  engine::Color kobToogleOnColor = engine::Color::white();
  engine::Vector2 kobToogleOffPosition{0, 0};
  engine::Vector2 kobToogleOnPosition{0, 0};
  engine::Ref<Core::Base> holder;  // the track
  engine::Color holderToogleOffColor = engine::Color::white();
  engine::Color holderToogleOnColor{0.3843137f, 0.8392157f, 0.254902f, 1.f};

  void AnimateToogleOnForce() override;
  void AnimateToogleOffForce() override;
  void AnimateToogleOn() override;
  void AnimateToogleOff() override;

  static void Fields(engine::FieldVisitor& v, SimpleToogleButton& self);

 protected:
  SimpleToogleButton() = default;

 private:
  void Animate(const engine::Color& kobColor, const engine::Vector2& kobPosition, const engine::Color& holderColor);
  void Force(const engine::Color& kobColor, const engine::Vector2& kobPosition, const engine::Color& holderColor);
};

}  // namespace Corvo::UI
