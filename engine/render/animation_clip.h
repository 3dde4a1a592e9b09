#pragma once
// AnimationClip: keyframed curves of transform properties, each bound to a path below the
// animated object ("" is the object itself, "Body/Arm" a descendant found by names).
//
// A curve holds (time, value) keys of a 3-vector — local position, local Euler angles (degrees,
// interpolated per component, so a key from 0 to 350 turns the long way on purpose) or local
// scale — and is linear between keys, constant before the first and after the last.
// length() is the time of the last key unless set explicitly.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/asset.h"

namespace engine {

class Transform;

enum class AnimatedProperty { LocalPosition, LocalEulerAngles, LocalScale };

struct Vector3Key {
  float time = 0.f;
  Vector3 value{0, 0, 0};
};

struct TransformCurve {
  std::string path;
  AnimatedProperty property = AnimatedProperty::LocalPosition;
  std::vector<Vector3Key> keys;  // sorted by time
  [[nodiscard]] Vector3 Evaluate(float time) const;
};

class AnimationClip : public Asset {
 public:
  explicit AnimationClip(std::string name = {}) : Asset(std::move(name)) {}

  // Adds the curve or replaces the one with the same path and property. Keys are sorted by
  // time; an empty key list or a non-finite time or value throws std::invalid_argument naming
  // the clip, path and property.
  void SetCurve(std::string path, AnimatedProperty property, std::vector<Vector3Key> keys);
  [[nodiscard]] const std::vector<TransformCurve>& curves() const { return curves_; }
  void ClearCurves() { curves_.clear(); }

  [[nodiscard]] float length() const;
  // A length of 0 or less goes back to the last key's time.
  void SetLength(float seconds) { length_ = seconds; }
  [[nodiscard]] bool isLooping() const { return loop_; }
  void SetLooping(bool loop) { loop_ = loop; }

  // Applies every curve at `time` to the transforms under `root` (paths that do not resolve are
  // skipped).
  void SampleAnimation(Transform* root, float time) const;
  // Applies one curve to one transform.
  static void Apply(const TransformCurve& curve, Transform* target, float time);

 private:
  std::vector<TransformCurve> curves_;
  float length_ = 0.f;
  bool loop_ = false;
};

}  // namespace engine
