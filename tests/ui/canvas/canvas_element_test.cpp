// The show / hide cycle of canvas elements as one table, and the canvas manager's start-up and
// tear-down of its elements.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "camera/state_machine_camera.h"
#include "engine/canvas/canvas.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "engine/render/camera.h"
#include "engine/scene/rect_transform.h"
#include "ui/canvas/canvas_element.h"
#include "ui/canvas/canvas_manager.h"

using Corvo::UI::CanvasElement;
using Corvo::UI::CanvasManager;

namespace {

struct Entry {
  std::string what;
  double at;
};

// Writes every hook of the cycle into a shared log with the test clock's time.
class ProbeElement : public CanvasElement {
 public:
  std::vector<Entry>* log = nullptr;
  const double* clock = nullptr;
  bool finishHidingWhileHidden = false;  // OnFinishHiding must come before the deactivation

  void OnCreate() override {
    CanvasElement::OnCreate();
    Record("create");
  }
  void Subscribe() override { Record("subscribe"); }
  void Unsubscribe() override { Record("unsubscribe"); }
  void OnStartShowing() override { Record("StartShowing"); }
  void OnFinishShowing() override { Record("FinishShowing"); }
  void OnStartHiding() override { Record("StartHiding"); }
  void OnFinishHiding() override {
    if (!IsShown()) finishHidingWhileHidden = true;
    Record("FinishHiding");
  }

