/*
 * Runs a single-layer state machine that plays one clip at a time onto the transforms below its
 * object. Evaluate advances the current state's normalized time, takes at most one transition,
 * then has ApplyPose sample the clip through cached bindings. Play, transitions and the default
 * state all switch through Enter. AddState only appends or updates in place, so the state indices
 * kept in transitions stay valid.
 */
#include "engine/render/animator.h"

#include <cmath>

#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "engine/render/render_world.h"
#include "engine/scene/transform.h"

namespace engine {

int Animator::StringToHash(std::string_view name) {
  // FNV-1a: stable across runs and platforms.
  std::uint32_t h = 2166136261u;
  for (char c : name) {
    // Without the cast, a byte of 0x80 or above would be sign-extended where char is signed, and
    // the same name would hash differently across platforms.
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

bool AnimatorState::IsName(std::string_view name) const { return Animator::StringToHash(name) == nameHash; }

Animator::~Animator() { RemoveFromRenderWorld<Animator>(this, &RenderWorld::animators); }

void Animator::OnEnable() {
  if (RenderWorld* w = RenderWorld::Current()) w->animators.Add(this);
  // Only an animator with no current state enters the default, so disabling and re-enabling
  // resumes the old state at its old time.
  if (current_ < 0 && default_ >= 0) Enter(default_, 0.f);
}

void Animator::OnDisable() { RemoveFromRenderWorld<Animator>(this, &RenderWorld::animators); }

int Animator::FindState(int hash) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].hash == hash) return static_cast<int>(i);
  return -1;
}

void Animator::AddState(std::string name, AnimationClip* clip, float speed) {
  int hash = StringToHash(name);
  int i = FindState(hash);
  if (i < 0) {
    State s;
    s.name = std::move(name);
    s.hash = hash;
    s.clip = clip;
    s.speed = speed;
    states_.push_back(std::move(s));
    i = static_cast<int>(states_.size() - 1);
    if (default_ < 0) default_ = i;
  } else {
    // Adding a known name again keeps its index, time parameter and transitions. Clearing
    // boundClip makes the next ApplyPose resolve the curve paths afresh, even for the same clip.
    State& s = states_[static_cast<std::size_t>(i)];
    s.clip = clip;
    s.speed = speed;
    s.boundClip = {};
  }
  // The default state of an animator that is already running is entered at once.
  if (current_ < 0 && default_ >= 0 && isActiveAndEnabled()) Enter(default_, 0.f);
}

void Animator::SetDefaultState(std::string_view name) {
  int i = FindState(StringToHash(name));
  if (i < 0) {
    Log::Error("Animator has no state '" + std::string(name) + "' to make the default", sceneObject() ? sceneObject()->name() : "");
    return;
  }
  // Does not leave a state that is already current; the default is used only when there is none.
  default_ = i;
}

void Animator::SetStateTimeParameter(std::string_view state, std::string_view parameter) {
  int i = FindState(StringToHash(state));
  if (i < 0) {
    Log::Error("Animator has no state '" + std::string(state) + "'", sceneObject() ? sceneObject()->name() : "");
    return;
  }
  states_[static_cast<std::size_t>(i)].timeParameter = parameter.empty() ? 0 : StringToHash(parameter);
}

void Animator::AddTransition(std::string_view from, std::string_view to, std::string_view parameter,
                             AnimatorConditionMode mode, float threshold) {
  int f = from.empty() ? -1 : FindState(StringToHash(from));
  int t = FindState(StringToHash(to));
  // An index of -1 in f means "from any state", but an unknown name also yields -1, so the name
  // itself has to be tested to tell them apart.
  if ((!from.empty() && f < 0) || t < 0) {
    Log::Error("Animator transition '" + std::string(from) + "' -> '" + std::string(to) + "' names an unknown state",
               sceneObject() ? sceneObject()->name() : "");
    return;
  }
  transitions_.push_back({f, t, StringToHash(parameter), mode, threshold});
}

void Animator::SetFloat(int id, float value) {
  for (auto& p : parameters_)
    if (p.id == id) {
      p.value = value;
      return;
    }
  parameters_.push_back({id, value});
}

float Animator::GetFloat(int id) const {
  for (const auto& p : parameters_)
    if (p.id == id) return p.value;
  // A parameter that was never set reads as 0, so an IfNot condition on it holds from the start.
  return 0.f;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  int i = FindState(StringToHash(stateName));
  if (i < 0) {
    Log::Error("Animator has no state '" + std::string(stateName) + "'", sceneObject() ? sceneObject()->name() : "");
    return;
  }
  Play(states_[static_cast<std::size_t>(i)].hash, layer, normalizedTime);
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
  if (layer > 0) {
    Log::Error("Animator has only layer 0; layer " + std::to_string(layer) + " requested", sceneObject() ? sceneObject()->name() : "");
    return;
  }
  int i = FindState(stateNameHash);
  if (i < 0) {
    Log::Error("Animator has no state with hash " + std::to_string(stateNameHash), sceneObject() ? sceneObject()->name() : "");
    return;
  }
  // A NaN would otherwise stay in normalizedTime_, since adding to it never clears it. Playing the
  // current state restarts it at the given time.
  Enter(i, std::isfinite(normalizedTime) ? normalizedTime : 0.f);
}

