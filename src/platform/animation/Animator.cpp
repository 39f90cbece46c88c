/*
 * Runs a layered state machine over a shared, read-only controller and turns the result into
 * callbacks and bone poses. Advance moves the layers one after another, and each AdvanceLayer
 * queues state entries and clip events in deliveries_; Deliver then makes the calls, and WritePose
 * blends the motions last. Parameters live in floats_ and are shared by the layers, so a trigger
 * used by one layer is gone for those after it in the same step. floats_ and layers_ run parallel
 * to the controller's own lists, which is why a change of controller must go through
 * ResetToDefaults.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

// A frame longer than this many passes of a looping clip delivers only this many
// passes of its events (a debugger pause must not flood the game with calls).
constexpr int MaxPassesPerAdvance = 16;
// Floor for the clip length that AdvanceState divides by, so a length of zero cannot divide by
// zero. At 0.016 s and speed 1 such a clip still runs 160 passes, which the cap above keeps from
// firing as many events.
constexpr float MinimumLength = 1e-4f;

// Depth-first search below `root`, which is not tested itself; the first match in child order
// wins. A marked object is skipped with its whole subtree.
GameObject* FindDescendant(const Transform& root, std::string_view name) {
  for (Transform* child : root.children()) {
    GameObject& object = child->gameObject();
    if (object.IsMarked()) continue;
    if (object.name() == name) return &object;
    if (GameObject* found = FindDescendant(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

Animator::Animator(const Animator& other)
    : Component(other), speed(other.speed), unscaledTime(other.unscaledTime), controller_(other.controller_),
      bones_(other.bones_), bonesBound_(other.bonesBound_), drivesBones_(other.drivesBones_) {
  ResetToDefaults();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  // Advancing relies on the indices that BuildController fills in. It takes its argument by value,
  // so the caller's controller stays as it was.
  if (controller && !controller->resolved) controller = BuildController(*controller);
  controller_ = std::move(controller);
  drivesBones_ = false;
  if (controller_)
    for (const AnimatorLayer& layer : controller_->layers)
      for (const AnimatorState& state : layer.states)
        if (state.motion != Motion::None) drivesBones_ = true;
  ResetToDefaults();
}

// Rebuilds the running state from the controller, and also drops queued deliveries, whose event
// pointers may lead into a controller that has just been replaced. With no controller the lists
// stay empty.
void Animator::ResetToDefaults() {
  layers_.clear();
  floats_.clear();
  deliveries_.clear();
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters)
    floats_.push_back(p.type == AnimatorParameterType::Float ? p.defaultFloat
                                                             : (p.type == AnimatorParameterType::Bool && p.defaultBool ? 1.0f : 0.0f));
  layers_.resize(controller_->layers.size());
  for (size_t i = 0; i < layers_.size(); ++i) {
    LayerState& layer = layers_[i];
    layer.current = controller_->layers[i].states.empty() ? -1 : controller_->layers[i].defaultIndex;
    layer.justEntered = true;
    layer.entryPending = true;
  }
}

void Animator::OnEnable() { ResetToDefaults(); }

int Animator::ParameterIndex(std::string_view name, AnimatorParameterType type, const char* operation) const {
  if (!controller_) return -1;
  const int index = controller_->FindParameter(name);
  if (index < 0) {
    if (Log::Once(Concat("anim-param:", controller_->name, ":", name)))
      Log::Warn("animation: ", operation, " of an unknown parameter '", name, "' on ", gameObject().name());
    return -1;
  }
  const AnimatorParameterType actual = controller_->parameters[static_cast<size_t>(index)].type;
  if (actual != type) {
    if (Log::Once(Concat("anim-param-type:", controller_->name, ":", name, ":", operation)))
      Log::Warn("animation: ", operation, " on parameter '", name, "' of another type on ", gameObject().name());
    return -1;
  }
  return index;
}

void Animator::SetTrigger(std::string_view name) {
  if (int i = ParameterIndex(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) floats_[size_t(i)] = 1.0f;
}
void Animator::ResetTrigger(std::string_view name) {
  if (int i = ParameterIndex(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) floats_[size_t(i)] = 0.0f;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (int i = ParameterIndex(name, AnimatorParameterType::Bool, "SetBool"); i >= 0) floats_[size_t(i)] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
  // A trigger reads back as a bool too: set until used or reset.
  if (!controller_) return false;
  const int i = controller_->FindParameter(name);
  if (i >= 0 && controller_->parameters[size_t(i)].type != AnimatorParameterType::Float) return floats_[size_t(i)] != 0.0f;
  // Called for its warning only: the name is unknown or belongs to a float.
  ParameterIndex(name, AnimatorParameterType::Bool, "GetBool");
  return false;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (int i = ParameterIndex(name, AnimatorParameterType::Float, "SetFloat"); i >= 0) floats_[size_t(i)] = value;
}
float Animator::GetFloat(std::string_view name) const {
  const int i = ParameterIndex(name, AnimatorParameterType::Float, "GetFloat");
  return i >= 0 ? floats_[size_t(i)] : 0.0f;
}

// Only records the request; AdvanceLayer carries it out at the next step, so queries still report
// the old state until then. A second Play on the same layer before that step replaces the first,
// and ResetToDefaults drops it.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  if (!controller_) return;
  int found = -1;
  if (layer < 0) {
    for (size_t l = 0; l < controller_->layers.size() && found < 0; ++l) {
      found = controller_->FindState(static_cast<int>(l), state);
      if (found >= 0) layer = static_cast<int>(l);
    }
  } else {
    found = controller_->FindState(layer, state);
  }
  if (found < 0) {
    if (Log::Once(Concat("anim-play:", controller_->name, ":", state)))
      Log::Warn("animation: Play of an unknown state '", state, "' on ", gameObject().name());
    return;
  }
  LayerState& target = layers_[static_cast<size_t>(layer)];
  target.pendingPlay = found;
  target.pendingPlayTime = std::max(0.0f, normalizedTime);
}

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!controller_ || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return info;
  const LayerState& l = layers_[static_cast<size_t>(layer)];
  if (l.current < 0) return info;
  const AnimatorState& s = controller_->layers[size_t(layer)].states[size_t(l.current)];
  info = {s.name, static_cast<float>(l.time), s.length, s.speed, s.loop};
  return info;
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!controller_ || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return info;
  const LayerState& l = layers_[static_cast<size_t>(layer)];
  if (l.next < 0) return info;
  const AnimatorState& s = controller_->layers[size_t(layer)].states[size_t(l.next)];
  info = {s.name, static_cast<float>(l.nextTime), s.length, s.speed, s.loop};
  return info;
}

bool Animator::IsName(int layer, std::string_view state) const { return GetCurrentAnimatorStateInfo(layer).IsName(state); }

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && static_cast<size_t>(layer) < layers_.size() && layers_[size_t(layer)].next >= 0;
}

float Animator::GetNormalizedTime(int layer) const { return GetCurrentAnimatorStateInfo(layer).normalizedTime; }

void Animator::AddStateEnterListener(Component& owner, std::function<void(int, std::string_view)> callback) {
  listeners_.push_back({Ref<Component>(owner), std::move(callback)});
}

// A condition whose parameter was not found never holds, which blocks its transition for good.
// Both comparisons are strict: a value of 0.5 fails Greater and Less alike at a threshold of 0.5.
bool Animator::ConditionHolds(const AnimatorCondition& condition) const {
  if (condition.parameterIndex < 0 || static_cast<size_t>(condition.parameterIndex) >= floats_.size()) return false;
  const float value = floats_[static_cast<size_t>(condition.parameterIndex)];
  switch (condition.mode) {
    case AnimatorConditionMode::If: return value != 0.0f;
    case AnimatorConditionMode::IfNot: return value == 0.0f;
    case AnimatorConditionMode::Greater: return value > condition.threshold;
    case AnimatorConditionMode::Less: return value < condition.threshold;
  }
  return false;
}

bool Animator::TransitionHolds(const AnimatorTransition& transition, const AnimatorState& source, double from,
                               double to) const {
  if (transition.destinationIndex < 0) return false;
  if (transition.hasExitTime) {
    const double exit = transition.exitTime;
    // In a loop the conditions must hold in the very step that crosses the exit. With exit 0.75, a
    // step from 0.7 to 0.8 gives floor(0.05) = 0 over floor(-0.05) = -1 and counts; a trigger set
    // at 0.9 then waits for 1.75. The test for equality covers a state that starts exactly on its
    // exit, where both floors can be 0.
    bool reached;
    if (source.loop && exit < 1.0) {
      // Each pass offers the exit once, when its fraction `exit` is crossed.
      reached = std::floor(to - exit) > std::floor(from - exit) || (from == exit);
    } else {
      // Total time, not a fraction: once passed, the exit stays open, and on a looping clip an
      // exit of 2 means after two full passes.
      reached = to >= exit;
    }
    if (!reached) return false;
  }
  for (const AnimatorCondition& condition : transition.conditions)
    if (!ConditionHolds(condition)) return false;
  return true;
}

void Animator::ConsumeTriggers(const AnimatorTransition& transition) {
  for (const AnimatorCondition& condition : transition.conditions) {
    if (condition.parameterIndex < 0) continue;
    if (controller_->parameters[size_t(condition.parameterIndex)].type == AnimatorParameterType::Trigger)
      floats_[size_t(condition.parameterIndex)] = 0.0f;
  }
}

void Animator::Enter(int layer, int state) { deliveries_.push_back({layer, state, nullptr}); }

void Animator::AdvanceState(int layer, int stateIndex, double& time, bool& justEntered, double seconds) {
  const AnimatorState& state = controller_->layers[size_t(layer)].states[size_t(stateIndex)];
  // Seconds become passes: 0.5 s of a 2 s clip at speed 1 adds 0.25. The lower bound means a
  // negative state speed holds the clip still instead of running it backwards.
  const double delta = std::max(0.0, seconds * state.speed / std::max(state.length, MinimumLength));
  const double from = time;
  const double to = from + delta;
  if (!state.events.empty()) {
    const int firstPass = state.loop ? static_cast<int>(std::floor(from)) : 0;
    const int lastPass = state.loop ? std::min(static_cast<int>(std::floor(to)), firstPass + MaxPassesPerAdvance - 1) : 0;
    for (int pass = firstPass; pass <= lastPass; ++pass) {
      for (const AnimationEvent& event : state.events) {
        const double at = pass + static_cast<double>(event.time);
        // The start is excluded and the end included, so an event on a step boundary fires once;
        // justEntered lets in one exactly at the start. Looping from 0.9 to 1.2, an event at 0.1
        // is tried at 0.1 and 1.1, and the second fires.
        if ((at > from || (justEntered && at == from)) && at <= to) deliveries_.push_back({layer, stateIndex, &event});
      }
    }
  }
  justEntered = false;
  time = to;
}

// One step of one layer. At most one transition starts here, and its destination begins at time 0
// without the rest of the step's time.
void Animator::AdvanceLayer(int layerIndex, double seconds) {
  LayerState& l = layers_[size_t(layerIndex)];
  const AnimatorLayer& def = controller_->layers[size_t(layerIndex)];
  if (l.current < 0) return;

  if (l.pendingPlay >= 0) {
    l.current = l.pendingPlay;
    l.time = l.pendingPlayTime;
    l.justEntered = true;
    l.next = -1;
    l.pendingPlay = -1;
    l.entryPending = false;
    Enter(layerIndex, l.current);
  } else if (l.entryPending) {
    l.entryPending = false;
    Enter(layerIndex, l.current);
  }

  const double from = l.time;
  AdvanceState(layerIndex, l.current, l.time, l.justEntered, seconds);

  if (l.next >= 0) {
    AdvanceState(layerIndex, l.next, l.nextTime, l.nextJustEntered, seconds);
    l.transitionElapsed += static_cast<float>(seconds);
    // The tolerance absorbs rounding in the summed float, which could otherwise hold the
    // transition for one more step.
    if (l.transitionElapsed >= l.transitionDuration - 1e-6f) {
      l.current = l.next;
      l.time = l.nextTime;
      l.justEntered = l.nextJustEntered;
      l.next = -1;
    }
    // No transition is checked while one runs, nor in the step that ends it; within this method
    // only a pending Play can cut one short.
    return;
  }

  const AnimatorState& current = def.states[size_t(l.current)];
  const AnimatorTransition* chosen = nullptr;
  for (const AnimatorTransition& t : def.anyStateTransitions) {
    // Without this, an any-state transition whose conditions stay true could restart its own
    // destination again and again.
    if (!t.canTransitionToSelf && t.destinationIndex == l.current) continue;
    if (TransitionHolds(t, current, from, l.time)) {
      chosen = &t;
      break;
    }
  }
  if (!chosen)
    for (const AnimatorTransition& t : current.transitions)
      if (TransitionHolds(t, current, from, l.time)) {
        chosen = &t;
        break;
      }
  if (!chosen) return;

  ConsumeTriggers(*chosen);
  if (chosen->duration <= 0.0f) {
    l.current = chosen->destinationIndex;
    l.time = 0.0;
    l.justEntered = true;
  } else {
    l.next = chosen->destinationIndex;
    l.nextTime = 0.0;
    l.nextJustEntered = true;
    l.transitionElapsed = 0.0f;
    l.transitionDuration = chosen->duration;
  }
  Enter(layerIndex, chosen->destinationIndex);
}

// All layers finish moving before a callback runs, so callbacks see a settled machine and may call
// Play or set parameters for the next step. With speed 0 the time is frozen, but requested plays,
// entries and transitions are still handled.
void Animator::Advance(float deltaSeconds) {
  if (!controller_) return;
  const double seconds = std::max(0.0, static_cast<double>(deltaSeconds) * speed);
  for (size_t i = 0; i < layers_.size(); ++i) AdvanceLayer(static_cast<int>(i), seconds);
  Deliver();
  if (drivesBones_ && controller_ && IsActiveAndEnabled()) WritePose();
}

namespace {

// Calls `function` on every component of `object` that reflects it; returns how many did.
int CallOnComponents(GameObject& object, std::string_view function, std::string_view parameter) {
  std::vector<Component*> targets;
  targets.reserve(object.components().size());
  for (const auto& c : object.components()) targets.push_back(c.get());
  const std::vector<std::string> withArgument{std::string(parameter)};
  const std::vector<std::string> noArgument;
  int receivers = 0;
  for (Component* component : targets) {
    if (component->IsMarked() || !component->PrepareCall()) continue;
    const OperationInfo* op = component->Type().FindOperation(function);
    if (!op) continue;
    const auto& args = parameter.empty() ? noArgument : withArgument;
    if (op->arity != args.size()) {
      if (Log::Once(Concat("anim-arity:", component->Type().name, ":", function)))
        Log::Warn("animation: event ", function, " does not match the arguments of ", component->Type().name);
      continue;
    }
    ++receivers;
    // dynamic_cast to void* yields the address of the most derived object, which can differ from
    // that of its Component base.
    OperationResult result = op->invoke(dynamic_cast<void*>(component), args);
    if (!result.ok && Log::Once(Concat("anim-call:", component->Type().name, ":", function)))
      Log::Warn("animation: event ", function, " on ", component->Type().name, " failed: ", result.text);
  }
  return receivers;
}

}  // namespace

void Animator::Deliver() {
  if (deliveries_.empty()) return;
  // Calls may replace the controller or queue new plays; keep what we point into alive.
  std::shared_ptr<const AnimatorController> keep = controller_;
  std::vector<Delivery> batch;
  // Swapped out first: a callback that resets the animator clears deliveries_, which must not
  // happen to the list being walked.
  batch.swap(deliveries_);
  for (const Delivery& d : batch) {
    // The rest of the batch belongs to the old controller once it is replaced, and is dropped.
    if (!IsActiveAndEnabled() || controller_ != keep) break;
    const AnimatorState& state = keep->layers[size_t(d.layer)].states[size_t(d.state)];
    if (d.event) {
      if (CallOnComponents(gameObject(), d.event->function, d.event->parameter) == 0 &&
          Log::Once(Concat("anim-noreceiver:", keep->name, ":", d.event->function)))
        Log::Warn("animation: event ", d.event->function, " of state '", state.name, "' has no receiver on ",
                  gameObject().name());
      continue;
    }
    for (const std::string& op : state.onEnter) CallOnComponents(gameObject(), op, {});
    // By index, since a push_back during a call may move the elements; a listener added that way
    // is reached in this same loop.
    for (size_t i = 0; i < listeners_.size(); ++i) {
      Component* owner = listeners_[i].owner.Get();
      if (!owner || !owner->PrepareCall()) continue;
      auto callback = listeners_[i].callback;  // the listener list may grow during the call
      callback(d.layer, state.name);
      if (!IsActiveAndEnabled()) break;
    }
  }
}

// Captures the rest pose, so it has to run before the first pose is written. SetController leaves
// bonesBound_ alone; binding again later would take an animated pose for the rest pose.
void Animator::BindBones() {
  bonesBound_ = true;
  bones_.assign(BoneCount, {});
  for (int i = 0; i < BoneCount; ++i) {
    GameObject* bone = FindDescendant(transform(), BoneNames[size_t(i)]);
    if (!bone) continue;
    bones_[size_t(i)] = {Ref<GameObject>(bone), bone->transform().localRotation(), bone->transform().localPosition()};
  }
}

void Animator::WritePose() {
  if (!bonesBound_) BindBones();
  Pose layerPose;
  Pose other;
  pose_ = Pose{};
  for (size_t i = 0; i < layers_.size(); ++i) {
    const LayerState& l = layers_[i];
    if (l.current < 0) continue;
    const AnimatorLayer& def = controller_->layers[i];
    const AnimatorState& current = def.states[size_t(l.current)];
    const bool blending = l.next >= 0;
    const Motion nextMotion = blending ? def.states[size_t(l.next)].motion : Motion::None;
    if (current.motion == Motion::None && nextMotion == Motion::None) continue;
    EvaluatePose(current.motion, static_cast<float>(l.time), layerPose);
    if (blending) {
      EvaluatePose(nextMotion, static_cast<float>(l.nextTime), other);
      // 0.1 s into a 0.4 s transition gives 0.25. AdvanceLayer ends the transition near 1, so t
      // does not pass it.
      const float t = l.transitionDuration > 0 ? l.transitionElapsed / l.transitionDuration : 1.0f;
      BlendPose(layerPose, other, t, layerPose);
    }
    if (i == 0) pose_ = layerPose;
    else BlendPose(pose_, layerPose, def.weight, pose_);
  }
  std::vector<Transform::LocalPose> poses;
  poses.reserve(BoneCount);
  for (int b = 0; b < BoneCount; ++b) {
    const BoneBinding& binding = bones_[size_t(b)];
    GameObject* bone = binding.object.Get();
    if (!bone) continue;
    const BonePose& p = pose_.bones[size_t(b)];
    // Applied to the stored rest values, not the bone's present transform, so offsets do not add
    // up from frame to frame.
    poses.push_back({&bone->transform(), binding.restPosition + p.offset, binding.restRotation * p.rotation});
  }
  Transform::SetLocalPoses(poses);
}

// Play is exposed through PlayByName, so by reflection it takes the name alone; layer and start
// time keep their defaults.
void Animator::Reflect(Reflector<Animator>& r) {
  r.Field("speed", &Animator::speed)
      .Field("unscaledTime", &Animator::unscaledTime)
      .Property("currentState", &Animator::currentStateName)
      .Op("Play", &Animator::PlayByName)
      .Op("SetTrigger", &Animator::SetTrigger)
      .Op("ResetTrigger", &Animator::ResetTrigger)
      .Op("SetBool", &Animator::SetBool)
      .Op("GetBool", &Animator::GetBool)
      .Op("SetFloat", &Animator::SetFloat)
      .Op("GetFloat", &Animator::GetFloat)
      .Op("IsName", &Animator::IsName)
      .Op("IsInTransition", &Animator::IsInTransition)
      .Op("GetNormalizedTime", &Animator::GetNormalizedTime);
}

}  // namespace platform
