#pragma once
// Endless idle animations that start over whenever the component is enabled (disabling kills
// them, as for every Base).
//
//   FadeInOut      alpha 1 at once, then out to 0 with fadeOutSettings and back to 1 with
//                  fadeInSettings, repeated.
//   MoveLeftRight  anchored x = leftX at once, then to rightX and back in `time` each with `ease`,
//                  repeated.
#include "core/base/base.h"
#include "engine/tween/ease.h"

namespace engine {
class FieldVisitor;
}

namespace Corvo::UI {

class FadeInOut : public Core::Base {
 public:
  struct FadeSettings {
    float time = 0.5f;  // seconds
    engine::Ease ease = engine::Ease::Linear;
    static void Fields(engine::FieldVisitor& v, FadeSettings& self);
  };
  FadeSettings fadeInSettings;
  FadeSettings fadeOutSettings;

  void OnEnable() override;
  virtual void Animate();
  using Core::Base::Fade;
  // This component's alpha to `value` over the settings' time with their ease.
  virtual engine::Tween Fade(const FadeSettings& settings, float value);

  static void Fields(engine::FieldVisitor& v, FadeInOut& self);
};

class MoveLeftRight : public Core::Base {
 public:
  float leftX = 0.f;
  float rightX = 0.f;
  float time = 1.2f;
  engine::Ease ease = engine::Ease::InOutSine;

  void OnEnable() override;
  virtual void Animate();

  static void Fields(engine::FieldVisitor& v, MoveLeftRight& self);
};

}  // namespace Corvo::UI
