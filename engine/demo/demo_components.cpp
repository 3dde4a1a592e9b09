/*
 * Reactions that look up the component they drive on their own object at the moment of use, so a
 * missing one is skipped or logged.
 */
#include "engine/demo/demo_components.h"

#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/canvas/graphic.h"
#include "engine/canvas/text.h"
#include "engine/log/log.h"
#include "engine/loop/time.h"

namespace engine::demo {

void FillCycle::OnFrame() {
  auto* image = Get<Image>();
  // The negated test also turns away a NaN period, which `period <= 0` would let through.
  if (!image || !(period > 0.f)) return;
  // Wrapping in double keeps precision as time grows; at time 10 with period 4 the fill is 0.5.
  image->SetFillAmount(static_cast<float>(std::fmod(Time::time(), static_cast<double>(period)) / period));
}

void DemoButton::OnPointerClick(PointerEvent&) {
  ++clicks_;
  auto* source = Get<AudioSource>();
  if (source && source->clip()) source->PlayOneShot(source->clip());
  else Log::Warning("the button has no AudioSource with a clip to play", name());
  if (Text* t = label.Get()) t->SetText(caption + " (" + std::to_string(clicks_) + ")");
  if (onClick) onClick();
}

}  // namespace engine::demo
