/*
 * Hides and reveals a dimmer and a stamp through the show hooks of CanvasElement. backgroundFade
 * carries the dimmer's alpha from the start hook, which clears it, to the finish hook, which fades
 * back to it.
 */
#include "ui/overlays/video_stamp.h"

#include "core/events/events.h"
#include "engine/content/field_visitor.h"
#include "engine/tween/ease.h"

namespace Brightfold::UI {

using Corvo::Events;
using Corvo::Handler;
using engine::Ease;

void VideoStamp::OnCreate() {
  CanvasElement::OnCreate();
  if (Corvo::Core::Base* dimmer = background.Get()) backgroundFade = dimmer->GetFade();
}

void VideoStamp::Subscribe() { Events::AfterGenerationReset += Handler(this, &VideoStamp::OnAfterGenerationReset); }

void VideoStamp::OnAfterGenerationReset() { Hide(); }

void VideoStamp::OnStartShowing() {
  if (Corvo::Core::Base* dimmer = background.Get()) {
    // The alpha must be read before the next line clears it, or the dimmer would fade back to 0.
    backgroundFade = dimmer->GetFade();
    dimmer->SetFade(0.f);
  }
  if (Corvo::Core::Base* s = stamp.Get()) s->SetScale(0.f);
}

void VideoStamp::OnFinishShowing() {
  if (Corvo::Core::Base* dimmer = background.Get())
    dimmer->Sequence({dimmer->Fade(backgroundFade, 0.3f).Ease(Ease::InSine)});
  // The stamp ends 0.5 s after this call, 0.2 s later than the dimmer.
  if (Corvo::Core::Base* s = stamp.Get()) s->Sequence({s->Delay(0.2f), s->Scale(1.f, 0.3f).Ease(Ease::OutBack)});
}

void VideoStamp::Fields(engine::FieldVisitor& v, VideoStamp& self) {
  v("background", self.background);
  v("stamp", self.stamp);
}

void VideoSuccess::Subscribe() {
  // Without the base call, a generation reset would no longer hide the success stamp.
  VideoStamp::Subscribe();
  Events::GameSucceed += Handler(this, &VideoSuccess::OnGameSucceed);
}

// The stamp comes with the success sound: nothing else asks for it, and a won level was silent.
void VideoSuccess::OnGameSucceed() {
  Show();
  Events::RequestSuccessSound.Call();
}

}  // namespace Brightfold::UI
