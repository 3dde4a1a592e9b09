#pragma once
// Animator: plays named states, each showing one AnimationClip, on the transforms below its
// object, driven by float and bool parameters addressed by StringToHash ids.
//
// Time: a state's normalised time grows by frameTime * speed * state speed / clip length each
// frame (frame time is scaled, or unscaled with AnimatorUpdateMode::UnscaledTime). It is not
// wrapped: 2.25 means a third pass, a quarter in. A looping clip is sampled at the fractional
// part, a non-looping one holds its last pose from 1 on. A state with a time parameter takes its
// normalised time from that float parameter instead (0..1 across the clip).
// Each frame, after the OnFrame hooks, the render world evaluates every enabled animator: advance
// time (not in the frame a state was entered, so a Play(state, layer, t) shows the pose at t
// exactly), take the first transition whose condition holds (to its state at time 0), then apply
// the sampled curves. The first state added is the default, entered when the animator is first
// enabled. Parameters are created by setting them; reading an unknown one gives 0 / false.
// Only layer 0 exists.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/component.h"
#include "engine/render/animation_clip.h"

namespace engine {

enum class AnimatorUpdateMode { Normal, UnscaledTime };
enum class AnimatorConditionMode { Greater, Less, If, IfNot };

struct AnimatorState {
  int nameHash = 0;
  float normalizedTime = 0.f;
  float length = 0.f;  // seconds of the state's clip
  float speed = 1.f;
  bool loop = false;
  [[nodiscard]] bool IsName(std::string_view name) const;
};

class Animator : public Behaviour {
 public:
  [[nodiscard]] static int StringToHash(std::string_view name);

  ~Animator() override;
  void OnEnable() override;
  void OnDisable() override;

  // States and transitions. Adding a state with an existing name replaces its clip and speed.
  void AddState(std::string name, AnimationClip* clip, float speed = 1.f);
  [[nodiscard]] bool HasState(std::string_view name) const { return FindState(StringToHash(name)) >= 0; }
  void SetDefaultState(std::string_view name);
  void SetStateTimeParameter(std::string_view state, std::string_view parameter);
  // From "" means from any state. Bool conditions use If / IfNot and ignore the threshold.
  void AddTransition(std::string_view from, std::string_view to, std::string_view parameter,
                     AnimatorConditionMode mode, float threshold = 0.f);

  void SetFloat(int id, float value);
  [[nodiscard]] float GetFloat(int id) const;
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  [[nodiscard]] float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  void SetBool(int id, bool value) { SetFloat(id, value ? 1.f : 0.f); }
  [[nodiscard]] bool GetBool(int id) const { return GetFloat(id) != 0.f; }
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  [[nodiscard]] bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }

  // Enters the state at `normalizedTime`; an unknown state is reported and ignored.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.f);
  void Play(int stateNameHash, int layer = -1, float normalizedTime = 0.f);

  [[nodiscard]] float speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s; }
  [[nodiscard]] AnimatorUpdateMode updateMode() const { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode m) { updateMode_ = m; }

  // "" when no state has been entered.
  [[nodiscard]] const std::string& GetCurrentStateName() const;
  [[nodiscard]] AnimatorState GetCurrentAnimatorStateInfo(int layer = 0) const;
  [[nodiscard]] float normalizedTime() const { return normalizedTime_; }

  // One evaluation step of dt seconds (what the render world does each frame).
  void Evaluate(float dt);

 private:
  struct Binding {
    Ref<Transform> target;
    int curve;
  };
  struct State {
    std::string name;
    int hash = 0;
    Ref<AnimationClip> clip;
    float speed = 1.f;
    int timeParameter = 0;  // 0: none
    std::vector<Binding> bindings;
    std::size_t boundCurveCount = 0;
    ObjectId boundClip{};
  };
  struct Transition {
    int from;  // -1: any state
    int to;
    int parameter;
    AnimatorConditionMode mode;
    float threshold;
  };
  struct Parameter {
    int id;
    float value;
  };

  [[nodiscard]] int FindState(int hash) const;
  void Enter(int state, float normalizedTime);
  void Bind(State& s);
  void ApplyPose(State& s);
  [[nodiscard]] bool Holds(const Transition& t) const;

  std::vector<State> states_;
  std::vector<Transition> transitions_;
  std::vector<Parameter> parameters_;
  int default_ = -1;
  int current_ = -1;
  float normalizedTime_ = 0.f;
  bool entered_ = false;  // a state was entered since the last evaluation
  float speed_ = 1.f;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
};

}  // namespace engine
