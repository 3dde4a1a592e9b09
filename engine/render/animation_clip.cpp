/*
 * Holds keyframed curves and turns a time into local transform values. SetCurve validates and
 * sorts the keys on the way in, which is what lets Evaluate binary-search them later.
 * SampleAnimation looks up every path again on each call, while a caller that already has the
 * target can use Apply directly.
 */
#include "engine/render/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/scene/transform.h"

namespace engine {
namespace {
const char* PropertyName(AnimatedProperty p) {
  switch (p) {
    case AnimatedProperty::LocalPosition: return "localPosition";
    case AnimatedProperty::LocalEulerAngles: return "localEulerAngles";
    case AnimatedProperty::LocalScale: return "localScale";
  }
  return "?";
}
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Vector3 TransformCurve::Evaluate(float time) const {
  if (keys.empty()) return {0, 0, 0};
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // For a time strictly between the first and last key, hi is the first key later than it, so hi -
  // 1 exists. With keys at 1 and 3, time 1.5 gives u = 0.25.
  auto hi = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Vector3Key& k) { return t < k.time; });
  auto lo = hi - 1;
  float span = hi->time - lo->time;
  float u = span > 0.f ? (time - lo->time) / span : 1.f;
  return lo->value + (hi->value - lo->value) * u;
}

void AnimationClip::SetCurve(std::string path, AnimatedProperty property, std::vector<Vector3Key> keys) {
  auto where = [&] { return "Animation clip '" + name() + "', curve '" + path + "' " + PropertyName(property) + ": "; };
  if (keys.empty()) throw std::invalid_argument(where() + "no keys");
  for (const auto& k : keys)
    if (!std::isfinite(k.time) || !Finite(k.value)) throw std::invalid_argument(where() + "key with a non-finite time or value");
  // Stability keeps keys of equal time in the order given, which makes a deliberate jump possible:
  // with A then B both at time 1, times just before 1 approach A and time 1 itself yields B.
  std::stable_sort(keys.begin(), keys.end(), [](const Vector3Key& a, const Vector3Key& b) { return a.time < b.time; });
  for (auto& c : curves_)
    if (c.path == path && c.property == property) {
      // Replacing the keys in place keeps the curve's index and the curve count, so the bindings
      // an Animator has cached by index still match.
      c.keys = std::move(keys);
      return;
    }
  curves_.push_back({std::move(path), property, std::move(keys)});
}

float AnimationClip::length() const {
  // An explicit length does not rescale keys. With the last key at 2 and a length of 3, the final
  // third holds the last value.
  if (length_ > 0.f) return length_;
  float end = 0.f;
  for (const auto& c : curves_)
    if (!c.keys.empty()) end = std::max(end, c.keys.back().time);
  return end;
}

void AnimationClip::Apply(const TransformCurve& curve, Transform* target, float time) {
  if (!target) return;
  Vector3 v = curve.Evaluate(time);
  switch (curve.property) {
    case AnimatedProperty::LocalPosition: target->SetLocalPosition(v); break;
    case AnimatedProperty::LocalEulerAngles: target->SetLocalEulerAngles(v); break;
    case AnimatedProperty::LocalScale: target->SetLocalScale(v); break;
  }
}

void AnimationClip::SampleAnimation(Transform* root, float time) const {
  if (!root) return;
  for (const auto& c : curves_) Apply(c, c.path.empty() ? root : root->Find(c.path), time);
}

}  // namespace engine
