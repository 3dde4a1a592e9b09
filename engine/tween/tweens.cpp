/*
 * Turns getter and setter closures plus an end value into tweens by handing them to the
 * TweenSystem, and holds the process-wide settings behind the accessors. A transform shortcut
 * rejects a null object, captures the pointer in its closures, goes through To or ToEuler (shakes
 * call the system directly), then sets the target and, for positions and sizes, snapping on the
 * returned handle. Factories obtain the system through a call that makes it on demand, whereas the
 * control functions and SetCapacity only look for an existing one and otherwise do nothing or
 * return 0. Settings live outside the system, so they can be set before it exists.
 */
#include "engine/tween/tweens.h"

#include <string>

#include "engine/scene/rect_transform.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween_system.h"

namespace engine::Tweens {
namespace {

// The member initialisers are the defaults themselves: ResetSettings copies a fresh Settings over
// the live one, so a field added here with an initialiser is reset without further code.
struct Settings {
  bool recycle = false;
  bool safe = true;
  LogLevel level = LogLevel::Warning;
  int tweens = 200;
  int sequences = 50;
  Ease ease = Ease::Linear;
  UpdateKind update = UpdateKind::Normal;
  bool independent = false;
};
Settings g_settings;

// For factories only, since Get makes the system when there is none. Code that merely queries or
// stops tweens uses Instance() and tests for null, so that it does not bring a system to life.
TweenSystem& System() { return TweenSystem::Get(); }

// Shared null-object exit of the shortcuts. The empty handle lets a caller's chain still compile
// and return a Tween, and the name passed in tells the log which public function was called.
Tween Missing(const char* shortcut) {
  // The configured level is a threshold compared by number: a level equal to Error still lets this
  // message out, and only one numerically above Error silences it.
  if (static_cast<int>(LogLevel::Error) >= static_cast<int>(g_settings.level))
    Log::Error(std::string("Tween: ") + shortcut + " needs an object to animate, got none");
  return {};
}

}  // namespace

// ---- settings ----------------------------------------------------------------------------------

void Init(bool recycle, bool safeMode, LogLevel logLevel) {
  // Only these three fields change; capacities, default ease and update mode keep whatever was set
  // before, so Init is not a full reset.
  g_settings.recycle = recycle;
  g_settings.safe = safeMode;
  g_settings.level = logLevel;
}
void SetCapacity(int tweens, int sequences) {
  // Negative requests become 0 before they are stored or passed on: SetCapacity(-5, 20) records 0
  // and 20, and Reserve receives those same values.
  g_settings.tweens = tweens < 0 ? 0 : tweens;
  g_settings.sequences = sequences < 0 ? 0 : sequences;
  // The numbers are recorded first, so the call still counts when no system exists yet; a running
  // one is told at once.
  if (TweenSystem* sys = TweenSystem::Instance()) sys->Reserve(g_settings.tweens, g_settings.sequences);
}
bool recycling() { return g_settings.recycle; }
bool safeMode() { return g_settings.safe; }
LogLevel logLevel() { return g_settings.level; }
int tweenCapacity() { return g_settings.tweens; }
int sequenceCapacity() { return g_settings.sequences; }
Ease defaultEase() { return g_settings.ease; }
void SetDefaultEase(Ease ease) { g_settings.ease = ease; }
UpdateKind defaultUpdateKind() { return g_settings.update; }
bool defaultIndependentUpdate() { return g_settings.independent; }
void SetDefaultUpdateKind(UpdateKind kind, bool independentUpdate) {
  // Both values are replaced together. Because independentUpdate defaults to false in the
  // declaration, passing only a kind also switches an earlier independent setting off.
  g_settings.update = kind;
  g_settings.independent = independentUpdate;
}
// Resets the recorded capacities too, but does not call Reserve, so a running system is not told
// about them here.
void ResetSettings() { g_settings = Settings{}; }

// ---- control -----------------------------------------------------------------------------------

void ManualUpdate(float delta, float unscaledDelta) {
  // Without a system there are no tweens to advance, so the step is dropped rather than creating
  // one.
  if (TweenSystem* sys = TweenSystem::Instance()) sys->ManualUpdate(delta, unscaledDelta);
}
int Kill(std::string_view id, bool complete) {
  TweenSystem* sys = TweenSystem::Instance();
  // The count comes from the system; with none running nothing can match, hence 0.
  return sys ? sys->KillById(id, complete) : 0;
}
int KillTarget(ObjectId target, bool complete) {
  TweenSystem* sys = TweenSystem::Instance();
  return sys ? sys->KillByTarget(target, complete) : 0;
}
int KillAll(bool complete) {
  TweenSystem* sys = TweenSystem::Instance();
  return sys ? sys->KillAll(complete) : 0;
}
int ActiveCount() {
  TweenSystem* sys = TweenSystem::Instance();
  return sys ? static_cast<int>(sys->activeCount()) : 0;
}

// ---- generic -----------------------------------------------------------------------------------

Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
  // The callables arrive by value and are moved on, so a closure with heavy captures is not copied
  // again here. The overloads differ only in value type, which the closures and the end value
  // select together.
  return System().To(std::move(get), std::move(set), end, duration);
}
Tween To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end, float duration) {
  return System().To(std::move(get), std::move(set), end, duration);
}
Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration) {
  return System().To(std::move(get), std::move(set), end, duration);
}
Tween To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
  return System().To(std::move(get), std::move(set), end, duration);
}
Tween To(std::function<Quaternion()> get, std::function<void(Quaternion)> set, Quaternion end, float duration) {
  return System().To(std::move(get), std::move(set), end, duration);
}
Tween ToEuler(std::function<Quaternion()> get, std::function<void(Quaternion)> set, Vector3 endEuler, float duration) {
  // Getter and setter still exchange quaternions; only the end value is in Euler angles, which is
  // why this has its own name and is not another To overload.
  return System().ToEuler(std::move(get), std::move(set), endEuler, duration);
}
Tween Float(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
  return System().To(std::move(get), std::move(set), end, duration);
}
Tween FromTo(std::function<void(float)> set, float from, float to, float duration) {
  // Takes no getter because the start value is supplied, so the current value of the animated
  // property is never read.
  return System().FromTo(std::move(set), from, to, duration);
}
Tween FromTo(std::function<void(Vector2)> set, Vector2 from, Vector2 to, float duration) {
  return System().FromTo(std::move(set), from, to, duration);
}
Tween FromTo(std::function<void(Vector3)> set, Vector3 from, Vector3 to, float duration) {
  return System().FromTo(std::move(set), from, to, duration);
}
Tween FromTo(std::function<void(Color)> set, Color from, Color to, float duration) {
  return System().FromTo(std::move(set), from, to, duration);
}
// The return type is qualified because inside this namespace the plain name Sequence means this
// function and hides the class.
engine::Sequence Sequence() { return System().CreateSequence(); }

