#pragma once
// A fresh engine with a screen-space overlay canvas (1080 x 1920, scale 1) and one full-screen
// input pad, driven through the real pointer dispatch: pointer input is queued into engine::Input
// and the engine is stepped, so the canvas dispatch delivers down / drag / up to the pad's source.
// The input source is created before the InputManager, so a press reaches the broadcasts in the
// frame the dispatch delivered it. The pad's local points are screen points minus the screen
// centre (540, 960).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/base.h"
#include "core/events/events.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/graphic.h"
#include "engine/canvas/pointer_dispatch.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/object/scene_object.h"
#include "engine/scene/rect_transform.h"
#include "input/manager/input_manager.h"

namespace input_test {

inline std::vector<std::string>* g_raised = nullptr;
inline void RecordDown() { g_raised->push_back("down@" + std::to_string(engine::Time::frameCount())); }
inline void RecordStay() { g_raised->push_back("stay@" + std::to_string(engine::Time::frameCount())); }
inline void RecordUp() { g_raised->push_back("up@" + std::to_string(engine::Time::frameCount())); }

inline const engine::Vector2 kCentre{540, 960};

class PointerInput : public ::testing::Test {
 public:
  using Raised = std::vector<std::string>;

  PointerInput() {
    g_raised = &raised;
    Corvo::Events::PointerDown += Corvo::Handler(&RecordDown);
    Corvo::Events::PointerStay += Corvo::Handler(&RecordStay);
    Corvo::Events::PointerUp += Corvo::Handler(&RecordUp);
    canvasObject = engine::SceneObject::Create("Canvas", nullptr, true);
    canvasObject->Add<engine::Canvas>();
    canvasObject->Add<engine::CanvasScaling>();
    // The pad is built inactive and activated once configured, as a template is.
    pad = engine::SceneObject::CreateInactive("Pad", canvasObject->transform(), true);
    pad->rectTransform()->SetSizeDelta({1080, 1920});
    pad->Add<engine::Image>();
  }
  ~PointerInput() override { g_raised = nullptr; }

  // A child graphic of the pad carrying a plain Base (the joystick's base or stick).
  Corvo::Core::Base* Graphic(const std::string& name) {
    engine::SceneObject* g = engine::SceneObject::Create(name, pad->transform(), true);
    g->rectTransform()->SetSizeDelta({50, 50});
    g->Add<engine::Image>()->SetRaycastTarget(false);
    return g->Add<Corvo::Core::Base>();
  }
  // Activates the pad, then creates the input manager after it.
  void Start() {
    pad->SetActive(true);
    manager = engine::SceneObject::Create("InputManager")->Add<Corvo::Core::InputManager>();
    engine.Step(kDt);
    raised.clear();
  }

  void Press(engine::Vector2 p) {
    engine::Input::QueuePointerDown(p);
    engine.Step(kDt);
  }
  void MoveTo(engine::Vector2 p) {
    engine::Input::QueuePointerMove(p);
    engine.Step(kDt);
  }
  void Release(engine::Vector2 p) {
    engine::Input::QueuePointerUp(p);
    engine.Step(kDt);
  }
  void Idle(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(kDt);
  }
  static float H() { return Corvo::Core::InputManager::GetHorizontal(); }
  static float V() { return Corvo::Core::InputManager::GetVertical(); }
  static engine::Vector2 Anchored(Corvo::Core::Base* b) { return b->GetAnchoredPosition(); }

  static constexpr float kDt = 1.f / 60.f;
  engine::Engine engine;
  Raised raised;
  engine::SceneObject* canvasObject = nullptr;
  engine::SceneObject* pad = nullptr;
  Corvo::Core::InputManager* manager = nullptr;
};

}  // namespace input_test
