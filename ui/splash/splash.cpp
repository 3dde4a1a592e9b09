/*
 * Requests a level reset, either at once when a scene has loaded or from the middle of a cover
 * sequence. cover_ is the state that tells OnRequestSplash whether such a sequence is already
 * running.
 */
#include "ui/splash/splash.h"

#include "core/events/events.h"
#include "engine/content/field_visitor.h"
#include "engine/tween/ease.h"

namespace Brightfold::UI {

using Corvo::Events;
using Corvo::Handler;

void Splash::Subscribe() {
  Events::SceneLoaded += Handler(this, &Splash::OnSceneLoaded);
  Events::RequestSplash += Handler(this, &Splash::OnRequestSplash);
}

void Splash::OnSceneLoaded() {
  if (Corvo::Core::Base* cover = background.Get()) cover->SetFade(0.f);
  Events::RequestForceReset.Call();
}

void Splash::OnRequestSplash() {
  if (IsCovering()) return;  // one cover, one reset
  StopHideRoutine();         // a closing hide must not deactivate the new cover
  Show();
  Corvo::Core::Base* cover = background.Get();
  if (cover) cover->SetFade(0.f);
  // Without a cover, a delay of the same length stands in, so the reset comes no earlier.
  engine::Tween fadeIn = cover ? cover->Fade(1.f, fadeInTime).Ease(engine::Ease::InSine) : Delay(fadeInTime);
  engine::Tween fadeOut = cover ? cover->Fade(0.f, fadeOutTime).Ease(engine::Ease::InSine) : Delay(fadeOutTime);
  // With the default times the reset is raised at 0.3 s, the fade out starts at 0.5 s and Hide
  // comes at 0.8 s, plus whatever time the reset itself takes. The handle is kept because
  // IsCovering reads it.
  cover_ = Sequence({fadeIn, OnFinish([] { Events::RequestForceReset.Call(); }), Delay(additionalDelay), fadeOut,
                     OnFinish([this] { Hide(); })});
}

void Splash::Fields(engine::FieldVisitor& v, Splash& self) {
  v("background", self.background);
  v("fadeInTime", self.fadeInTime);
  v("additionalDelay", self.additionalDelay);
  v("fadeOutTime", self.fadeOutTime);
}

}  // namespace Brightfold::UI
