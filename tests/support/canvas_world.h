#pragma once
// A fresh engine with a screen-space canvas on the "UI" layer (1080 x 1920 reference screen, so
// canvas units are screen pixels), for tests of interface components. Boxes are rectangles with
// an image placed by their centre in pixels; pointer input goes through the real dispatch. The
// clock counts the test's own frames (fixed at kDt), so timings can be read off it.
#include <gtest/gtest.h>

#include <string>

#include "engine/canvas/canvas.h"
#include "engine/canvas/graphic.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/object/layers.h"
#include "engine/object/scene_object.h"
#include "engine/scene/rect_transform.h"

namespace game_test {

class CanvasWorld {
 public:
  static constexpr float kDt = 0.01f;

  CanvasWorld() {
    ui = engine::Layers::NameToLayer("UI");
    canvasObject = engine::SceneObject::Create("Canvas", nullptr, true);
    canvasObject->SetLayer(ui);
    canvasObject->Add<engine::Canvas>();
    canvasObject->Add<engine::CanvasScaling>();
  }

  // An inactive box (so components can be added and set up before their first hooks run);
  // activate it with SetActive(true).
  engine::SceneObject* Box(const std::string& name, engine::Vector2 centre, engine::Vector2 size,
                           engine::Transform* parent = nullptr) {
    auto* go = engine::SceneObject::CreateInactive(name, parent ? parent : canvasObject->transform(), true);
    go->SetLayer(ui);
    go->rectTransform()->SetSizeDelta(size);
    go->rectTransform()->SetPosition({centre.x, centre.y, 0});
    go->Add<engine::Image>();
    return go;
  }

  void Frame() {
    clock += kDt;
    engine.Step(kDt);
  }
  void Run(double seconds) {
    for (double end = clock + seconds - 1e-9; clock < end;) Frame();
  }
  void Press(engine::Vector2 at) {
    engine::Input::QueuePointerMove(at);
    engine::Input::QueuePointerDown(at);
    Frame();
  }
  void Release(engine::Vector2 at) {
    engine::Input::QueuePointerUp(at);
    Frame();
  }

  engine::Engine engine;
  int ui = 0;
  double clock = 0;
  engine::SceneObject* canvasObject = nullptr;
};

}  // namespace game_test
