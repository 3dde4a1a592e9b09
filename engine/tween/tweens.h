#pragma once
// Tweens: the front of the tweening library — global settings, factories and shortcuts.
//
//   Tweens::Init(false, false, LogLevel::Error);   // recycling off, safe mode off, errors only
//   Tweens::SetCapacity(500, 100);
//   Sequence s = Tweens::Sequence();
//   s.Append(Tweens::Move(transform, {0, 2, 0}, 0.3f).Ease(Ease::OutBack))
//    .AppendInterval(0.5f)
//    .AppendCallback([] { ... })
//    .Id("jump");
//
// Every factory creates its tween in the TweenSystem of the running engine (made on first use)
// and returns its handle; see tween.h for the contract. Shortcuts on a transform, rectangle or
// other engine object take that object as the tween's target, so the tween dies with the object;
// a null object logs an error and returns an empty handle. Shortcuts of graphics, materials and
// cameras are in engine/tween/render_shortcuts.h.
//
// Settings are process-wide and go back to their defaults whenever an engine is created or
// destroyed: recycling off, safe mode on, warnings and errors logged, capacity 200 tweens and
// 50 sequences, default ease Linear, default update Normal on scaled time.
#include <functional>
#include <string_view>

#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/object/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {

class Transform;
class RectTransform;

namespace Tweens {

// ---- settings ----------------------------------------------------------------------------------

// recycle: recorded and reported by recycling(); slots are always reused
// internally and handles are generation-checked, so no setting can make a stale handle alias a
// live tween. safeMode: when on, a tween whose getter, setter or callback throws is killed after
// the error is logged; when off it goes on. logLevel: the lowest level of the library's own
// messages that reaches the engine log (exceptions from user code are always logged as errors).
void Init(bool recycle, bool safeMode, LogLevel logLevel);
// Storage reserved for this many live tweens and sequences (now, and for a system made later).
void SetCapacity(int tweens, int sequences);
[[nodiscard]] bool recycling();
[[nodiscard]] bool safeMode();
[[nodiscard]] LogLevel logLevel();
[[nodiscard]] int tweenCapacity();
[[nodiscard]] int sequenceCapacity();
// The ease given to new tweens (sequences start linear); applies to tweens created afterwards.
[[nodiscard]] Ease defaultEase();
void SetDefaultEase(Ease ease);
// The update kind and time mode given to new tweens and sequences.
[[nodiscard]] UpdateKind defaultUpdateKind();
[[nodiscard]] bool defaultIndependentUpdate();
void SetDefaultUpdateKind(UpdateKind kind, bool independentUpdate = false);
// Back to the start-up defaults (also run by the engine's reset).
void ResetSettings();

// ---- control -----------------------------------------------------------------------------------

// Advances manual-kind tweens and sequences.
void ManualUpdate(float delta, float unscaledDelta);
// Kill the live top-level tweens with this id / this target / all; return how many.
int Kill(std::string_view id, bool complete = false);
int KillTarget(ObjectId target, bool complete = false);
int KillAll(bool complete = false);
// Live top-level tweens and sequences; 0 when no engine runs.
[[nodiscard]] int ActiveCount();

// ---- generic tweens ----------------------------------------------------------------------------

Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
Tween To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end, float duration);
Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration);
Tween To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);
// Spherical interpolation the short way round.
Tween To(std::function<Quaternion()> get, std::function<void(Quaternion)> set, Quaternion end, float duration);
// To Euler angles in degrees, each angle the shorter way (at most 180 degrees).
Tween ToEuler(std::function<Quaternion()> get, std::function<void(Quaternion)> set, Vector3 endEuler, float duration);
// A free float through a getter/setter pair (the same as To).
Tween Float(std::function<float()> get, std::function<void(float)> set, float end, float duration);
// From a given start value instead of the current one.
Tween FromTo(std::function<void(float)> set, float from, float to, float duration);
Tween FromTo(std::function<void(Vector2)> set, Vector2 from, Vector2 to, float duration);
Tween FromTo(std::function<void(Vector3)> set, Vector3 from, Vector3 to, float duration);
Tween FromTo(std::function<void(Color)> set, Color from, Color to, float duration);
// A new empty sequence.
engine::Sequence Sequence();

// ---- transform shortcuts -------------------------------------------------------------------------

Tween Move(Transform* t, Vector3 end, float duration, bool snapping = false);  // world position
Tween MoveX(Transform* t, float end, float duration, bool snapping = false);
Tween MoveY(Transform* t, float end, float duration, bool snapping = false);
Tween MoveZ(Transform* t, float end, float duration, bool snapping = false);
Tween MoveLocal(Transform* t, Vector3 end, float duration, bool snapping = false);
Tween MoveLocalX(Transform* t, float end, float duration, bool snapping = false);
Tween MoveLocalY(Transform* t, float end, float duration, bool snapping = false);
Tween MoveLocalZ(Transform* t, float end, float duration, bool snapping = false);
Tween MoveAnchored(RectTransform* t, Vector2 end, float duration, bool snapping = false);
Tween MoveAnchoredX(RectTransform* t, float end, float duration, bool snapping = false);
Tween MoveAnchoredY(RectTransform* t, float end, float duration, bool snapping = false);
Tween Rotate(Transform* t, Quaternion end, float duration);        // world rotation
Tween Rotate(Transform* t, Vector3 endEuler, float duration);      // world, Euler, shortest per angle
Tween RotateLocal(Transform* t, Quaternion end, float duration);
Tween RotateLocal(Transform* t, Vector3 endEuler, float duration);
Tween Scale(Transform* t, Vector3 end, float duration);            // local scale
Tween Scale(Transform* t, float end, float duration);              // (end, end, end)
Tween ScaleX(Transform* t, float end, float duration);
Tween ScaleY(Transform* t, float end, float duration);
Tween ScaleZ(Transform* t, float end, float duration);
// The rectangle's size delta, whole or one dimension.
Tween SizeDelta(RectTransform* t, Vector2 end, float duration, bool snapping = false);
Tween RectWidth(RectTransform* t, float end, float duration, bool snapping = false);
Tween RectHeight(RectTransform* t, float end, float duration, bool snapping = false);
// A shake of the local position about where it is when the tween starts (see TweenSystem::Shake).
Tween ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90.f,
                    bool snapping = false, bool fadeOut = true);
Tween ShakePosition(Transform* t, float duration, float strength = 1.f, int vibrato = 10, float randomness = 90.f,
                    bool snapping = false, bool fadeOut = true);

}  // namespace Tweens
}  // namespace engine
