// Pointer dispatch: which graphic receives down, up, click and drag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas/canvas.h"
#include "engine/canvas/pointer_dispatch.h"
#include "engine/canvas/graphic.h"
#include "engine/engine.h"
#include "engine/render/camera.h"

using namespace engine;

namespace {

// Feeds queued pointer input through whole engine steps and compares the handler calls that
// result, as an ordered list of strings. The Dispatch fixture points this global at its own list,
// and the probe behaviours attached to scene objects append to it. Press, MoveTo and Release each
// queue one input and run one step, so each stands for one frame. Tests that make several gestures
// clear the list in between, so every expectation covers one gesture only.
std::vector<std::string>* g_events = nullptr;

// Records every pointer event it gets as "<object>.<event>".
class Probe : public Behaviour,
              public PointerDownListener,
              public PointerUpListener,
              public PointerClickListener,
              public DragBeginListener,
              public DragListener,
              public DragEndListener {
 public:
  void OnPointerDown(PointerEvent&) override { Record("down"); }
  void OnPointerUp(PointerEvent&) override { Record("up"); }
  void OnPointerClick(PointerEvent&) override { Record("click"); }
  void OnDragBegin(PointerEvent&) override { Record("begin"); }
  void OnDrag(PointerEvent& e) override {
    Record("drag");
    // Overwritten by every drag, so a test sees the delta of the latest one only.
    lastDelta = e.delta;
  }
  void OnDragEnd(PointerEvent&) override { Record("end"); }
  Vector2 lastDelta{0, 0};

 private:
  void Record(const char* what) {
    // The prefix is the name of the object that holds the probe, which is not always the graphic
    // under the pointer: events that bubble up are recorded under the parent's name.
    if (g_events) g_events->push_back(sceneObject()->name() + "." + what);
  }
};

// Takes presses and clicks, no drags.
class PressOnly : public Behaviour, public PointerDownListener, public PointerUpListener, public PointerClickListener {
 public:
  void OnPointerDown(PointerEvent&) override { Record("down"); }
  void OnPointerUp(PointerEvent&) override { Record("up"); }
  void OnPointerClick(PointerEvent&) override { Record("click"); }

 private:
  void Record(const char* what) {
    if (g_events) g_events->push_back(sceneObject()->name() + "." + what);
  }
};

// Takes drags only.
class DragOnly : public Behaviour, public DragBeginListener, public DragListener, public DragEndListener {
 public:
  void OnDragBegin(PointerEvent&) override { Record("begin"); }
  void OnDrag(PointerEvent&) override { Record("drag"); }
  void OnDragEnd(PointerEvent&) override { Record("end"); }

 private:
  void Record(const char* what) {
    if (g_events) g_events->push_back(sceneObject()->name() + "." + what);
  }
};

class Dispatch : public ::testing::Test {
 protected:
  // The engine member is already constructed when this body runs, so the canvas is created with an
  // engine in place.
  Dispatch() {
    g_events = &events;
    canvasObject = SceneObject::Create("Canvas", nullptr, true);
    canvas = canvasObject->Add<Canvas>();
    canvasObject->Add<CanvasScaling>();
  }
  // This body runs before the members are destroyed, and events goes before engine because it is
  // declared after it. Without the reset, a handler called while the engine shuts down would
  // append to a destroyed list.
  ~Dispatch() override { g_events = nullptr; }

  // A graphic of the given size centred at a pixel of the 1080 x 1920 screen.
  SceneObject* Box(const std::string& name, Vector2 centre, Vector2 size, Transform* parent = nullptr) {
    // Siblings stack in creation order, so a later Box on the same parent covers an earlier one.
    // The centre is a screen pixel for nested boxes too, not an offset from the parent: a child
    // meant to sit in the middle of its parent is given the same centre.
    auto* go = SceneObject::Create(name, parent ? parent : canvasObject->transform(), true);
    go->rectTransform()->SetSizeDelta(size);
    go->rectTransform()->SetPosition({centre.x, centre.y, 0});
    go->Add<Image>();
    return go;
  }
  void Press(Vector2 p) {
    Input::QueuePointerDown(p);
    engine.Step(0.016f);
  }
  void MoveTo(Vector2 p) {
    Input::QueuePointerMove(p);
    engine.Step(0.016f);
  }
  void Release(Vector2 p) {
    Input::QueuePointerUp(p);
    engine.Step(0.016f);
  }
  using Events = std::vector<std::string>;

