#pragma once
// The result stamps: a dimmer and a stamp graphic over the game. Shown and hidden only through
// Show / Hide; every AfterGenerationReset hides it. When a show starts, the dimmer's alpha is
// remembered and both parts vanish at once (alpha 0, scale 0); when the show finishes (after
// showTime) the dimmer fades back to that alpha in 0.3 s (in-sine) and the stamp, after 0.2 s,
// scales to 1 in 0.3 s (out-back). VideoSuccess also shows on GameSucceed; nothing shows
// VideoLose yet.
#include "ui/canvas/canvas_element.h"

namespace engine {
class FieldVisitor;
}

namespace Brightfold::UI {

class VideoStamp : public Corvo::UI::CanvasElement {
 public:
  engine::Ref<Corvo::Core::Base> background;  // the dimmer
  engine::Ref<Corvo::Core::Base> stamp;
  float backgroundFade = 0.f;  // the dimmer's alpha to come back to

  void OnCreate() override;
  void Subscribe() override;
  void OnStartShowing() override;
  void OnFinishShowing() override;
  void OnAfterGenerationReset();

  static void Fields(engine::FieldVisitor& v, VideoStamp& self);
};

class VideoSuccess : public VideoStamp {
 public:
  void Subscribe() override;
  void OnGameSucceed();
};

class VideoLose : public VideoStamp {};

}  // namespace Brightfold::UI