 private:
  void Record(const char* what) {
    if (log) log->push_back({sceneObject()->name() + "." + what, clock ? *clock : 0.0});
  }
};

// The table's entries leave out the element's name.
std::string Name(const Entry& e) { return e.what.substr(e.what.find('.') + 1); }

constexpr float kDt = 1.f / 32.f;

enum class Op { Show, Hide, InstantShow, InstantHide, Wait, DeactivateObject };
struct Step {
  Op op;
  double seconds = 0;
};

TEST(CanvasElementCycle, ShowAndHideEdgeCases) {
  // Each script starts from the hidden element the canvas manager leaves. Expected entries give
  // the hook and the time it comes: a hook inside the call carries the call's time; a delayed one
  // comes on the first frame at or after the given time, at most one frame later (the delay
  // counts whole frame times).
  struct Expect {
    const char* what;
    double at;
  };
  struct Case {
    const char* name;
    float showTime, hideTime, timeScale;
    std::vector<Step> script;
    std::vector<Expect> expected;
    bool endsShown;
  };
  const double f = kDt;  // one frame
  const Case cases[] = {
      {"Show on a hidden element: active and started at once, finished after showTime", 0.5f, 0.25f, 1.f,
       {{Op::Show}, {Op::Wait, 1}},
       {{"StartShowing", 0}, {"FinishShowing", 0.5}},
       true},
      {"a showTime of 0 still finishes on a later frame", 0.f, 0.f, 1.f,
       {{Op::Show}, {Op::Wait, 0.25}},
       {{"StartShowing", 0}, {"FinishShowing", f}},
       true},
      {"a second Show does nothing", 0.5f, 0.25f, 1.f,
       {{Op::Show}, {Op::Wait, 0.25}, {Op::Show}, {Op::Wait, 1}},
       {{"StartShowing", 0}, {"FinishShowing", 0.5}},
       true},
      {"Hide half-way through a show: the show never finishes", 0.5f, 0.25f, 1.f,
       {{Op::Show}, {Op::Wait, 0.25}, {Op::Hide}, {Op::Wait, 1}},
       {{"StartShowing", 0}, {"StartHiding", 0.25}, {"FinishHiding", 0.5}},
       false},
      {"Show half-way through a hide is ignored and it ends hidden", 0.5f, 0.25f, 1.f,
       {{Op::InstantShow}, {Op::Hide}, {Op::Wait, 0.125}, {Op::Show}, {Op::Wait, 1}},
       {{"StartShowing", 0}, {"FinishShowing", 0}, {"StartHiding", 0}, {"FinishHiding", 0.25}},
       false},
      {"a second Hide does nothing", 0.5f, 0.25f, 1.f,
       {{Op::InstantShow}, {Op::Hide}, {Op::Wait, 0.125}, {Op::Hide}, {Op::Wait, 1}},
       {{"StartShowing", 0}, {"FinishShowing", 0}, {"StartHiding", 0}, {"FinishHiding", 0.25}},
       false},
      {"Hide and InstantHide on a hidden element do nothing", 0.5f, 0.25f, 1.f,
       {{Op::Hide}, {Op::InstantHide}, {Op::Wait, 1}},
       {},
       false},
      {"InstantHide on a shown element: start, finish, deactivation within the call", 0.5f, 0.25f, 1.f,
       {{Op::InstantShow}, {Op::InstantHide}},
       {{"StartShowing", 0}, {"FinishShowing", 0}, {"StartHiding", 0}, {"FinishHiding", 0}},
       false},
      {"InstantHide during a show stops the show", 0.5f, 0.25f, 1.f,
       {{Op::Show}, {Op::Wait, 0.125}, {Op::InstantHide}, {Op::Wait, 1}},
       {{"StartShowing", 0}, {"StartHiding", 0.125}, {"FinishHiding", 0.125}},
       false},
      {"deactivated by other means during a show: no finish, and it can show again", 0.5f, 0.25f, 1.f,
       {{Op::Show}, {Op::Wait, 0.125}, {Op::DeactivateObject}, {Op::Wait, 1}, {Op::Show}, {Op::Wait, 1}},
       {{"StartShowing", 0}, {"StartShowing", 1.125}, {"FinishShowing", 1.625}},
       true},
      {"the delays count unscaled time (time scale 0)", 0.5f, 0.25f, 0.f,
       {{Op::Show}, {Op::Wait, 1}, {Op::Hide}, {Op::Wait, 1}},
       {{"StartShowing", 0}, {"FinishShowing", 0.5}, {"StartHiding", 1}, {"FinishHiding", 1.25}},
       false},
      {"a negative hideTime finishes inside Hide", 0.5f, -1.f, 1.f,
       {{Op::InstantShow}, {Op::Hide}, {Op::Wait, 0.25}},
       {{"StartShowing", 0}, {"FinishShowing", 0}, {"StartHiding", 0}, {"FinishHiding", 0}},
       false},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double clock = 0;
    std::vector<Entry> log;  // outlives the engine, whose teardown still unsubscribes
    engine::Engine engine;
    auto* root = engine::SceneObject::CreateInactive("Canvas", nullptr, true);
    root->Add<engine::Canvas>();
    root->Add<CanvasManager>();
    auto* element = engine::SceneObject::Create("Element", root->transform(), true)->Add<ProbeElement>();
    element->showTime = c.showTime;
    element->hideTime = c.hideTime;
    root->SetActive(true);
    engine.Step(kDt);  // so that the frame time read by a delay started between frames is a real one
    ASSERT_FALSE(element->IsShown());
    engine::Time::SetTimeScale(c.timeScale);
    element->log = &log;
    element->clock = &clock;

    for (const Step& s : c.script) {
      switch (s.op) {
        case Op::Show: element->Show(); break;
        case Op::Hide: element->Hide(); break;
        case Op::InstantShow: element->InstantShow(); break;
        case Op::InstantHide: element->InstantHide(); break;
        case Op::DeactivateObject: element->sceneObject()->SetActive(false); break;
        case Op::Wait:
          for (double end = clock + s.seconds - 1e-9; clock < end;) {
            clock += kDt;  // hooks run inside the step carry the time at its end
            engine.Step(kDt);
          }
          break;
      }
    }

    ASSERT_EQ(log.size(), c.expected.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
      SCOPED_TRACE(c.expected[i].what);
      EXPECT_EQ(Name(log[i]), c.expected[i].what);
      EXPECT_GE(log[i].at, c.expected[i].at - 1e-6);
      EXPECT_LE(log[i].at, c.expected[i].at + f + 1e-6);
    }
    EXPECT_EQ(element->IsShown(), c.endsShown);
    EXPECT_FALSE(element->finishHidingWhileHidden);
    // Idle at the end of every script: no routine is left pending.
    EXPECT_FALSE(element->showRoutine.IsSet());
    EXPECT_FALSE(element->hideRoutine.IsSet());
  }
}

// Elements in a hierarchy: A (active), Group/B (inactive in the scene), Group/C (active).
class CanvasManagerStartUp : public ::testing::Test {
 protected:
  CanvasManagerStartUp() {
    root = engine::SceneObject::CreateInactive("Canvas", nullptr, true);
    root->Add<engine::Canvas>();
    manager = root->Add<CanvasManager>();
    a = Probe("A", root->transform(), true);
    auto* group = engine::SceneObject::Create("Group", root->transform(), true);
    b = Probe("B", group->transform(), false);
    c = Probe("C", group->transform(), true);
  }
  ProbeElement* Probe(const std::string& name, engine::Transform* parent, bool active) {
    auto* go = active ? engine::SceneObject::Create(name, parent, true)
                      : engine::SceneObject::CreateInactive(name, parent, true);
    auto* p = go->Add<ProbeElement>();
    p->log = &log;
    return p;
  }
  std::vector<std::string> Whats(const std::string& suffix) const {
    std::vector<std::string> out;
    for (const Entry& e : log)
      if (e.what.size() > suffix.size() && e.what.compare(e.what.size() - suffix.size(), suffix.size(), suffix) == 0)
        out.push_back(e.what);
    return out;
  }
  std::size_t IndexOf(const std::string& what) const {
    for (std::size_t i = 0; i < log.size(); ++i)
      if (log[i].what == what) return i;
    return log.size();
  }

