/*
 * Drives the demo scene without a player: one function builds it, one queues a click by frame
 * number and one prints a line of state. They share no variables but look up their objects on each
 * call, by path under the root "Demo" or by type. An object that is not found just drops its input
 * or its part of the line.
 */
#include "app/headless_demo.h"

#include <iomanip>
#include <iostream>
#include <ostream>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/canvas/graphic.h"
#include "engine/demo/demo_components.h"
#include "engine/demo/demo_scene.h"
#include "engine/engine.h"
#include "engine/render/particle_system.h"
#include "game/scene/game_scene.h"

namespace app {
namespace {

using namespace engine;

Transform* DemoPart(const char* path) {
  SceneObject* root = Engine::Current().activeScene().FindRoot("Demo");
  return root ? root->transform()->Find(path) : nullptr;
}

// On false `out` is left unset, so callers must test the result before using it.
bool ScreenCentreOf(const char* path, Vector2& out) {
  Transform* t = DemoPart(path);
  RectTransform* r = t ? t->AsRect() : nullptr;
  if (!r) return false;
  out = Brightfold::ScreenCentre(*r);
  return true;
}

}  // namespace

bool BuildHeadlessDemo() {
  demo::BuildDemoScene();
  if (auto* button = Engine::Current().FindFirst<demo::DemoButton>()) {
    // The callback outlives this function, so it holds a Ref and tests it before asking whether
    // the chime plays.
    Ref<AudioSource> source(button->Get<AudioSource>());
    button->onClick = [source] {
      std::cout << "frame " << Time::frameCount() << ": the button was clicked; its chime is "
                << (source && source->isPlaying() ? "playing" : "silent") << "\n";
    };
  }
  return Engine::Current().activeScene().FindRoot("Demo") != nullptr;
}

void ScriptHeadlessDemo(int frame) {
  Vector2 p;
  // The frame test comes first, so the button is looked up on two frames only. At 1/60 s a frame,
  // the press falls at about 1.5 s.
  if ((frame != 90 && frame != 91) || !ScreenCentreOf("Interface/Button", p)) return;
  if (frame == 90) {
    // The move is queued before the press so that the pointer is already over the button when it
    // goes down.
    Input::QueuePointerMove(p);
    Input::QueuePointerDown(p);
  } else {
    Input::QueuePointerUp(p);
  }
}

void DescribeHeadlessDemo(std::ostream& out) {
  // The number format stays set on the stream, so the dial fill below also prints with two
  // decimals.
  out << std::fixed << std::setprecision(2) << "t=" << Time::time() << "s frame=" << Time::frameCount();
  if (Transform* cube = DemoPart("Spinning Cube")) out << " cube yaw=" << static_cast<int>(cube->eulerAngles().y);
  if (Transform* dial = DemoPart("Interface/Timer/Dial"))
    if (auto* img = dial->sceneObject()->Get<Image>()) out << " dial fill=" << img->fillAmount();
  if (Transform* sparks = DemoPart("Sparks"))
    if (auto* ps = sparks->sceneObject()->Get<ParticleSystem>()) out << " sparks=" << ps->particleCount();
  if (auto* button = Engine::Current().FindFirst<demo::DemoButton>()) out << " button clicks=" << button->clicks();
  if (AudioSystem* audio = AudioSystem::Current()) out << " voices=" << audio->voices().size();
  out << "\n";
}

}  // namespace app