const std::string& Animator::GetCurrentStateName() const {
  static const std::string none;
  return current_ >= 0 ? states_[static_cast<std::size_t>(current_)].name : none;
}

AnimatorState Animator::GetCurrentAnimatorStateInfo(int) const {
  AnimatorState info;
  if (current_ < 0) return info;
  const State& s = states_[static_cast<std::size_t>(current_)];
  info.nameHash = s.hash;
  // Reported without wrapping: 2.25 on a looping clip means two full passes and a quarter of the
  // third.
  info.normalizedTime = normalizedTime_;
  info.speed = s.speed;
  if (AnimationClip* c = s.clip.Get()) {
    info.length = c->length();
    info.loop = c->isLooping();
  }
  return info;
}

void Animator::Enter(int state, float normalizedTime) {
  current_ = state;
  normalizedTime_ = normalizedTime;
  // Tells the next Evaluate to skip advancing and transitions once, so the pose at the requested
  // time is shown first.
  entered_ = true;
}

// Resolves each curve path once, so that posing needs no lookups per frame. Paths that do not
// resolve get no binding, and a child added later is found only at the next rebind.
void Animator::Bind(State& s) {
  AnimationClip* clip = s.clip.Get();
  s.bindings.clear();
  s.boundClip = clip ? clip->id() : ObjectId{};
  s.boundCurveCount = clip ? clip->curves().size() : 0;
  if (!clip) return;
  Transform* root = transform();
  const auto& curves = clip->curves();
  for (std::size_t i = 0; i < curves.size(); ++i) {
    Transform* t = curves[i].path.empty() ? root : root->Find(curves[i].path);
    if (t) s.bindings.push_back({t, static_cast<int>(i)});
  }
}

void Animator::ApplyPose(State& s) {
  AnimationClip* clip = s.clip.Get();
  if (!clip) return;
  if (s.boundClip != clip->id() || s.boundCurveCount != clip->curves().size()) Bind(s);
  float length = clip->length();
  float u = normalizedTime_;
  // Looping keeps the fraction, so 2.25 becomes 0.25, -0.25 becomes 0.75 and exactly 1 wraps to 0.
  // Otherwise 1.3 clamps to 1 and the end pose holds.
  if (clip->isLooping()) u -= std::floor(u);
  else u = engine::Clamp01(u);
  float time = u * length;
  const auto& curves = clip->curves();
  for (const Binding& b : s.bindings)
    if (Transform* t = b.target.Get()) AnimationClip::Apply(curves[static_cast<std::size_t>(b.curve)], t, time);
}

// Both comparisons are strict, so a value equal to the threshold satisfies neither Greater nor
// Less. If and IfNot ignore the threshold.
bool Animator::Holds(const Transition& t) const {
  float v = GetFloat(t.parameter);
  switch (t.mode) {
    case AnimatorConditionMode::Greater: return v > t.threshold;
    case AnimatorConditionMode::Less: return v < t.threshold;
    case AnimatorConditionMode::If: return v != 0.f;
    case AnimatorConditionMode::IfNot: return v == 0.f;
  }
  return false;
}

void Animator::Evaluate(float dt) {
  if (current_ < 0) {
    if (default_ < 0) return;
    Enter(default_, 0.f);
  }
  if (!entered_) {
    State& s = states_[static_cast<std::size_t>(current_)];
    if (s.timeParameter == 0) {
      AnimationClip* clip = s.clip.Get();
      float length = clip ? clip->length() : 0.f;
      // Dividing by the length turns seconds into a fraction of the clip: dt 0.1 at state speed 2
      // and animator speed 1 on a clip of length 4 adds 0.05. A zero length leaves the time alone.
      if (length > 0.f) normalizedTime_ += dt * speed_ * s.speed / length;
    }
    // The first match in the order added wins. Excluding the current state as target keeps an
    // any-state transition from restarting it every frame while its condition holds.
    for (const Transition& t : transitions_)
      if ((t.from < 0 || t.from == current_) && t.to != current_ && Holds(t)) {
        Enter(t.to, 0.f);
        break;
      }
  }
  // Cleared even when a transition has just entered a state, because its starting pose is applied
  // below in this same call; the next call then advances it.
  entered_ = false;
  State& s = states_[static_cast<std::size_t>(current_)];
  // The parameter replaces any time set by Enter, so a start time passed to Play has no effect on
  // such a state.
  if (s.timeParameter != 0) normalizedTime_ = GetFloat(s.timeParameter);
  ApplyPose(s);
}

}  // namespace engine
