/*
 * Turns an authored controller into the shared, immutable form that Animators run. BuildController
 * takes a copy, finds list indices for names through FindState and FindParameter, orders the clip
 * events and sets `resolved` last. Transition targets and parameters that are not found are logged
 * and left at -1 rather than rejected, so the rest still plays.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace platform {

// With duplicate names the first entry wins, and later ones cannot be reached by name.
int AnimatorController::FindParameter(std::string_view parameterName) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(int layer, std::string_view stateName) const {
  if (layer < 0 || static_cast<size_t>(layer) >= layers.size()) return -1;
  const auto& states = layers[static_cast<size_t>(layer)].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

namespace {

// Searches the transition's own layer only, so a transition cannot lead into another layer.
void ResolveTransition(AnimatorController& controller, int layer, AnimatorTransition& transition,
                       std::string_view from) {
  transition.destinationIndex = controller.FindState(layer, transition.destination);
  if (transition.destinationIndex < 0)
    Log::Warn("animation: controller '", controller.name, "' has a transition from '", from,
              "' to an unknown state '", transition.destination, "'");
  for (AnimatorCondition& condition : transition.conditions) {
    condition.parameterIndex = controller.FindParameter(condition.parameter);
    if (condition.parameterIndex < 0)
      Log::Warn("animation: controller '", controller.name, "' tests an unknown parameter '", condition.parameter,
                "'");
  }
}

}  // namespace

std::shared_ptr<const AnimatorController> BuildController(AnimatorController controller) {
  for (size_t l = 0; l < controller.layers.size(); ++l) {
    const int layer = static_cast<int>(l);
    AnimatorLayer& def = controller.layers[l];
    // Stays 0, the first state, when no default is named or the name is unknown.
    def.defaultIndex = 0;
    if (!def.defaultState.empty()) {
      const int found = controller.FindState(layer, def.defaultState);
      if (found >= 0) def.defaultIndex = found;
      else Log::Warn("animation: controller '", controller.name, "' has an unknown default state '", def.defaultState, "'");
    }
    for (AnimatorState& state : def.states) {
      // Events are delivered in time order within a pass.
      for (AnimationEvent& event : state.events) event.time = Mathf::Clamp01(event.time);
      // Stable, so events at equal times keep their authored order. Clamping comes first: times of
      // 1.2 and 1.0 both become 1.0 and count as equal.
      std::stable_sort(state.events.begin(), state.events.end(),
                       [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
      for (AnimatorTransition& transition : state.transitions) ResolveTransition(controller, layer, transition, state.name);
    }
    for (AnimatorTransition& transition : def.anyStateTransitions) ResolveTransition(controller, layer, transition, "any state");
  }
  controller.resolved = true;
  return std::make_shared<const AnimatorController>(std::move(controller));
}

}  // namespace platform