  // Declared first so that it is built before, and destroyed after, the members below.
  Engine engine;
  Events events;
  SceneObject* canvasObject;
  Canvas* canvas;
};

TEST_F(Dispatch, DownUpAndClickGoToTheTopmostTarget) {
  // Two overlapping buttons; the later sibling is drawn on top.
  Box("under", {500, 500}, {200, 200})->Add<Probe>();
  // "under" spans 400 to 600 on both axes and "over" 450 to 650, so 520 lies in both and 420 only
  // in "under".
  Box("over", {550, 550}, {200, 200})->Add<Probe>();
  Press({520, 520});
  Release({520, 520});
  EXPECT_EQ(events, (Events{"over.down", "over.up", "over.click"}));

  events.clear();
  Press({420, 420});  // only the lower one is here
  // The pointer has moved about 7 pixels since the press, which still counts as a click.
  Release({425, 425});
  EXPECT_EQ(events, (Events{"under.down", "under.up", "under.click"}));
}

TEST_F(Dispatch, ReleasingElsewhereSendsUpToThePressedTargetButNoClick) {
  Box("a", {300, 300}, {200, 200})->Add<Probe>();
  Box("b", {800, 300}, {200, 200})->Add<Probe>();
  Press({300, 300});
  // The up event follows the press, not the pointer, so "b" hears nothing. The pointer jumps 500
  // pixels without a move in between, and no drag is reported although the probe listens for
  // drags.
  Release({800, 300});
  EXPECT_EQ(events, (Events{"a.down", "a.up"}));
  events.clear();
  Press({300, 300});
  Release({100, 1500});  // over nothing
  EXPECT_EQ(events, (Events{"a.down", "a.up"}));
  events.clear();
  Press({100, 1500});  // a press over nothing reaches no one
  Release({300, 300});
  EXPECT_TRUE(events.empty());
}

TEST_F(Dispatch, PressAndReleaseInOneFrameStillClicks) {
  Box("a", {300, 300}, {200, 200})->Add<Probe>();
  // Both inputs wait in the queue for the same step. A dispatcher that only looked at the button's
  // state at the end of the frame would miss the press entirely.
  Input::QueuePointerDown({300, 300});
  Input::QueuePointerUp({300, 300});
  engine.Step(0.016f);
  EXPECT_EQ(events, (Events{"a.down", "a.up", "a.click"}));
}

TEST_F(Dispatch, DragsGoToThePressedTarget) {
  auto* knob = Box("knob", {300, 300}, {100, 100})->Add<Probe>();
  Box("other", {600, 300}, {200, 200})->Add<Probe>();
  Press({300, 300});
  MoveTo({305, 300});  // within the drag threshold
  EXPECT_EQ(events, (Events{"knob.down"}));
  // Crossing the threshold sends begin and the first drag in the same step; the next move adds the
  // second drag.
  MoveTo({450, 300});
  MoveTo({600, 310});  // now over "other"
  // The delta counts from the previous position, not from the press: 600 - 450 = 150 and 310 - 300
  // = 10. Measured from the press, x would be 300.
  EXPECT_EQ(knob->lastDelta, Vector2(150, 10));
  Release({600, 310});
  // Up comes before end, and there is no click because the press turned into a drag.
  EXPECT_EQ(events, (Events{"knob.down", "knob.begin", "knob.drag", "knob.drag", "knob.up", "knob.end"}));
}

TEST_F(Dispatch, DraggingAParentCancelsTheChildPress) {
  // A scrolling list holding a button: dragging the list releases the button without a click.
  auto* list = Box("list", {540, 960}, {800, 800});
  list->Add<DragOnly>();
  // The item handles presses but no drags, so the press stays with it while the drag goes up to
  // the list.
  Box("item", {540, 960}, {200, 100}, list->transform())->Add<PressOnly>();
  Press({540, 960});
  MoveTo({540, 1100});
  // Released back over the item on purpose: the press was already cancelled when the drag began,
  // so returning to the button must not bring the click back.
  Release({540, 960});
  // The item's up comes between the list's begin and its first drag, not at the release. In the
  // knob test the pressed object is also the dragged one, and its up waits for the release.
  EXPECT_EQ(events, (Events{"item.down", "list.begin", "item.up", "list.drag", "list.end"}));

  // Without a drag the button clicks as usual.
  events.clear();
  Press({540, 960});
  // About 5.4 pixels from the press, which stays below the drag threshold.
  MoveTo({545, 962});
  Release({545, 962});
  EXPECT_EQ(events, (Events{"item.down", "item.up", "item.click"}));
}

TEST_F(Dispatch, EventsBubbleToTheFirstHandlerAbove) {
  auto* button = Box("button", {400, 400}, {300, 300});
  button->Add<Probe>();
  // The label is the topmost graphic at the press point, so the events reach the button only by
  // going up from it.
  Box("label", {400, 400}, {100, 50}, button->transform());  // a graphic without handlers
  Press({400, 400});
  Release({400, 400});
  EXPECT_EQ(events, (Events{"button.down", "button.up", "button.click"}));
}

TEST_F(Dispatch, NonTargetsAndHiddenGraphicsDoNotBlock) {
  Box("button", {400, 400}, {300, 300})->Add<Probe>();
  // This box and the next two are created after the button and cover it completely, so each would
  // win if it counted as a target. Their probes would then record the wrong name. Each is ruled
  // out in a different way: by its raycast flag, by its inactive object, or by its disabled image.
  auto* glass = Box("glass", {400, 400}, {500, 500});
  glass->Add<Probe>();
  glass->Get<Image>()->SetRaycastTarget(false);
  auto* hidden = Box("hidden", {400, 400}, {500, 500});
  hidden->Add<Probe>();
  hidden->SetActive(false);
  auto* disabled = Box("disabled", {400, 400}, {500, 500});
  disabled->Add<Probe>();
  disabled->Get<Image>()->SetEnabled(false);
  Press({400, 400});
  Release({400, 400});
  EXPECT_EQ(events, (Events{"button.down", "button.up", "button.click"}));
}

TEST_F(Dispatch, CanvasesStackBySortingOrderAndScreenSpaceOverWorldSpace) {
  Box("low", {400, 400}, {300, 300})->Add<Probe>();
  // A second overlay canvas created later but sorted below the first.
  auto* belowObject = SceneObject::Create("Below", nullptr, true);
  auto* below = belowObject->Add<Canvas>();
  below->SetSortingOrder(-1);
  Box("under", {400, 400}, {300, 300}, belowObject->transform())->Add<Probe>();
  Press({400, 400});
  Release({400, 400});
  EXPECT_EQ(events, (Events{"low.down", "low.up", "low.click"}));
  events.clear();
  // Nothing but the sorting order changes between the two gestures, so it alone moves the hit from
  // "low" to "under".
  below->SetSortingOrder(1);
  Press({400, 400});
  Release({400, 400});
  EXPECT_EQ(events, (Events{"under.down", "under.up", "under.click"}));

  // A world-space label right in front of the camera never covers screen-space graphics.
  events.clear();
  auto* cam = SceneObject::Create("Camera")->Add<Camera>();
  auto* worldObject = SceneObject::Create("World", nullptr, true);
  auto* world = worldObject->Add<Canvas>();
  world->SetRenderMode(RenderMode::WorldSpace);
  // Far above the orders used for the overlay canvases, to show that sorting order does not lift a
  // world-space canvas over screen-space ones.
  world->SetSortingOrder(100);
  world->SetWorldCamera(cam);
  worldObject->rectTransform()->SetSizeDelta({100, 100});
  worldObject->rectTransform()->SetPosition({0, 0, 5});
  worldObject->Add<Image>();
  worldObject->Add<Probe>();
  // Projecting the label's own position gives the pixel to press, so the test does not have to
  // assume where the camera's view puts it.
  Vector3 p = cam->WorldToScreen({0, 0, 5});
  Press({p.x, p.y});
  Release({p.x, p.y});
  EXPECT_EQ(events, (Events{"World.down", "World.up", "World.click"})) << "hit through the camera ray";
  events.clear();
  // Placed at the same pixel on the overlay canvas, whose sorting order was never raised. It still
  // takes the click from the world canvas with order 100.
  Box("cover", {p.x, p.y}, {50, 50})->Add<Probe>();
  Press({p.x, p.y});
  Release({p.x, p.y});
  EXPECT_EQ(events, (Events{"cover.down", "cover.up", "cover.click"}));
}

TEST_F(Dispatch, OverlappingWorldSpaceCanvasesGiveTheClickToTheNearestAsDrawn) {
  auto* cam = SceneObject::Create("Camera")->Add<Camera>();
  auto makeLabel = [&](const std::string& name, float z, int sortingOrder) {
    auto* go = SceneObject::Create(name, nullptr, true);
    auto* c = go->Add<Canvas>();
    c->SetRenderMode(RenderMode::WorldSpace);
    c->SetSortingOrder(sortingOrder);
    c->SetWorldCamera(cam);
    go->rectTransform()->SetSizeDelta({100, 100});
    go->rectTransform()->SetPosition({0, 0, z});
    go->Add<Image>();
    go->Add<Probe>();
    return go;
  };
  // The far label comes later in hierarchy and sorting order, yet the near one is drawn over it.
  SceneObject* nearLabel = makeLabel("Near", 5, 0);
  // Both labels lie on the line through the pressed pixel, at depths 5 and 20. If sorting order
  // decided between world-space canvases, order 3 would beat order 0 and "Far" would get the
  // click.
  makeLabel("Far", 20, 3);
  const Vector3 p = cam->WorldToScreen({0, 0, 5});
  Press({p.x, p.y});
  Release({p.x, p.y});
  EXPECT_EQ(events, (Events{"Near.down", "Near.up", "Near.click"}));
  // Behind the camera a label is not drawn and takes nothing; the far one gets the click.
  events.clear();
  nearLabel->transform()->SetPosition({0, 0, -5});
  Press({p.x, p.y});
  Release({p.x, p.y});
  EXPECT_EQ(events, (Events{"Far.down", "Far.up", "Far.click"}));
}

TEST_F(Dispatch, IsPointerOverGameObjectFollowsThePointer) {
  // The panel has no handlers: a graphic under the pointer is enough for the query, whether or not
  // it listens for events.
  Box("panel", {540, 960}, {200, 200});
  auto* es = PointerDispatch::current();
  ASSERT_NE(es, nullptr);
  MoveTo({540, 960});
  EXPECT_TRUE(es->IsPointerOverTarget());
  // The panel spans 440 to 640 by 860 to 1060, so this point is well outside it. The answer is
  // refreshed by the step in MoveTo.
  MoveTo({10, 10});
  EXPECT_FALSE(es->IsPointerOverTarget());
}

TEST_F(Dispatch, HandlerExceptionsAreLoggedAndDispatchGoesOn) {
  struct Thrower : Behaviour, PointerDownListener {
    void OnPointerDown(PointerEvent&) override { throw std::runtime_error("broken button"); }
  };
  auto* box = Box("box", {300, 300}, {100, 100});
  // Added before the probe, so that box.down can show a handler on the same object still running
  // after the exception.
  box->Add<Thrower>();
  box->Add<Probe>();
  // Clearing first ensures that the message found later was logged by this gesture.
  Log::Clear();
  Press({300, 300});
  Release({300, 300});
  EXPECT_TRUE(Log::Contains("broken button"));
  EXPECT_EQ(events, (Events{"box.down", "box.up", "box.click"}));
}

TEST_F(Dispatch, ReceiverDestroyedDuringThePressGetsNothingMore) {
  auto* box = Box("box", {300, 300}, {100, 100});
  box->Add<Probe>();
  Press({300, 300});
  Object::Destroy(box);
  // A step runs between the destruction and the release, so the dispatcher meets the release with
  // its pressed target already gone. It must then send neither up nor click.
  engine.Step(0.016f);
  Release({300, 300});
  EXPECT_EQ(events, (Events{"box.down"}));
}

// The objects a handler is given are the ones still alive: an earlier handler of the same
// release that destroys one leaves nullptr, not a dangling pointer.
TEST_F(Dispatch, ObjectsDestroyedByAnEarlierHandlerArePassedAsNull) {
  struct Card : Behaviour, PointerDownListener, PointerUpListener, DragListener, DragEndListener {
    Ref<SceneObject> removeOnUp;
    void OnPointerDown(PointerEvent&) override {}
    // Starts as a non-null marker that is compared but never dereferenced. If it started as
    // nullptr, the check at the end would pass even when OnDragEnd was never called. seenDrag
    // starts as nullptr for the opposite reason, since it is expected to end up as the card.
    SceneObject* seenRaycast = reinterpret_cast<SceneObject*>(1);
    SceneObject* seenDrag = nullptr;
    void OnPointerUp(PointerEvent&) override {
      // Destroys the icon at once, inside the handler. Up is sent before drag end, so the icon is
      // gone by the time OnDragEnd receives its event.
      if (SceneObject* g = removeOnUp.Get()) Object::DestroyNow(g);
    }
    void OnDrag(PointerEvent&) override {}
    void OnDragEnd(PointerEvent& e) override {
      seenRaycast = e.hovered;
      seenDrag = e.dragged;
    }
  };
  auto* card = Box("card", {300, 300}, {200, 200});
  auto* icon = Box("icon", {300, 300}, {50, 50}, card->transform());  // a target without handlers
  auto* handler = card->Add<Card>();
  handler->removeOnUp = icon;
  // The id is taken while the icon is alive, because its pointer must not be used once the release
  // has destroyed it.
  const ObjectId iconId = icon->id();
  Press({300, 300});
  MoveTo({320, 300});  // past the drag threshold, still over the icon
  Release({320, 300});
  EXPECT_FALSE(Object::IsAlive(iconId));
  EXPECT_EQ(handler->seenRaycast, nullptr) << "the icon under the pointer was destroyed by OnPointerUp";
  // The dragged object is the card, which handles the drag, not the icon that was pressed. It is
  // still alive, so it is passed on unchanged.
  EXPECT_EQ(handler->seenDrag, card);
}

}  // namespace
