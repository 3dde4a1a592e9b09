/*
 * Runs two endless loops, one on alpha and one on anchored x. Enabling calls Animate, which kills
 * the old loop, jumps to the starting value and builds a new sequence.
 */
#include "ui/overlays/idle_animations.h"

#include "engine/content/field_visitor.h"

namespace Corvo::UI {

void FadeInOut::FadeSettings::Fields(engine::FieldVisitor& v, FadeSettings& self) {
  v("time", self.time);
  v("ease", self.ease);
}

void FadeInOut::OnEnable() { Animate(); }

void FadeInOut::Animate() {
  KillSequences();
  SetFade(1.f);
  // The cycle ends at alpha 1, where it began, so restarting it makes no visible jump.
  Sequence({Fade(fadeOutSettings, 0.f), Fade(fadeInSettings, 1.f)}).Loops(-1, engine::LoopKind::Restart);
}

// Hands over to the inherited Fade(value, time), which the header's using declaration keeps
// visible beside this overload.
engine::Tween FadeInOut::Fade(const FadeSettings& settings, float value) {
  return Fade(value, settings.time).Ease(settings.ease);
}

void FadeInOut::Fields(engine::FieldVisitor& v, FadeInOut& self) {
  v("fadeInSettings", self.fadeInSettings);
  v("fadeOutSettings", self.fadeOutSettings);
}

void MoveLeftRight::OnEnable() { Animate(); }

void MoveLeftRight::Animate() {
  KillSequences();
  SetAnchoredPositionX(leftX);
  // With the default 1.2 s per leg, a full cycle takes 2.4 s.
  Sequence({MoveAnchoredX(rightX, time).Ease(ease), MoveAnchoredX(leftX, time).Ease(ease)})
      .Loops(-1, engine::LoopKind::Restart);
}

void MoveLeftRight::Fields(engine::FieldVisitor& v, MoveLeftRight& self) {
  v("leftX", self.leftX);
  v("rightX", self.rightX);
  v("time", self.time);
  v("ease", self.ease);
}

}  // namespace Corvo::UI
