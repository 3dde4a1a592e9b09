#pragma once
// VehicleChargeIndicator: the charge of the vehicle in the bay, in percent and in lit sticks.
//
// SetProgress(p), p from 0 to 1: the shown value tweens from where it is to p in 0.2 s (sequence
// "p", one at a time), the text reading "{value × 100 rounded half to even}%" at every update. At
// once the colour becomes from→to at p (clamped to 0..1) on every stick; the first stick is always
// on, and stick i of n (i ≥ 1) is on exactly when i / (n − 1) − Epsilon ≤ p.
// AnimateShow pops it in from scale 0 (0.3 s, out-back), AnimateHide shrinks it away (0.4 s,
// in-back), InstantHide sets scale 0; each first kills every running sequence of the indicator.
#include <string>
#include <vector>

#include "core/base/base.h"
#include "engine/content/field_visitor.h"
#include "engine/math/math.h"
#include "engine/object/object.h"

namespace engine {
class ContentCheck;
class Image;
class Text;
}  // namespace engine

namespace Brightfold {

class VehicleChargeIndicator : public Corvo::Core::Base {
 public:
  static constexpr float Epsilon = 0.05f;
  static constexpr const char* ProgressSequenceId = "p";

  engine::Ref<engine::Text> progressText;
  std::vector<engine::Ref<engine::Image>> sticks;
  engine::Color from{1.f, 0.f, 0.f, 1.f};
  engine::Color to{0.f, 1.f, 0.f, 1.f};
  float progress = 0.f;

  void SetProgress(float value);
  void AnimateShow();
  void AnimateHide();
  void InstantHide();

  // "{0}%" of a progress value.
  [[nodiscard]] static std::string FormatPercent(float value);

  static void Fields(engine::FieldVisitor& v, VehicleChargeIndicator& self);
  static void CheckContent(const VehicleChargeIndicator& self, engine::ContentCheck& check);

 private:
  void ShowValue(float value);
};

}  // namespace Brightfold