// ---- transform shortcuts -------------------------------------------------------------------------
// The lambdas hold a raw pointer; the tween's target (the transform) guards every call, so they
// never run after the transform is freed.

Tween Move(Transform* t, Vector3 end, float duration, bool snapping) {
  // The test must come before the closures are built, as they dereference t without checking it
  // again.
  if (!t) return Missing("Move");
  // SetTarget is what ties the closures' raw pointer to the object's lifetime; a new shortcut that
  // left it out could call into a freed transform.
  return To([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, end, duration)
      .SetTarget(t)
      .SetSnapping(snapping);
}

namespace {
// Axis indexes the vector: 0 is x, 1 is y, 2 is z. It is a template argument, so the closures need
// to capture only the pointer. The name is passed in because three public shortcuts share this
// body.
template <int Axis>
Tween MoveAxis(Transform* t, float end, float duration, bool snapping, const char* name) {
  if (!t) return Missing(name);
  return To([t] { return t->position()[Axis]; },
            [t](float v) {
              // The whole position is read afresh on each step and one component replaced, so the
              // other axes keep what anything else wrote meanwhile. With Axis 0, v = 3 and a
              // current position of (1, 5, 2), the result is (3, 5, 2); this lets MoveX and MoveY
              // run on one transform together.
              Vector3 p = t->position();
              p[Axis] = v;
              t->SetPosition(p);
            },
            end, duration)
      .SetTarget(t)
      .SetSnapping(snapping);
}
// Same read-modify-write as MoveAxis, but in the parent's space, so the animated number is
// unaffected by the parent moving.
template <int Axis>
Tween MoveLocalAxis(Transform* t, float end, float duration, bool snapping, const char* name) {
  if (!t) return Missing(name);
  return To([t] { return t->localPosition()[Axis]; },
            [t](float v) {
              Vector3 p = t->localPosition();
              p[Axis] = v;
              t->SetLocalPosition(p);
            },
            end, duration)
      .SetTarget(t)
      .SetSnapping(snapping);
}
// The anchored position is a Vector2, so Axis may only be 0 or 1 here; that is why there is no z
// shortcut for it.
template <int Axis>
Tween MoveAnchoredAxis(RectTransform* t, float end, float duration, bool snapping, const char* name) {
  if (!t) return Missing(name);
  return To([t] { return t->anchoredPosition()[Axis]; },
            [t](float v) {
              Vector2 p = t->anchoredPosition();
              p[Axis] = v;
              t->SetAnchoredPosition(p);
            },
            end, duration)
      .SetTarget(t)
      .SetSnapping(snapping);
}
// Has no snapping parameter, unlike the position and size helpers, so scale passes through
// fractional values.
template <int Axis>
Tween ScaleAxis(Transform* t, float end, float duration, const char* name) {
  if (!t) return Missing(name);
  return To([t] { return t->localScale()[Axis]; },
            [t](float v) {
              Vector3 s = t->localScale();
              s[Axis] = v;
              t->SetLocalScale(s);
            },
            end, duration)
      .SetTarget(t);
}
// Axis 0 is the width and 1 the height. The other dimension is re-read on each step, so RectWidth
// and RectHeight can overlap on one rectangle.
template <int Axis>
Tween SizeAxis(RectTransform* t, float end, float duration, bool snapping, const char* name) {
  if (!t) return Missing(name);
  return To([t] { return t->sizeDelta()[Axis]; },
            [t](float v) {
              Vector2 s = t->sizeDelta();
              s[Axis] = v;
              t->SetSizeDelta(s);
            },
            end, duration)
      .SetTarget(t)
      .SetSnapping(snapping);
}
}  // namespace

Tween MoveX(Transform* t, float end, float duration, bool snapping) { return MoveAxis<0>(t, end, duration, snapping, "MoveX"); }
Tween MoveY(Transform* t, float end, float duration, bool snapping) { return MoveAxis<1>(t, end, duration, snapping, "MoveY"); }
Tween MoveZ(Transform* t, float end, float duration, bool snapping) { return MoveAxis<2>(t, end, duration, snapping, "MoveZ"); }

Tween MoveLocal(Transform* t, Vector3 end, float duration, bool snapping) {
  if (!t) return Missing("MoveLocal");
  return To([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, end, duration)
      .SetTarget(t)
      .SetSnapping(snapping);
}
Tween MoveLocalX(Transform* t, float end, float duration, bool snapping) {
  return MoveLocalAxis<0>(t, end, duration, snapping, "MoveLocalX");
}
Tween MoveLocalY(Transform* t, float end, float duration, bool snapping) {
  return MoveLocalAxis<1>(t, end, duration, snapping, "MoveLocalY");
}
Tween MoveLocalZ(Transform* t, float end, float duration, bool snapping) {
  return MoveLocalAxis<2>(t, end, duration, snapping, "MoveLocalZ");
}

Tween MoveAnchored(RectTransform* t, Vector2 end, float duration, bool snapping) {
  if (!t) return Missing("MoveAnchored");
  return To([t] { return t->anchoredPosition(); }, [t](Vector2 v) { t->SetAnchoredPosition(v); }, end, duration)
      .SetTarget(t)
      .SetSnapping(snapping);
}
Tween MoveAnchoredX(RectTransform* t, float end, float duration, bool snapping) {
  return MoveAnchoredAxis<0>(t, end, duration, snapping, "MoveAnchoredX");
}
Tween MoveAnchoredY(RectTransform* t, float end, float duration, bool snapping) {
  return MoveAnchoredAxis<1>(t, end, duration, snapping, "MoveAnchoredY");
}

Tween Rotate(Transform* t, Quaternion end, float duration) {
  if (!t) return Missing("Rotate");
  // The end is a full orientation, so this overload interpolates between quaternions; the Euler
  // overload below treats the three angles separately and can take a different path to the same
  // orientation.
  return To([t] { return t->rotation(); }, [t](Quaternion q) { t->SetRotation(q); }, end, duration).SetTarget(t);
}
Tween Rotate(Transform* t, Vector3 endEuler, float duration) {
  if (!t) return Missing("Rotate");
  return ToEuler([t] { return t->rotation(); }, [t](Quaternion q) { t->SetRotation(q); }, endEuler, duration)
      .SetTarget(t);
}
Tween RotateLocal(Transform* t, Quaternion end, float duration) {
  if (!t) return Missing("RotateLocal");
  return To([t] { return t->localRotation(); }, [t](Quaternion q) { t->SetLocalRotation(q); }, end, duration)
      .SetTarget(t);
}
Tween RotateLocal(Transform* t, Vector3 endEuler, float duration) {
  if (!t) return Missing("RotateLocal");
  return ToEuler([t] { return t->localRotation(); }, [t](Quaternion q) { t->SetLocalRotation(q); }, endEuler, duration)
      .SetTarget(t);
}

Tween Scale(Transform* t, Vector3 end, float duration) {
  if (!t) return Missing("Scale");
  return To([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, end, duration).SetTarget(t);
}
// Needs no null test of its own, because the pointer goes unchanged to the Vector3 overload, which
// logs and returns the empty handle. An end of 2 becomes (2, 2, 2).
Tween Scale(Transform* t, float end, float duration) { return Scale(t, Vector3(end, end, end), duration); }
Tween ScaleX(Transform* t, float end, float duration) { return ScaleAxis<0>(t, end, duration, "ScaleX"); }
Tween ScaleY(Transform* t, float end, float duration) { return ScaleAxis<1>(t, end, duration, "ScaleY"); }
Tween ScaleZ(Transform* t, float end, float duration) { return ScaleAxis<2>(t, end, duration, "ScaleZ"); }

Tween SizeDelta(RectTransform* t, Vector2 end, float duration, bool snapping) {
  if (!t) return Missing("SizeDelta");
  return To([t] { return t->sizeDelta(); }, [t](Vector2 v) { t->SetSizeDelta(v); }, end, duration)
      .SetTarget(t)
      .SetSnapping(snapping);
}
Tween RectWidth(RectTransform* t, float end, float duration, bool snapping) {
  return SizeAxis<0>(t, end, duration, snapping, "RectWidth");
}
Tween RectHeight(RectTransform* t, float end, float duration, bool snapping) {
  return SizeAxis<1>(t, end, duration, snapping, "RectHeight");
}

Tween ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato, float randomness, bool snapping,
                    bool fadeOut) {
  if (!t) return Missing("ShakePosition");
  // Calls the system directly since a shake has no end value for To. Snapping is an argument of
  // Shake, so no SetSnapping follows, but the target must still be set for the captured pointer.
  return System()
      .Shake([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, duration, strength,
             vibrato, randomness, snapping, fadeOut)
      .SetTarget(t);
}
Tween ShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness, bool snapping,
                    bool fadeOut) {
  // Equal strength on all three axes, so 0.5 becomes (0.5, 0.5, 0.5); a null transform is caught
  // by the overload it calls.
  return ShakePosition(t, duration, Vector3(strength, strength, strength), vibrato, randomness, snapping, fadeOut);
}

}  // namespace engine::Tweens