  std::vector<Entry> log;  // outlives the engine, whose teardown still unsubscribes
  engine::Engine engine;
  engine::SceneObject* root = nullptr;
  CanvasManager* manager = nullptr;
  ProbeElement *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(CanvasManagerStartUp, EveryElementStartsHiddenAndSubscribedInHierarchyOrder) {
  // Activated like an instantiated template: the manager is created before the objects below it.
  root->SetActive(true);
  EXPECT_EQ(Whats("subscribe"), (std::vector<std::string>{"A.subscribe", "B.subscribe", "C.subscribe"}));
  for (const char* name : {"A", "B", "C"}) {
    SCOPED_TRACE(name);
    // The creation hook (which fetches the manager) ran before Subscribe.
    EXPECT_LT(IndexOf(std::string(name) + ".create"), IndexOf(std::string(name) + ".subscribe"));
  }
  for (ProbeElement* e : {a, b, c}) {
    EXPECT_FALSE(e->IsShown());
    EXPECT_EQ(e->canvasManager.Get(), manager);
  }
  ASSERT_EQ(manager->canvasElements.size(), 3u);
  EXPECT_EQ(manager->canvasElements[1].Get(), b);
  EXPECT_EQ(manager->Canvas(), root->Get<engine::Canvas>());
  EXPECT_EQ(manager->CanvasRectTransform(), root->rectTransform());
  // Nothing was created twice by the manager's early activation.
  EXPECT_EQ(Whats("create").size(), 3u);
}

TEST_F(CanvasManagerStartUp, DestroyingTheManagerUnsubscribesEveryLiveElementInOrder) {
  root->SetActive(true);
  engine::Object::DestroyNow(b->sceneObject());
  log.clear();
  engine::Object::DestroyNow(root);
  EXPECT_EQ(Whats("unsubscribe"), (std::vector<std::string>{"A.unsubscribe", "C.unsubscribe"}));
}

// An element whose Subscribe throws.
class BrokenElement : public CanvasElement {
 public:
  void Subscribe() override { throw std::runtime_error("no handlers today"); }
};

// Mend: an exception from one element's Subscribe left the start-up loop, so every later element
// stayed shown and unsubscribed. It is logged and the others still start hidden and subscribed.
TEST_F(CanvasManagerStartUp, AFailingSubscribeIsLoggedAndTheOthersStillStart) {
  engine::Log::Clear();
  auto* broken = engine::SceneObject::Create("Broken", root->transform(), true)->Add<BrokenElement>();
  // Move it first in hierarchy order, before A.
  broken->transform()->SetSiblingIndex(0);
  root->SetActive(true);
  EXPECT_TRUE(engine::Log::Contains("Exception in Subscribe: no handlers today"));
  EXPECT_EQ(Whats("subscribe"), (std::vector<std::string>{"A.subscribe", "B.subscribe", "C.subscribe"}));
  EXPECT_FALSE(broken->IsShown());
  for (ProbeElement* e : {a, b, c}) EXPECT_FALSE(e->IsShown());
}

TEST(CanvasPositions, AWorldPointIsPlacedThroughTheStateMachineCamera) {
  engine::EngineConfig config;
  config.screenWidth = 540;
  config.screenHeight = 960;
  engine::Engine engine(config);
  auto* cameraObject = engine::SceneObject::Create("Camera");
  cameraObject->Add<engine::Camera>();
  cameraObject->Add<Corvo::Core::StateMachineCamera>();
  auto* root = engine::SceneObject::Create("Canvas", nullptr, true);
  root->Add<engine::Canvas>();
  root->Add<engine::CanvasScaling>();  // reference 1080 x 1920 on a 540 x 960 screen: scale 0.5
  auto* manager = root->Add<CanvasManager>();
  auto* element = engine::SceneObject::Create("Element", root->transform(), true)->Add<ProbeElement>();
  engine.Step(1.f / 60.f);

  // Straight ahead of the camera: the middle of the view, in canvas size times canvas scale.
  engine::Vector3 p = element->GetRectWorldSpacePositionFromWorldSpacePoint({0, 0, 10});
  EXPECT_NEAR(p.x, 270.f, 1e-2f);
  EXPECT_NEAR(p.y, 480.f, 1e-2f);
  EXPECT_EQ(p.z, 0.f);
  EXPECT_EQ(p, manager->GetRectWorldSpacePositionFromWorldSpacePoint(Corvo::Core::StateMachineCamera::Camera(),
                                                                      {0, 0, 10}));
  EXPECT_EQ(manager->GetRectWorldSpacePositionFromWorldSpacePoint(nullptr, {0, 0, 10}), engine::Vector3(0, 0, 0));
}

}  // namespace
