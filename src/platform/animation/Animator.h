#pragma once
// The Animator component: plays an AnimatorController on its object.
//
// Timing (frame phase 6, see World.h): the animation system advances every
// enabled Animator on an active object once per frame by the scaled frame time
// (or the unscaled one with `unscaledTime`), times `speed`. Within one advance,
// per layer: a requested Play takes effect; the current state (and, during a
// transition, the destination) advance and cross their clip events; a finished
// transition hands over to its destination; then, when no transition runs, the
// any-state transitions and the current state's transitions are checked in
// order and the first that holds starts. State-entry callbacks and clip events
// are collected during the advance and delivered after it, in order; delivery
// stops if the Animator stops being active and enabled.
//
// During a transition the current state is still the source: IsName reports
// the source, IsInTransition is true. Triggers stay set until a transition that
// tests them starts, or ResetTrigger. Re-enabling the component (or activating
// its object) returns it to its default states and parameter values; before its
// first advance it reports its default states.
//
// Clip events call, on every component of this object that is active and
// enabled and reflects an operation of that name, that operation — once for
// each time the event's normalised time is crossed (a frame that jumps over it
// still fires it once; a looping clip fires it again on each pass, also when a
// frame spans the wrap). An event at time 0 fires when the state is entered.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/PoseEvaluator.h"
#include "platform/core/Component.h"

namespace platform {

class GameObject;

/// A snapshot of one layer's current (or next) state.
struct AnimatorStateInfo {
  std::string name;  // empty: no state
  float normalizedTime = 0.0f;
  float length = 0.0f;
  float speed = 1.0f;
  bool loop = false;
  bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

class Animator : public Component {
  SKORRIN_COMPONENT(Animator)
 public:
  Animator() = default;
  /// Copies keep the controller, speed and flags; the running state starts
  /// afresh and code listeners are not copied.
  Animator(const Animator& other);

  /// Playback speed of the whole machine (1 = as authored, 0 = frozen).
  float speed = 1.0f;
  /// Advance by unscaled frame time (interface panels that animate while paused).
  bool unscaledTime = false;

  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return controller_.get(); }

  /// Plays `state` from `normalizedTime` at this frame's animation step,
  /// cancelling a running transition; restarts the state if it is already
  /// playing. Layer -1: the first layer that has the state. Unknown: one log line.
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;

  int layerCount() const;
  /// The current state of `layer` is named `state` (the source during a transition).
  bool IsName(int layer, std::string_view state) const;
  bool IsInTransition(int layer) const;
  /// Passes of the current state's clip: 0.5 is half way through the first pass.
  float GetNormalizedTime(int layer) const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  /// The destination while a transition runs, else an empty record.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  std::string currentStateName() const { return GetCurrentAnimatorStateInfo(0).name; }

  /// Calls `callback(layer, state)` whenever a state is entered, while `owner`
  /// lives and is active and enabled.
  void AddStateEnterListener(Component& owner, std::function<void(int, std::string_view)> callback);

  /// Advances by `deltaSeconds` of frame time (before `speed`), delivers the
  /// callbacks and writes the pose. The animation system calls this each frame.
  void Advance(float deltaSeconds);
  /// Back to the default states and parameter values.
  void ResetToDefaults();

  /// The last pose written to the bones.
  const Pose& pose() const { return pose_; }

  void OnEnable() override;

  static void Reflect(Reflector<Animator>& r);

 private:
  struct LayerState {
    int current = 0;
    double time = 0.0;  // normalised time of the current state
    bool justEntered = true;
    int next = -1;  // destination during a transition
    double nextTime = 0.0;
    bool nextJustEntered = false;
    float transitionElapsed = 0.0f;
    float transitionDuration = 0.0f;
    int pendingPlay = -1;
    float pendingPlayTime = 0.0f;
    bool entryPending = true;  // the entry of the default state is still to be delivered
  };
  /// A state entry (event null) or a clip event, pointing into the controller.
  struct Delivery {
    int layer = 0;
    int state = 0;
    const AnimationEvent* event = nullptr;
  };
  struct Listener {
    Ref<Component> owner;
    std::function<void(int, std::string_view)> callback;
  };
  struct BoneBinding {
    Ref<GameObject> object;
    Quaternion restRotation;
    Vector3 restPosition;
  };

  void PlayByName(std::string_view state) { Play(state); }
  bool ConditionHolds(const AnimatorCondition& condition) const;
  bool TransitionHolds(const AnimatorTransition& transition, const AnimatorState& source, double from,
                       double to) const;
  void ConsumeTriggers(const AnimatorTransition& transition);
  void Enter(int layer, int state);
  void AdvanceState(int layer, int stateIndex, double& time, bool& justEntered, double seconds);
  void AdvanceLayer(int layerIndex, double seconds);
  void Deliver();
  void BindBones();
  void WritePose();
  int ParameterIndex(std::string_view name, AnimatorParameterType type, const char* operation) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<LayerState> layers_;
  std::vector<float> floats_;  // every parameter's value; bools and triggers as 0/1
  std::vector<Delivery> deliveries_;
  std::vector<Listener> listeners_;
  std::vector<BoneBinding> bones_;
  bool bonesBound_ = false;
  bool drivesBones_ = false;
  Pose pose_;
};

}  // namespace platform
