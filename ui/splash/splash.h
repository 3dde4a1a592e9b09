#pragma once
// Splash: the screen that starts every level reset.
//
// Subscribed once by the canvas manager, to SceneLoaded and then RequestSplash; it never
// unsubscribes.
//   SceneLoaded:   the cover's alpha to 0 and RequestForceReset at once; nothing is shown, so the
//                  first level appears without a fade.
//   RequestSplash: Show, the cover's alpha to 0, then one sequence on the splash: the cover fades
//                  in over fadeInTime (in-sine), RequestForceReset is raised (the whole reset runs
//                  inside that callback, with the screen fully covered), additionalDelay passes,
//                  the cover fades out over fadeOutTime (in-sine), and Hide is called.
// The sequence runs on unscaled time when the splash is on the "UI" layer (as it should be).
//
// One cover at a time: a RequestSplash while the sequence runs is ignored, so there is one cover
// and one reset. A RequestSplash while the closing hide is still pending stops that hide first
// (its deactivation would otherwise kill the new cover before its reset) and covers again. A
// missing cover graphic keeps every timing: its fades become plain waits.
#include "engine/tween/tween.h"
#include "ui/canvas/canvas_element.h"

namespace engine {
class FieldVisitor;
}

namespace Brightfold::UI {

class Splash : public Corvo::UI::CanvasElement {
 public:
  engine::Ref<Corvo::Core::Base> background;  // the full-screen cover graphic
  float fadeInTime = 0.3f;
  float additionalDelay = 0.2f;
  float fadeOutTime = 0.3f;

  void Subscribe() override;

  void OnSceneLoaded();
  void OnRequestSplash();

  // The cover sequence is running (from a RequestSplash until its closing Hide).
  [[nodiscard]] bool IsCovering() const { return cover_.IsActive(); }

  static void Fields(engine::FieldVisitor& v, Splash& self);

 private:
  engine::Sequence cover_;
};

}  // namespace Brightfold::UI
