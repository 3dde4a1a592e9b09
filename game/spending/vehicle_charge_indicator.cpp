/*
 * Shows a charge value in two ways that move at different speeds: the percentage text glides to
 * the target through a tween, while stick colours and visibility jump there at once. The progress
 * field holds the value last shown and is where the next tween starts. Showing and hiding work on
 * the scale and stop the progress tween too, so a caller that wants both must show first and set
 * progress afterwards.
 */
#include "game/spending/vehicle_charge_indicator.h"

#include <cmath>

#include "engine/canvas/graphic.h"
#include "engine/canvas/text.h"
#include "engine/content/content_registry.h"
#include "engine/object/scene_object.h"
#include "engine/tween/tweens.h"

namespace Brightfold {

namespace {
constexpr float kProgressSeconds = 0.2f;
constexpr float kShowSeconds = 0.3f;
constexpr float kHideSeconds = 0.4f;
}  // namespace

// For example 0.125 gives 12.5 and reads 12%, while 0.375 gives 37.5 and reads 38%.
std::string VehicleChargeIndicator::FormatPercent(float value) {
  // nearbyint rounds halves to even in the default rounding mode.
  return std::to_string(static_cast<long long>(std::nearbyint(value * 100.f))) + "%";
}

void VehicleChargeIndicator::ShowValue(float value) {
  progress = value;
  if (engine::Text* text = progressText.Get()) text->SetText(FormatPercent(value));
}

void VehicleChargeIndicator::SetProgress(float value) {
  // Without this, an unfinished tween and the new one would both write progress.
  KillSequence(ProgressSequenceId);
  Sequence({engine::Tweens::To([this] { return progress; }, [this](float v) { ShowValue(v); }, value,
                               kProgressSeconds)})
      .Id(ProgressSequenceId);

  const engine::Color color = engine::Color::Lerp(from, to, engine::Clamp01(value));
  const std::size_t n = sticks.size();
  if (n == 0) return;
  if (engine::Image* first = sticks[0].Get()) first->SetColor(color);
  for (std::size_t i = 1; i < n; ++i) {
    engine::Image* stick = sticks[i].Get();
    if (!stick) continue;
    stick->SetColor(color);
    // With 5 sticks the thresholds are 0.2, 0.45, 0.7 and 0.95, so 0.5 lights three, counting the
    // first. A single stick never gets here, which avoids dividing by zero.
    const float threshold = static_cast<float>(i) / static_cast<float>(n - 1) - Epsilon;
    stick->sceneObject()->SetActive(threshold <= value);
  }
}

void VehicleChargeIndicator::AnimateShow() {
  KillSequences();
  SetScale(0.f);
  Sequence({Scale(1.f, kShowSeconds).Ease(engine::Ease::OutBack)});
}

void VehicleChargeIndicator::AnimateHide() {
  KillSequences();
  Sequence({Scale(0.f, kHideSeconds).Ease(engine::Ease::InBack)});
}

void VehicleChargeIndicator::InstantHide() {
  KillSequences();
  SetScale(0.f);
}

void VehicleChargeIndicator::Fields(engine::FieldVisitor& v, VehicleChargeIndicator& self) {
  v("progressText", self.progressText);
  v("sticks", self.sticks);
  v("from", self.from);
  v("to", self.to);
}

void VehicleChargeIndicator::CheckContent(const VehicleChargeIndicator& self, engine::ContentCheck& check) {
  if (self.sticks.empty()) check.Error("sticks", "the indicator needs at least one stick");
}

}  // namespace Brightfold
