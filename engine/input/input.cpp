/*
 * Keeps the input state in one process-wide record: the Queue methods append raw events,
 * BeginFrame turns them into the state that the queries read, and Reset clears everything. A
 * queued event stays invisible to the queries until the next BeginFrame. Edges and frame events
 * last from one BeginFrame to the next, while the held button, held keys, pointer position and
 * touch count carry over.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {
namespace {
using RawKind = RawInputKind;
using Raw = RawInputEvent;
struct State {
  std::vector<Raw> queue;
  std::vector<Raw> applied;  // the queue of the frame being played, kept after the step
  std::vector<PointerInputEvent> events;
  std::vector<int> keysHeld, keysDown;
  Vector2 pointer{0, 0};
  bool held = false, down = false, up = false;
  int touches = 0;
  bool touchSetExplicitly = false;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

bool Input::GetMouseButtonDown(int b) { return b == 0 && S().down; }
bool Input::GetMouseButton(int b) { return b == 0 && S().held; }
bool Input::GetMouseButtonUp(int b) { return b == 0 && S().up; }
Vector2 Input::mousePosition() { return S().pointer; }
// Until a Touch event is applied, the count follows the held button (1 or 0). From then on the
// reported count is used, even when it is 0, until Reset.
int Input::touchCount() { return S().touchSetExplicitly ? S().touches : (S().held ? 1 : 0); }
bool Input::GetKeyDown(KeyCode k) {
  auto& v = S().keysDown;
  return std::find(v.begin(), v.end(), static_cast<int>(k)) != v.end();
}
bool Input::GetKey(KeyCode k) {
  auto& v = S().keysHeld;
  return std::find(v.begin(), v.end(), static_cast<int>(k)) != v.end();
}
// Refers to the live vector, which BeginFrame and Reset empty; copy it to keep the events longer.
const std::vector<PointerInputEvent>& Input::frameEvents() { return S().events; }
const std::vector<RawInputEvent>& Input::appliedRaw() { return S().applied; }
void Input::QueueRaw(const RawInputEvent& e) { S().queue.push_back(e); }

void Input::QueuePointerDown(const Vector2& p) { S().queue.push_back({RawKind::PointerDown, p, 0}); }
void Input::QueuePointerMove(const Vector2& p) { S().queue.push_back({RawKind::PointerMove, p, 0}); }
void Input::QueuePointerUp(const Vector2& p) { S().queue.push_back({RawKind::PointerUp, p, 0}); }
void Input::QueueTouchCount(int c) { S().queue.push_back({RawKind::Touch, {}, c}); }
void Input::QueueKeyDown(KeyCode k) { S().queue.push_back({RawKind::KeyDown, {}, static_cast<int>(k)}); }
void Input::QueueKeyUp(KeyCode k) { S().queue.push_back({RawKind::KeyUp, {}, static_cast<int>(k)}); }

void Input::BeginFrame() {
  State& s = S();
  s.down = s.up = false;
  s.events.clear();
  s.keysDown.clear();
  for (const Raw& r : s.queue) {
    switch (r.kind) {
      case RawKind::PointerDown:
        s.pointer = r.position;
        // The edge marks a change from released to held, so a second down without an up adds a
        // frame event but no edge. With the button held from the frame before, a queue of Up, Down
        // leaves down, up and held all true.
        if (!s.held) s.down = true;
        s.held = true;
        s.events.push_back({PointerEventType::Down, r.position});
        break;
      case RawKind::PointerMove:
        s.pointer = r.position;
        s.events.push_back({PointerEventType::Move, r.position});
        break;
      case RawKind::PointerUp:
        s.pointer = r.position;
        if (s.held) s.up = true;
        s.held = false;
        s.events.push_back({PointerEventType::Up, r.position});
        break;
      case RawKind::Touch:
        s.touches = r.value;
        s.touchSetExplicitly = true;
        break;
      case RawKind::KeyDown:
        // Skipping a key already held keeps repeats from raising the key-down edge again. A press
        // and release in one frame leave the key in keysDown but not in keysHeld.
        if (std::find(s.keysHeld.begin(), s.keysHeld.end(), r.value) == s.keysHeld.end()) {
          s.keysHeld.push_back(r.value);
          s.keysDown.push_back(r.value);
        }
        break;
      case RawKind::KeyUp:
        s.keysHeld.erase(std::remove(s.keysHeld.begin(), s.keysHeld.end(), r.value), s.keysHeld.end());
        break;
    }
  }
  // Hands over the played events without copying. The queue then holds the previous frame's
  // events, which the clear must drop or they would be applied again.
  s.applied.swap(s.queue);
  s.queue.clear();
}

void Input::Reset() {
  State& s = S();
  s.queue.clear();
  s.applied.clear();
  s.events.clear();
  s.keysHeld.clear();
  s.keysDown.clear();
  s.pointer = {0, 0};
  s.held = s.down = s.up = false;
  s.touches = 0;
  s.touchSetExplicitly = false;
}

}  // namespace engine
