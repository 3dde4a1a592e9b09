/*
 * Shows the level number, progress by width, short floating messages and a repeating glint. The
 * animated widgets continue from the finish callback of their own sequence: a floating message
 * hands itself back to its pool there, and the glint starts its next sweep.
 */
#include "ui/hud/widgets.h"

#include <string>

#include "core/extensions/extensions.h"
#include "core/pool/pools_manager.h"
#include "engine/canvas/text.h"
#include "engine/content/field_visitor.h"
#include "engine/tween/ease.h"
#include "game/level/levels_manager.h"

namespace Brightfold::UI {

using engine::Ease;

void LevelText::OnCreate() {
  Base::OnCreate();
  text = Get<engine::Text>();
}

// The level is read on enabling only, so a label that stays enabled keeps its number until it is
// enabled again.
void LevelText::OnEnable() {
  Base::OnEnable();
  engine::Text* label = text.Get();
  if (!label) return;
  const std::string number = std::to_string(LevelsManager::GetLevel());
  label->SetText(withLevelPrefix ? "LEVEL " + number : number);
}

void LevelText::Fields(engine::FieldVisitor& v, LevelText& self) { v("withLevelPrefix", self.withLevelPrefix); }

float ProgressBarWidthChange::GetProgress() { return Extensions::Remap(GetRectWidth(), startWidth, endWidth, 0.f, 1.f); }

// Also works for a bar that shrinks: from 300 to 100, a progress of 0.25 gives 250.
void ProgressBarWidthChange::SetProgress(float progress) { SetRectWidth(startWidth + (endWidth - startWidth) * progress); }

void ProgressBarWidthChange::Fields(engine::FieldVisitor& v, ProgressBarWidthChange& self) {
  v("startWidth", self.startWidth);
  v("endWidth", self.endWidth);
}

void InfoText::OnCreate() {
  PoolableElement::OnCreate();
  textComponent = Get<engine::Text>();
}

void InfoText::SetText(const std::string& value) {
  if (engine::Text* label = textComponent.Get()) label->SetText(value);
}

void InfoText::AnimateScaleFade() {
  // Both values are set because a reused label comes back from its last run with alpha 0.
  SetScale(0.f);
  SetFade(1.f);
  Sequence({Scale(1.f, 0.3f).Ease(Ease::OutBack), Delay(0.7f), Fade(0.f, 0.2f).Ease(Ease::InSine),
            OnFinish([this] { ReturnToPool(); })});
}

void InfoText::AnimateTranslateFade() {
  SetScale(1.f);
  SetFade(1.f);
  // The target is relative to the current position, so the caller must place the label first. The
  // two sequences run side by side and both end at 0.8 s; only the fade returns the label.
  Sequence({MoveAnchored(GetAnchoredPosition() + TranslateOffset, 0.8f).Ease(Ease::OutSine)});
  Sequence({Delay(0.7f), Fade(0.f, 0.1f).Ease(Ease::InSine), OnFinish([this] { ReturnToPool(); })});
}

void InfoText::ReturnToPool() { Corvo::Pool::PoolsManager::ReturnElement(this); }

void InfoText::Fields(engine::FieldVisitor& v, InfoText& self) { v("TranslateOffset", self.TranslateOffset); }

void Blick::OnEnable() {
  Base::OnEnable();
  SetAnchoredPositionX(fromX);
  Sequence({Delay(startDelay), OnFinish([this] { Sweep(); })});
}

// One cycle lasts time + delay; startDelay counts once per enabling, as only OnEnable waits for
// it.
void Blick::Sweep() {
  SetAnchoredPositionX(fromX);
  Sequence({MoveAnchoredX(toX, time), Delay(delay), OnFinish([this] { Sweep(); })});
}

void Blick::Fields(engine::FieldVisitor& v, Blick& self) {
  v("fromX", self.fromX);
  v("toX", self.toX);
  v("time", self.time);
  v("startDelay", self.startDelay);
  v("delay", self.delay);
}

}  // namespace Brightfold::UI
