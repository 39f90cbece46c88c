#pragma once
// Animation state machines as data. A controller is built once (by the scene
// content) and shared by every Animator that plays it:
//
//   AnimatorController zombie;
//   zombie.parameters = {{"Speed", AnimatorParameterType::Float}, {"Attack", AnimatorParameterType::Trigger}};
//   AnimatorLayer& base = zombie.layers.emplace_back();
//   base.defaultState = "Zombie_Idle";
//   base.states.push_back({.name = "Zombie_Attack", .length = 1.2f, .motion = Motion::Attack,
//                          .events = {{0.45f, "ZombieHit"}},
//                          .transitions = {{.destination = "Zombie_Idle", .hasExitTime = true}}});
//   base.anyStateTransitions.push_back({.destination = "Zombie_Attack",
//                                       .conditions = {{"Attack", AnimatorConditionMode::If}}});
//   auto shared = BuildController(std::move(zombie));
//
// Times: a state's normalised time counts passes of its clip (0..1 is the first
// pass); `length` is the clip's seconds at speed 1. Transition durations are in
// seconds.

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/PoseEvaluator.h"

namespace platform {

enum class AnimatorParameterType { Float, Bool, Trigger };

struct AnimatorParameter {
  std::string name{};
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  bool defaultBool = false;
};

enum class AnimatorConditionMode {
  If,       // bool true / trigger set
  IfNot,    // bool false / trigger not set
  Greater,  // float > threshold
  Less,     // float < threshold
};

struct AnimatorCondition {
  std::string parameter{};
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
  int parameterIndex = -1;  // filled by BuildController
};

struct AnimatorTransition {
  std::string destination{};
  std::vector<AnimatorCondition> conditions{};
  /// With an exit time the transition may only start once the source state's
  /// normalised time reaches `exitTime` (for a looping state with exitTime < 1:
  /// each time a pass crosses that fraction).
  bool hasExitTime = false;
  float exitTime = 1.0f;
  /// Seconds of blend from the source state to the destination.
  float duration = 0.1f;
  /// Any-state transitions only: whether it may restart the state it leads to.
  bool canTransitionToSelf = false;
  int destinationIndex = -1;  // filled by BuildController
};

/// A call of a named operation at a normalised time of the clip (0..1). With a
/// non-empty `parameter` the operation takes one argument (given as text).
struct AnimationEvent {
  float time = 0.0f;
  std::string function{};
  std::string parameter{};
};

struct AnimatorState {
  std::string name{};
  float length = 1.0f;  // seconds of one pass at speed 1
  float speed = 1.0f;
  bool loop = false;
  Motion motion = Motion::None;
  std::vector<AnimationEvent> events{};
  std::vector<AnimatorTransition> transitions{};
  /// Operations called on the object's components whenever the state is entered.
  std::vector<std::string> onEnter{};
};

struct AnimatorLayer {
  std::string name = "Base Layer";
  std::string defaultState{};  // empty: the first state
  /// Weight of this layer's pose over the layers below it (layer 0 is always full).
  float weight = 1.0f;
  std::vector<AnimatorState> states{};
  /// Checked before the current state's own transitions, in list order.
  std::vector<AnimatorTransition> anyStateTransitions{};
  int defaultIndex = 0;  // filled by BuildController
};

struct AnimatorController {
  std::string name{};
  std::vector<AnimatorParameter> parameters{};
  std::vector<AnimatorLayer> layers{};
  bool resolved = false;  // set by BuildController

  int FindParameter(std::string_view parameterName) const;
  /// Index of a state in a layer, or -1.
  int FindState(int layer, std::string_view stateName) const;
};

/// Resolves names to indices (unknown names log one line; such transitions
/// never fire, such conditions never hold) and freezes the controller for sharing.
std::shared_ptr<const AnimatorController> BuildController(AnimatorController controller);

}  // namespace platform
