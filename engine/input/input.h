#pragma once
// Input state as the game reads it: one pointer (mouse or first touch), touch count, keys.
//
// Devices and tests queue raw events; the frame loop applies the queue once per frame (step 4 of
// the frame), which sets the down / up edges that hold for the rest of that frame. A press and a
// release queued in the same frame both count (down and up are true, the button is not held).
#include <cstdint>
#include <vector>

#include "engine/math/math.h"

namespace engine {

enum class KeyCode : int {
  None = 0, A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Space = ' ', Escape = 27, Return = 13, Alpha0 = '0', Alpha1, Alpha2, Alpha3, Alpha4, Alpha5,
  Alpha6, Alpha7, Alpha8, Alpha9, UpArrow = 273, DownArrow, RightArrow, LeftArrow, F1 = 282
};

enum class PointerEventType { Down, Move, Up };

// One queued device event as the input step applies it: what a recording keeps and a replay
// queues again.
enum class RawInputKind : std::uint8_t { PointerDown, PointerMove, PointerUp, Touch, KeyDown, KeyUp };
struct RawInputEvent {
  RawInputKind kind = RawInputKind::PointerMove;
  Vector2 position{0, 0};  // pointer events
  int value = 0;           // touch count or key code
};
struct PointerInputEvent {
  PointerEventType type;
  Vector2 position;  // screen pixels, origin bottom-left
};

class Input {
 public:
  // Queries (valid for the current frame)
  [[nodiscard]] static bool GetMouseButtonDown(int button = 0);
  [[nodiscard]] static bool GetMouseButton(int button = 0);
  [[nodiscard]] static bool GetMouseButtonUp(int button = 0);
  [[nodiscard]] static Vector2 mousePosition();
  [[nodiscard]] static int touchCount();
  [[nodiscard]] static bool GetKeyDown(KeyCode key);
  [[nodiscard]] static bool GetKey(KeyCode key);
  // The pointer events applied this frame, in order (the canvas dispatch reads them).
  [[nodiscard]] static const std::vector<PointerInputEvent>& frameEvents();

  // Injection by devices, tests and the play bot; takes effect at the next frame's input step.
  static void QueuePointerDown(const Vector2& position);
  static void QueuePointerMove(const Vector2& position);
  static void QueuePointerUp(const Vector2& position);
  static void QueueTouchCount(int count);
  static void QueueKeyDown(KeyCode key);
  static void QueueKeyUp(KeyCode key);
  static void QueueRaw(const RawInputEvent& event);
  // The raw events the input step applied this frame, in queue order.
  [[nodiscard]] static const std::vector<RawInputEvent>& appliedRaw();

  // Applies the queued events; called by the frame loop.
  static void BeginFrame();
  static void Reset();
};

}  // namespace engine
